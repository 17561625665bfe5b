/*
 * Answers a lone --help or --version, and reads bounded numbers and option values for the
 * programs' parsers. The parsing helpers return false on bad input and leave the caller's value
 * untouched.
 */
#include "app/command_line.h"

#include <cstdio>

const char* const kKuvpacVersion = KUVPAC_VERSION;

InfoRequest infoRequest(int argc, const char* const* argv) {
    // argc counts the program's own name, so 2 means exactly one argument.
    if (argc != 2) return InfoRequest::None;
    const std::string_view arg = argv[1];
    if (arg == "--help") return InfoRequest::Help;
    if (arg == "--version") return InfoRequest::Version;
    return InfoRequest::None;
}

bool answerInfoRequest(int argc, const char* const* argv, const char* program, const char* usage,
                       const char* help) {
    return answerInfo(infoRequest(argc, argv), program, usage, help);
}

bool answerInfo(InfoRequest request, const char* program, const char* usage, const char* help) {
    switch (request) {
    case InfoRequest::Help: std::printf("%s\n\n%s", usage, help); return true;
    case InfoRequest::Version: std::printf("%s %s\n", program, kKuvpacVersion); return true;
    case InfoRequest::None: break;
    }
    return false;
}

bool parseDecimal(std::string_view text, int64_t min, int64_t max, int64_t& value) {
    if (text.empty()) return false;
    int64_t parsed = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        // With max 100, "1000" is refused at its fourth digit, while leading zeros keep parsed at
        // 0 however many there are.
        parsed = parsed * 10 + (c - '0');
        // Past the bound the number can only grow: stop before it overflows.
        if (parsed > max) return false;
    }
    // The lower bound waits for the last digit: with min 10, "12" passes through 1.
    if (parsed < min) return false;
    value = parsed;
    return true;
}

bool takeValue(int argc, const char* const* argv, int& i, std::string_view& value,
               std::string& error) {
    if (i + 1 >= argc) {
        error = std::string(argv[i]) + " needs a value";
        return false;
    }
    value = argv[++i];
    return true;
}
