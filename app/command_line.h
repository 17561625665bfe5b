#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What the command lines of both programs share.

// The release both programs report with --version.
extern const char* const kKuvpacVersion;

// --help and --version print and exit with status 0; each stands alone, so
// given with any other argument it is an error of the program's parser.
enum class InfoRequest : uint8_t { None, Help, Version };
InfoRequest infoRequest(int argc, const char* const* argv);
// Answers a request on standard output: the usage line and the help text,
// or the program's name and release. False for None.
bool answerInfo(InfoRequest request, const char* program, const char* usage, const char* help);
// Answers either request on standard output: the usage line and the help
// text, or the program's name and release. False when there is none to answer.
bool answerInfoRequest(int argc, const char* const* argv, const char* program, const char* usage,
                       const char* help);

// A number as the command lines take it: decimal digits only (no sign, no
// blanks, no trailing text), judged by its value, which must lie in
// [min, max] (max below INT64_MAX / 10). Leading zeros are allowed: "007"
// is 7.
bool parseDecimal(std::string_view text, int64_t min, int64_t max, int64_t& value);

// The value after the option at argv[i]: moves i on to it, or says in
// `error` that the option needs one.
bool takeValue(int argc, const char* const* argv, int& i, std::string_view& value,
               std::string& error);
