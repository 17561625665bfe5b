// Key-to-picture latency of kuvpac's window, measured from outside as a
// player sees it: on the X display in DISPLAY it finds the window titled
// kuvwin (SDL's, or wine's for the Windows program), presses Space through
// the XTEST extension, as a keyboard does, and watches the credit count's
// digit at the foot of the bundled game's attract screen until it changes.
//
//   key_latency [TRIALS] [WARMUP]     (8 and 1 by default)
//
// Each trial: the digit's pixels read, Space down, the time once the server
// has the key (XSync), the digit read again and again until it differs,
// the time, Space up, then a pause of 150 to 350 ms so the presses fall on
// every moment of a frame. The game takes up to 9 credits: 8 trials after
// the first coin, which also keeps the attract screen upright. WARMUP
// trials come first and are not counted. Prints each trial's milliseconds
// on one line, "ms ...", and exits 1 when the window or a change is missing.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The credit count's digit: cell (9, 35) of the 224 x 288 picture at the
// client area's top-left corner.
constexpr int kDigitX = 9 * 8;
constexpr int kDigitY = 35 * 8;
constexpr int kCell = 8;
constexpr auto kGiveUp = std::chrono::milliseconds(500);

Window findWindow(Display* display, Window from, const char* title) {
    char* name = nullptr;
    if (XFetchName(display, from, &name) != 0 && name != nullptr) {
        const bool found = std::strcmp(name, title) == 0;
        XFree(name);
        if (found) return from;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, from, &root, &parent, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
        found = findWindow(display, children[i], title);
    if (children != nullptr) XFree(children);
    return found;
}

// The digit's pixels as the server has them now.
std::vector<char> digit(Display* display, Window window) {
    XImage* image = XGetImage(display, window, kDigitX, kDigitY, kCell, kCell, AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    std::vector<char> pixels(image->data,
                             image->data + static_cast<size_t>(image->bytes_per_line) * kCell);
    XDestroyImage(image);
    return pixels;
}

} // namespace

int main(int argc, char** argv) {
    const int trials = argc > 1 ? std::atoi(argv[1]) : 8;
    const int warmup = argc > 2 ? std::atoi(argv[2]) : 1;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "key_latency: no display\n");
        return 1;
    }
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "key_latency: the display has no XTEST\n");
        return 1;
    }
    const Window window = findWindow(display, DefaultRootWindow(display), "kuvwin");
    if (window == 0) {
        std::fprintf(stderr, "key_latency: no window titled kuvwin\n");
        return 1;
    }
    // The keyboard goes where the pointer and the focus are.
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 20, 20, &x, &y, &child);
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, 0);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    const KeyCode space = XKeysymToKeycode(display, XK_space);
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pause(150, 350);
    std::string line = "ms";
    for (int trial = 0; trial < warmup + trials; ++trial) {
        const std::vector<char> before = digit(display, window);
        XTestFakeKeyEvent(display, space, True, 0);
        XSync(display, False);
        const Clock::time_point down = Clock::now();
        Clock::time_point changed = down;
        bool seen = false;
        while (!seen && Clock::now() - down < kGiveUp) {
            seen = digit(display, window) != before;
            changed = Clock::now();
        }
        XTestFakeKeyEvent(display, space, False, 0);
        XSync(display, False);
        if (!seen) {
            std::fprintf(stderr, "key_latency: trial %d: the credit count did not change\n",
                         trial + 1);
            XCloseDisplay(display);
            return 1;
        }
        if (trial >= warmup) {
            char ms[32];
            std::snprintf(ms, sizeof ms, " %.2f",
                          std::chrono::duration<double, std::milli>(changed - down).count());
            line += ms;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
    }
    std::printf("%s\n", line.c_str());
    XCloseDisplay(display);
    return 0;
}
