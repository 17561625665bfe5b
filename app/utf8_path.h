#pragma once

#include <filesystem>
#include <string>

// The program's own file names are UTF-8 on every system (Windows hands its
// command line over in UTF-8 too). std::filesystem::path reads a plain
// string in the system's narrow encoding, the ANSI code page on Windows, so
// names cross into and out of it as UTF-8 text explicitly.
inline std::filesystem::path pathOfUtf8(const std::string& name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

inline std::string utf8OfPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
