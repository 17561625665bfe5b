#include <gtest/gtest.h>
#include <windows.h>

#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/input.h"
#include "engine/platform/platform.h"
#include "engine/platform/win32/key_map.h"
#include "engine/platform/win32/win32.h"
#include "engine/window.h"

// The Win32 back end against the real desktop API (under wine on a virtual
// X server in the test command): the main window, the messages of the
// system's queue as the engine's events, the picture read back from the
// window, the key map, the timer period and the DirectSound stream.

namespace {

using platform::EventKind;
using platform::Key;

// The test stage sets KUV_DESKTOP_REQUIRED once it has started wine, its
// virtual display and a sound device that plays into nothing: there a
// window or a sound device that cannot be had is a failure of the back end.
// Elsewhere (a machine without a display) the case is skipped.
#define SKIP_UNLESS_DESKTOP_REQUIRED(message)                                                      \
    do {                                                                                           \
        if (std::getenv("KUV_DESKTOP_REQUIRED") != nullptr) {                                      \
            FAIL() << message;                                                                     \
        } else {                                                                                   \
            GTEST_SKIP() << message;                                                               \
        }                                                                                          \
    } while (false)

// Takes every pending event, as a run of main loop passes would.
std::vector<platform::Event> pump() {
    std::vector<platform::Event> events;
    platform::Event event;
    for (int32_t quiet = 0; quiet < 3;) {
        if (platform::pollEvent(event)) {
            events.push_back(event);
            quiet = 0;
        } else {
            ++quiet; // a message that meant nothing to the engine, or none
        }
    }
    return events;
}

// The main window as the process entry makes it, or none without a
// display; whatever its making left in the queue is taken.
platform::UniqueWindow mainWindow(int32_t width = kWindowWidth, int32_t height = kWindowHeight) {
    platform::UniqueWindow window(createMainWindow(width, height));
    pump();
    return window;
}

TEST(Win32Window, TheMainWindowIsKuvwinWithTheDesignedClientArea) {
    const platform::UniqueWindow window = mainWindow();
    if (window == nullptr) SKIP_UNLESS_DESKTOP_REQUIRED("no display: " << platform::windowError());
    EXPECT_STREQ(platform::windowError(), "");
    const HWND hwnd = platform::win32::hwndOf(window.get());
    char text[32] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    EXPECT_STREQ(text, "kuvwin");
    GetClassNameA(hwnd, text, sizeof text);
    EXPECT_STREQ(text, "kuvwin");
    RECT client;
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(client.right - client.left, kWindowWidth);
    EXPECT_EQ(client.bottom - client.top, kWindowHeight);
    EXPECT_EQ(platform::clientSize(window.get()), (platform::Size{kWindowWidth, kWindowHeight}));
    EXPECT_EQ(GetWindowLongA(hwnd, GWL_STYLE) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    RECT outer;
    ASSERT_TRUE(GetWindowRect(hwnd, &outer));
    EXPECT_EQ(outer.left, 400);
    EXPECT_EQ(outer.top, 300);
}

TEST(Win32Window, FullScreenCoversTheMonitorAndGivesTheWindowBack) {
    const platform::UniqueWindow window = mainWindow();
    if (window == nullptr) SKIP_UNLESS_DESKTOP_REQUIRED("no display: " << platform::windowError());
    const HWND hwnd = platform::win32::hwndOf(window.get());
    RECT before;
    GetWindowRect(hwnd, &before);
    ASSERT_TRUE(platform::setFullscreen(window.get(), true));
    EXPECT_TRUE(platform::setFullscreen(window.get(), true)) << "already there";
    EXPECT_EQ(platform::clientSize(window.get()),
              (platform::Size{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
    EXPECT_EQ(GetWindowLongA(hwnd, GWL_STYLE) & WS_CAPTION, 0);

    ASSERT_TRUE(platform::setFullscreen(window.get(), false));
    EXPECT_EQ(platform::clientSize(window.get()), (platform::Size{kWindowWidth, kWindowHeight}));
    RECT after;
    GetWindowRect(hwnd, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_NE(GetWindowLongA(hwnd, GWL_STYLE) & WS_CAPTION, 0);
}

TEST(Win32Window, DesktopMessagesArriveAsTheEnginesEvents) {
    const platform::UniqueWindow window = mainWindow();
    if (window == nullptr) SKIP_UNLESS_DESKTOP_REQUIRED("no display: " << platform::windowError());
    const HWND hwnd = platform::win32::hwndOf(window.get());
    constexpr LPARAM kAlt = 1 << 29;
    constexpr LPARAM kReleased = static_cast<LPARAM>(0xC0000001);
    struct Case {
        const char* name;
        UINT id;
        WPARAM wParam;
        LPARAM lParam;
        EventKind kind; // None: the engine never sees it
        Key key;
        uint8_t modifiers;
        int32_t x, y;
    };
    const Case cases[] = {
        {"a key", WM_KEYDOWN, VK_LEFT, 1, EventKind::KeyDown, Key::Left, 0, 0, 0},
        {"its release", WM_KEYUP, VK_LEFT, kReleased, EventKind::KeyUp, Key::Left, 0, 0, 0},
        // Alt+F2: a system key that the default procedure leaves alone.
        {"Alt+F2", WM_SYSKEYDOWN, VK_F2, kAlt | 1, EventKind::KeyDown, Key::F2, platform::kModAlt,
         0, 0},
        {"Alt+F2 let go", WM_SYSKEYUP, VK_F2, kAlt | kReleased, EventKind::KeyUp, Key::F2,
         platform::kModAlt, 0, 0},
        {"F10, a system key without Alt", WM_SYSKEYUP, VK_F10, kReleased, EventKind::KeyUp,
         Key::F10, 0, 0, 0},
        {"Alt+Enter", WM_SYSKEYDOWN, VK_RETURN, kAlt | 1, EventKind::KeyDown, Key::Enter,
         platform::kModAlt, 0, 0},
        {"motion", WM_MOUSEMOVE, 0, MAKELPARAM(10, 20), EventKind::MouseMove, Key::Unknown, 0, 10,
         20},
        {"a click", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20), EventKind::MouseDown,
         Key::Unknown, 0, 10, 20},
        {"its release", WM_LBUTTONUP, 0, MAKELPARAM(11, 21), EventKind::MouseUp, Key::Unknown, 0,
         11, 21},
        // Outside the client area while the button is held: unsigned halves.
        {"beyond the left edge", WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-3, 5), EventKind::MouseMove,
         Key::Unknown, 0, 65533, 5},
        {"a message of our own", WM_USER + 5, 7, 8, EventKind::None, Key::Unknown, 0, 0, 0},
        {"the right button", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 2), EventKind::None,
         Key::Unknown, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PostMessageA(hwnd, c.id, c.wParam, c.lParam));
        std::vector<platform::Event> events = pump();
        // The character a translated key makes means nothing to the engine;
        // whatever the system adds by itself (a repaint) is passed over.
        std::erase_if(events, [](const platform::Event& e) {
            return e.kind == EventKind::Expose || e.kind == EventKind::Resize;
        });
        if (c.kind == EventKind::None) {
            EXPECT_TRUE(events.empty());
            continue;
        }
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, c.kind);
        EXPECT_EQ(events[0].key, c.key);
        EXPECT_EQ(events[0].modifiers & platform::kModAlt, c.modifiers);
        EXPECT_EQ(events[0].x, c.x);
        EXPECT_EQ(events[0].y, c.y);
        EXPECT_FALSE(events[0].controller);
    }
}

TEST(Win32Window, PaintIsValidatedAndClosingDestroysTheWindowThenQuits) {
    const platform::UniqueWindow window = mainWindow();
    if (window == nullptr) SKIP_UNLESS_DESKTOP_REQUIRED("no display: " << platform::windowError());
    const HWND hwnd = platform::win32::hwndOf(window.get());
    InvalidateRect(hwnd, nullptr, FALSE);
    int32_t exposes = 0;
    for (const platform::Event& e : pump())
        exposes += e.kind == EventKind::Expose;
    EXPECT_EQ(exposes, 1) << "a validated region is not painted again";
    EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE));

    // The default procedure destroys a window asked to close, and the
    // destroyed window posts the quit message, code 0, that ends a main loop.
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    const std::vector<platform::Event> events = pump();
    EXPECT_FALSE(IsWindow(hwnd));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, EventKind::Quit);
    EXPECT_EQ(events.back().code, 0);
    for (const platform::Event& e : events)
        EXPECT_NE(e.kind, EventKind::Close) << "the close is the desktop's own business";
}

// The client area as the window shows it, top row first, each pixel
// blue | green << 8 | red << 16.
std::vector<uint32_t> shownPixels(HWND hwnd, int32_t width, int32_t height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    HDC window = GetDC(hwnd);
    HDC memory = CreateCompatibleDC(window);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, section);
    BitBlt(memory, 0, 0, width, height, window, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* words = static_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = words[i] & 0xFFFFFF;
    SelectObject(memory, previous);
    DeleteObject(section);
    DeleteDC(memory);
    ReleaseDC(hwnd, window);
    return pixels;
}

void paintClient(HWND hwnd, COLORREF color) {
    HDC window = GetDC(hwnd);
    HBRUSH brush = CreateSolidBrush(color);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(window, &client, brush);
    DeleteObject(brush);
    ReleaseDC(hwnd, window);
}

constexpr uint32_t kRed = 0xFF0000;

// A 240 x 320 picture, every pixel different along both axes, white on top.
struct Picture {
    std::vector<uint32_t> words = std::vector<uint32_t>(240 * 320);
    Picture() {
        for (int32_t y = 0; y < 320; ++y)
            for (int32_t x = 0; x < 240; ++x)
                words[y * 240 + x] = y == 0 ? 0xF8FCF8u
                                            : static_cast<uint32_t>(x) << 16 |
                                                  static_cast<uint32_t>(y & 0xFF) << 8 |
                                                  static_cast<uint32_t>((x * 7 + y * 3) & 0xF8);
    }
    platform::Image image() const { return {words.data(), 240, 320, 240}; }
};

// Pixels of the client area that are not the picture enlarged into the
// destination, or not `surround` around it.
int32_t mismatches(const std::vector<uint32_t>& shown, int32_t clientWidth, const Picture& p,
                   const platform::Rect& to, uint32_t surround) {
    const int32_t scale = (to.right - to.left) / 240;
    int32_t wrong = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        const int32_t x = static_cast<int32_t>(i) % clientWidth;
        const int32_t y = static_cast<int32_t>(i) / clientWidth;
        const bool inPicture = x >= to.left && x < to.right && y >= to.top && y < to.bottom;
        const uint32_t expected =
            inPicture ? p.words[(y - to.top) / scale * 240 + (x - to.left) / scale] : surround;
        wrong += shown[i] != expected;
    }
    return wrong;
}

// The picture 1:1 at the top-left corner draws nothing else; scaled it is
// every pixel a block on a black surround, which is painted again only when
// it may have been spoilt.
TEST(Win32Present, OneToOneDrawsNothingElseAndScaledPaintsTheSurroundWhenSpoilt) {
    const platform::UniqueWindow window = mainWindow(560, 700);
    if (window == nullptr) SKIP_UNLESS_DESKTOP_REQUIRED("no display: " << platform::windowError());
    const HWND hwnd = platform::win32::hwndOf(window.get());
    const Picture picture;
    ASSERT_EQ(platform::clientSize(window.get()), (platform::Size{560, 700}));
    {
        SCOPED_TRACE("1:1, nothing else drawn");
        paintClient(hwnd, RGB(255, 0, 0));
        platform::present(window.get(), picture.image(), {0, 0, 240, 320}, false);
        EXPECT_EQ(mismatches(shownPixels(hwnd, 560, 700), 560, picture, {0, 0, 240, 320}, kRed), 0);
    }
    const platform::Rect scaled{40, 30, 520, 670};
    {
        SCOPED_TRACE("scale 2, centred on black");
        platform::present(window.get(), picture.image(), scaled, true);
        EXPECT_EQ(mismatches(shownPixels(hwnd, 560, 700), 560, picture, scaled, 0), 0);
    }
    {
        SCOPED_TRACE("painted over: the surround is not painted every frame");
        paintClient(hwnd, RGB(255, 0, 0));
        platform::present(window.get(), picture.image(), scaled, true);
        EXPECT_EQ(mismatches(shownPixels(hwnd, 560, 700), 560, picture, scaled, kRed), 0);
    }
    {
        SCOPED_TRACE("exposed: the surround is black again");
        InvalidateRect(hwnd, nullptr, FALSE);
        pump();
        platform::present(window.get(), picture.image(), scaled, true);
        EXPECT_EQ(mismatches(shownPixels(hwnd, 560, 700), 560, picture, scaled, 0), 0);
    }
    {
        SCOPED_TRACE("moved: the new surround is black");
        paintClient(hwnd, RGB(255, 0, 0));
        const platform::Rect corner{0, 0, 480, 640};
        platform::present(window.get(), picture.image(), corner, true);
        EXPECT_EQ(mismatches(shownPixels(hwnd, 560, 700), 560, picture, corner, 0), 0);
    }
}

// Every virtual key reaches Input's index as the designed table has it:
// the named keys, both rows of digits, and Enter for every other key.
TEST(Win32Keys, EveryVirtualKeyReachesTheDesignedKeyIndex) {
    int32_t expected[256];
    for (int32_t& index : expected)
        index = KEY_ENTER;
    expected[VK_LEFT] = KEY_LEFT;
    expected[VK_RIGHT] = KEY_RIGHT;
    expected[VK_UP] = KEY_UP;
    expected[VK_DOWN] = KEY_DOWN;
    expected[VK_SPACE] = KEY_SPACE;
    expected[VK_ESCAPE] = KEY_ESCAPE;
    expected[VK_MULTIPLY] = KEY_MULTIPLY;
    expected[VK_SUBTRACT] = KEY_SUBTRACT;
    for (int32_t d = 0; d < 10; ++d)
        expected['0' + d] = expected[VK_NUMPAD0 + d] = KEY_0 + d;
    for (int32_t vk = 0; vk < 256; ++vk)
        EXPECT_EQ(mapKey(platform::win32::keyOf(static_cast<WPARAM>(vk), 0)), expected[vk])
            << "virtual key " << vk;
}

TEST(Win32Keys, VirtualKeysAreTheEnginesCodes) {
    constexpr LPARAM kExtended = 1 << 24;
    const UINT rightShiftScan = MapVirtualKeyA(VK_RSHIFT, MAPVK_VK_TO_VSC);
    const struct {
        WPARAM virtualKey;
        LPARAM lParam;
        Key key;
    } cases[] = {
        {VK_LEFT, 0, Key::Left},
        {VK_SPACE, 0, Key::Space},
        {VK_ESCAPE, 0, Key::Escape},
        {VK_RETURN, 0, Key::Enter},
        {VK_RETURN, kExtended, Key::KeypadEnter},
        {VK_BACK, 0, Key::Backspace},
        {VK_TAB, 0, Key::Tab},
        {VK_PRIOR, 0, Key::PageUp},
        {VK_NEXT, 0, Key::PageDown},
        {VK_SHIFT, 0, Key::LeftShift},
        {VK_SHIFT, static_cast<LPARAM>(rightShiftScan) << 16, Key::RightShift},
        {VK_CONTROL, 0, Key::LeftCtrl},
        {VK_CONTROL, kExtended, Key::RightCtrl},
        {VK_MENU, kExtended, Key::RightAlt},
        {'0', 0, Key::Digit0},
        {'9', 0, Key::Digit9},
        {'A', 0, Key::A},
        {'P', 0, Key::P},
        {'Q', 0, Key::Q},
        {'Z', 0, Key::Z},
        {VK_F1, 0, Key::F1},
        {VK_F5, 0, Key::F5},
        {VK_F9, 0, Key::F9},
        {VK_F11, 0, Key::F11},
        {VK_F12, 0, Key::F12},
        {VK_NUMPAD1, 0, Key::Keypad1},
        {VK_MULTIPLY, 0, Key::KeypadMultiply},
        {VK_SUBTRACT, 0, Key::KeypadMinus},
        {VK_DECIMAL, 0, Key::KeypadPeriod},
        {VK_F13, 0, Key::Unknown},
        {VK_OEM_MINUS, 0, Key::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::win32::keyOf(c.virtualKey, c.lParam), c.key)
            << "virtual key " << c.virtualKey << ": " << platform::keyName(c.key);
}

TEST(Win32Timer, TheProcessRunsTheTimerAtOneMillisecond) {
    platform::timeMicros();
    EXPECT_TRUE(platform::win32::timerPeriodHeld());
    TIMECAPS caps{};
    ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
    EXPECT_LE(caps.wPeriodMin, 1u);
    // The multimedia timer's milliseconds times 1000, wrapping as a 32-bit
    // count; it never runs backwards across a sleep.
    const DWORD first = timeGetTime();
    const uint32_t before = platform::timeMicros();
    const DWORD last = timeGetTime();
    bool fromTheTimer = false;
    for (DWORD ms = first; ms != last + 1; ++ms)
        fromTheTimer = fromTheTimer || before == static_cast<uint32_t>(ms * 1000u);
    EXPECT_TRUE(fromTheTimer) << before << " between " << first << " and " << last << " ms";
    platform::sleepMicros(2500);
    EXPECT_GE(platform::timeMicros() - before, 1000u);
}

// The fine clock is the performance counter in microseconds, and keeps time
// with the multimedia timer; the fine sleep waits on a high-resolution timer
// where the system has one, else whole milliseconds at the 1 ms period.
TEST(Win32Timer, ThePreciseClockIsThePerformanceCounterInMicroseconds) {
    LARGE_INTEGER frequency{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    const auto counterMicros = [&] {
        LARGE_INTEGER counter{};
        QueryPerformanceCounter(&counter);
        return static_cast<uint64_t>(counter.QuadPart) * 1000000.0 /
               static_cast<double>(frequency.QuadPart);
    };
    const double before = counterMicros();
    const uint64_t precise = platform::preciseMicros();
    const double after = counterMicros();
    EXPECT_GE(static_cast<double>(precise), before - 1);
    EXPECT_LE(static_cast<double>(precise), after + 1);

    const uint64_t start = platform::preciseMicros();
    const DWORD startMs = timeGetTime();
    Sleep(60);
    const double elapsedMs = static_cast<double>(platform::preciseMicros() - start) / 1000;
    EXPECT_NEAR(elapsedMs, static_cast<double>(timeGetTime() - startMs), 3.0);

    std::printf("high-resolution waitable timer: %s\n",
                platform::win32::highResolutionTimer() ? "yes" : "no");
    const uint64_t sleptFrom = platform::preciseMicros();
    platform::sleepPreciseMicros(3500);
    const uint64_t slept = platform::preciseMicros() - sleptFrom;
    // At least the whole milliseconds; the high-resolution timer all of it.
    EXPECT_GE(slept, platform::win32::highResolutionTimer() ? 3400u : 2900u);
    platform::sleepPreciseMicros(0); // a yield
}

TEST(Win32Audio, TheStreamQueuesAQuarterSecondAtMost) {
    const platform::UniqueWindow window = mainWindow();
    if (window == nullptr) SKIP_UNLESS_DESKTOP_REQUIRED("no display: " << platform::windowError());
    const platform::UniqueAudioStream stream(platform::openAudio(window.get(), 16000));
    if (stream == nullptr) SKIP_UNLESS_DESKTOP_REQUIRED("no sound device");
    // Paused, the device plays nothing: everything queued stays queued, up to
    // the buffer's quarter second.
    const std::vector<int16_t> samples(6000, 1000);
    EXPECT_EQ(platform::queuedAudio(stream.get()), 0u);
    ASSERT_TRUE(platform::queueAudio(stream.get(), samples.data(), 1000));
    EXPECT_EQ(platform::queuedAudio(stream.get()), 1000u);
    ASSERT_TRUE(platform::queueAudio(stream.get(), samples.data(), 6000));
    EXPECT_EQ(platform::queuedAudio(stream.get()), 4000u);
    platform::playAudio(stream.get(), true);
    platform::sleepMicros(200000);
    EXPECT_LT(platform::queuedAudio(stream.get()), 4000u) << "playing consumes samples";
    platform::playAudio(stream.get(), false);
}

} // namespace
