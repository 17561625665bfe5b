#include "app/headless_options.h"

#include <array>
#include <charconv>
#include <string_view>

const char* const kHeadlessUsage = "usage: kuvpac-headless --frames N [--press FRAME:KEY:COUNT]... "
                                   "[--raw FILE] [--png FILE] [--wav FILE] [--bench]";

namespace {

// A run long enough for any benchmark, short enough that FRAME + COUNT never
// leaves 32 bits.
constexpr int64_t kMaxFrames = 1000000000;

struct KeyName {
    std::string_view name;
    int32_t virtualKey;
};

constexpr std::array<KeyName, 6> kKeyNames{{
    {"left", 37},
    {"right", 39},
    {"up", 38},
    {"down", 40},
    {"space", 32},
    {"escape", 27},
}};

// Decimal digits only: no sign, no blanks, no trailing text, 1..kMaxFrames.
bool parseCount(std::string_view text, int32_t& value) {
    if (text.empty() || text.size() > 10) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    int64_t parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    if (parsed < 1 || parsed > kMaxFrames) return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

bool parseKey(std::string_view text, int32_t& virtualKey) {
    for (const KeyName& key : kKeyNames) {
        if (key.name == text) {
            virtualKey = key.virtualKey;
            return true;
        }
    }
    return false;
}

bool parsePress(std::string_view text, ScriptedPress& press) {
    const size_t first = text.find(':');
    if (first == std::string_view::npos) return false;
    const size_t second = text.find(':', first + 1);
    if (second == std::string_view::npos) return false;
    return parseCount(text.substr(0, first), press.frame) &&
           parseKey(text.substr(first + 1, second - first - 1), press.virtualKey) &&
           parseCount(text.substr(second + 1), press.count);
}

} // namespace

bool parseHeadlessOptions(int argc, const char* const* argv, HeadlessOptions& options,
                          std::string& error) {
    options = HeadlessOptions{};
    bool haveFrames = false;
    bool haveRaw = false;
    bool havePng = false;
    bool haveWav = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool takesValue = arg == "--frames" || arg == "--press" || arg == "--raw" ||
                                arg == "--png" || arg == "--wav";
        if (arg == "--bench") {
            if (options.bench) {
                error = "--bench given twice";
                return false;
            }
            options.bench = true;
            continue;
        }
        if (!takesValue) {
            error = "unknown argument '" + std::string(arg) + "'";
            return false;
        }
        if (i + 1 >= argc) {
            error = std::string(arg) + " needs a value";
            return false;
        }
        const std::string_view value = argv[++i];
        if (arg == "--frames") {
            if (haveFrames || !parseCount(value, options.frames)) {
                error = "--frames takes one count from 1 to 1000000000";
                return false;
            }
            haveFrames = true;
        } else if (arg == "--press") {
            ScriptedPress press{};
            if (!parsePress(value, press)) {
                error = "--press takes FRAME:KEY:COUNT with KEY one of left, right, up, down, "
                        "space, escape";
                return false;
            }
            options.presses.push_back(press);
        } else {
            const bool raw = arg == "--raw";
            const bool png = arg == "--png";
            bool& seen = raw ? haveRaw : png ? havePng : haveWav;
            std::string& path = raw ? options.rawPath : png ? options.pngPath : options.wavPath;
            if (seen || value.empty()) {
                error = std::string(arg) + " takes one file name";
                return false;
            }
            seen = true;
            path = value;
        }
    }
    if (!haveFrames) {
        error = "--frames is required";
        return false;
    }
    for (const ScriptedPress& press : options.presses) {
        if (press.frame > options.frames) {
            error = "a press starts after the last frame";
            return false;
        }
    }
    return true;
}
