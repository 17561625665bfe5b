#pragma once

#include <cstdint>
#include <string_view>

// What the command lines of both programs share.

// The release both programs report with --version.
extern const char* const kKuvpacVersion;

// --help and --version print and exit with status 0; each stands alone, so
// given with any other argument it is an error of the program's parser.
enum class InfoRequest : uint8_t { None, Help, Version };
InfoRequest infoRequest(int argc, const char* const* argv);

// A number as the command lines take it: decimal digits only (no sign, no
// blanks, no trailing text), judged by its value, which must lie in
// [min, max] (max below INT64_MAX / 10). Leading zeros are allowed: "007"
// is 7.
bool parseDecimal(std::string_view text, int64_t min, int64_t max, int64_t& value);
