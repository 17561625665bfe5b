#include "app/utf8_arguments.h"

#include <windows.h>

#include <shellapi.h>

namespace {

std::string utf8Of(const wchar_t* wide) {
    const int needed = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 1) return {};
    std::string text(static_cast<size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), needed, nullptr, nullptr);
    text.resize(static_cast<size_t>(needed) - 1); // the terminator
    return text;
}

} // namespace

// The wide command line is split by the system's own rules. Where they
// count other arguments than the C runtime did (the two differ on a few
// rare quotings), main's own are kept.
Utf8Arguments::Utf8Arguments(int argc, char** argv) {
    int wideCount = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wideCount);
    if (wide != nullptr && wideCount == argc) {
        for (int i = 0; i < wideCount; ++i)
            texts.push_back(utf8Of(wide[i]));
    } else {
        texts.assign(argv, argv + argc);
    }
    if (wide != nullptr) LocalFree(wide);
    for (const std::string& text : texts)
        pointers.push_back(text.c_str());
}
