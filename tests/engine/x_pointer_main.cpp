// Prints "shown" or "hidden" for the pointer where it is now on the X
// server of DISPLAY, or "unknown"; for the window sessions under wine,
// which have no X library of their own to ask.
#include <cstdio>

#include "x_screen.h"

int main() {
    switch (xscreen::pointer()) {
    case xscreen::Pointer::Shown: std::puts("shown"); return 0;
    case xscreen::Pointer::Hidden: std::puts("hidden"); return 0;
    case xscreen::Pointer::Unknown: break;
    }
    std::puts("unknown");
    return 1;
}
