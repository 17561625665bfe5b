#pragma once

#include <cstdint>

// What the X server of DISPLAY shows, asked through the X library itself:
// the screen's size, and whether the pointer is drawn where it is now (the
// cursor image of the window under it, through the XFIXES extension). For
// the window tests of every back end: the Windows program's under wine too.
namespace xscreen {

struct Size {
    int32_t width = 0;
    int32_t height = 0;
};
// 0 x 0 without a server.
Size screenSize();

enum class Pointer : uint8_t { Unknown, Shown, Hidden };
// Hidden when the cursor image has no pixel that is not fully transparent.
// Unknown without a server or the extension.
Pointer pointer();

} // namespace xscreen
