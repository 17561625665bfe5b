#include "app/command_line.h"

const char* const kKuvpacVersion = KUVPAC_VERSION;

InfoRequest infoRequest(int argc, const char* const* argv) {
    if (argc != 2) return InfoRequest::None;
    const std::string_view arg = argv[1];
    if (arg == "--help") return InfoRequest::Help;
    if (arg == "--version") return InfoRequest::Version;
    return InfoRequest::None;
}

bool parseDecimal(std::string_view text, int64_t min, int64_t max, int64_t& value) {
    if (text.empty()) return false;
    int64_t parsed = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        parsed = parsed * 10 + (c - '0');
        // Past the bound the number can only grow: stop before it overflows.
        if (parsed > max) return false;
    }
    if (parsed < min) return false;
    value = parsed;
    return true;
}
