#include <gtest/gtest.h>
#include <windows.h>

#include <mmsystem.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/platform/platform.h"
#include "engine/platform/win32/win32.h"
#include "engine/window.h"

// The Win32 back end against the real desktop API (under wine on a virtual
// X server in the test command): the main window, the message translation
// between the system's window procedure and the engine's, GDI blits read
// back from a bitmap, the timer period and the DirectSound device.

namespace {

using platform::MessageKind;

// The test stage sets KUV_DESKTOP_REQUIRED once it has started wine, its
// virtual display and a sound device that plays into nothing: there a
// window, a GDI object or a sound device that cannot be had is a failure of
// the back end. Elsewhere (a machine without a display) the case is skipped.
#define SKIP_UNLESS_DESKTOP_REQUIRED(missing)                                                      \
    do {                                                                                           \
        if (std::getenv("KUV_DESKTOP_REQUIRED") != nullptr) {                                      \
            FAIL() << "no " missing;                                                               \
        } else {                                                                                   \
            GTEST_SKIP() << "no " missing;                                                         \
        }                                                                                          \
    } while (false)

// What the engine's procedure of the test class received.
struct Received {
    MessageKind kind;
    uintptr_t wParam;
    intptr_t lParam;
};
std::vector<Received> received;

intptr_t recordingProc(platform::Window window, MessageKind kind, uintptr_t wParam,
                       intptr_t lParam) {
    received.push_back({kind, wParam, lParam});
    if (kind == MessageKind::Destroy) return 0;
    return platform::defWindowProc(window, kind, wParam, lParam);
}

// A window of a class whose engine procedure records, or none without a
// display.
platform::UniqueWindow recordingWindow() {
    platform::registerWindowClass("kuvtest", recordingProc);
    platform::UniqueWindow window(
        platform::createWindow("kuvtest", "kuvtest", 0, 0, kWindowWidth, kWindowHeight));
    received.clear();
    return window;
}

// Takes every pending message and dispatches it as the main loop does.
void pump() {
    platform::Message message;
    while (platform::peekMessage(message)) {
        platform::translateMessage(message);
        platform::dispatchMessage(message);
    }
}

TEST(Win32Window, TheMainWindowHasTheDesignedClientArea) {
    platform::Window window = nullptr;
    if (!createMainWindow(SW_SHOWNORMAL, window)) SKIP_UNLESS_DESKTOP_REQUIRED("display");
    const platform::UniqueWindow owner(window);
    const HWND hwnd = platform::win32::hwndOf(window);
    char text[32] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    EXPECT_STREQ(text, "kuvwin");
    GetClassNameA(hwnd, text, sizeof text);
    EXPECT_STREQ(text, "kuvwin");
    RECT client;
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(client.right - client.left, kWindowWidth);
    EXPECT_EQ(client.bottom - client.top, kWindowHeight);
    EXPECT_NE(GetWindowLongA(hwnd, GWL_STYLE) & WS_OVERLAPPEDWINDOW, 0);
}

TEST(Win32Window, FullScreenCoversTheMonitorAndGivesTheWindowBack) {
    platform::Window window = nullptr;
    if (!createMainWindow(SW_SHOWNORMAL, window)) SKIP_UNLESS_DESKTOP_REQUIRED("display");
    const platform::UniqueWindow owner(window);
    const HWND hwnd = platform::win32::hwndOf(window);
    RECT before;
    GetWindowRect(hwnd, &before);
    ASSERT_TRUE(platform::setFullscreen(window, true));
    EXPECT_TRUE(platform::setFullscreen(window, true)) << "already there";
    platform::Rect client;
    ASSERT_TRUE(platform::getClientRect(window, client));
    EXPECT_EQ(client.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(client.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(GetWindowLongA(hwnd, GWL_STYLE) & WS_CAPTION, 0);

    ASSERT_TRUE(platform::setFullscreen(window, false));
    ASSERT_TRUE(platform::getClientRect(window, client));
    EXPECT_EQ(client.right, kWindowWidth);
    EXPECT_EQ(client.bottom, kWindowHeight);
    RECT after;
    GetWindowRect(hwnd, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_NE(GetWindowLongA(hwnd, GWL_STYLE) & WS_CAPTION, 0);
}

TEST(Win32Window, AFailedCreationSaysWhy) {
    EXPECT_EQ(platform::createWindow("no-such-class", "x", 0, 0, 10, 10), nullptr);
    EXPECT_STRNE(platform::windowCreationError(), "");
    EXPECT_EQ(std::strchr(platform::windowCreationError(), '\n'), nullptr);
    platform::UniqueWindow window = recordingWindow();
    if (window == nullptr) SKIP_UNLESS_DESKTOP_REQUIRED("display");
    EXPECT_STREQ(platform::windowCreationError(), "");
}

TEST(Win32Window, DesktopMessagesReachTheEngineProcedureAsTheirKinds) {
    platform::UniqueWindow window = recordingWindow();
    if (window == nullptr) SKIP_UNLESS_DESKTOP_REQUIRED("display");
    const HWND hwnd = platform::win32::hwndOf(window.get());
    pump();
    received.clear();
    struct Case {
        UINT id;
        WPARAM wParam;
        LPARAM lParam;
        MessageKind kind; // None: the engine never sees it
    };
    const Case cases[] = {
        {WM_KEYDOWN, VK_LEFT, 1, MessageKind::KeyDown},
        {WM_KEYUP, VK_LEFT, static_cast<LPARAM>(0xC0000001), MessageKind::KeyUp},
        // Alt+F2: a system key that the default procedure leaves alone.
        {WM_SYSKEYDOWN, VK_F2, 0x20000001, MessageKind::SysKeyDown},
        {WM_SYSKEYUP, VK_F2, static_cast<LPARAM>(0xE0000001), MessageKind::SysKeyUp},
        {WM_MOUSEMOVE, 0, MAKELPARAM(10, 20), MessageKind::MouseMove},
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20), MessageKind::LeftButtonDown},
        {WM_LBUTTONUP, 0, MAKELPARAM(11, 21), MessageKind::LeftButtonUp},
        {WM_USER + 5, 7, 8, MessageKind::None},
        {WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 2), MessageKind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        received.clear();
        ASSERT_TRUE(PostMessageA(hwnd, c.id, c.wParam, c.lParam));
        platform::Message message;
        ASSERT_TRUE(platform::peekMessage(message));
        EXPECT_EQ(message.kind, c.kind);
        platform::translateMessage(message);
        platform::dispatchMessage(message);
        pump(); // a character the translation made, if any
        if (c.kind == MessageKind::None) {
            EXPECT_TRUE(received.empty());
            continue;
        }
        ASSERT_FALSE(received.empty());
        EXPECT_EQ(received[0].kind, c.kind);
        EXPECT_EQ(received[0].wParam, c.wParam);
        EXPECT_EQ(received[0].lParam, c.lParam);
    }
}

TEST(Win32Window, CloseDestroysTheWindowAndThePaintIsValidated) {
    platform::UniqueWindow window = recordingWindow();
    if (window == nullptr) SKIP_UNLESS_DESKTOP_REQUIRED("display");
    const HWND hwnd = platform::win32::hwndOf(window.get());
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    pump();
    InvalidateRect(hwnd, nullptr, FALSE);
    received.clear();
    pump();
    int paints = 0;
    for (const Received& r : received)
        paints += r.kind == MessageKind::Paint;
    EXPECT_EQ(paints, 1) << "a validated region is not painted again";
    EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE));

    // The default procedure destroys a window asked to close; the quit
    // message then ends a main loop.
    received.clear();
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    pump();
    EXPECT_FALSE(IsWindow(hwnd));
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received.front().kind, MessageKind::Close);
    bool destroyed = false;
    for (const Received& r : received)
        destroyed = destroyed || r.kind == MessageKind::Destroy;
    EXPECT_TRUE(destroyed);
    platform::postQuitMessage(3);
    platform::Message message;
    ASSERT_TRUE(platform::peekMessage(message));
    EXPECT_EQ(message.kind, MessageKind::Quit);
    EXPECT_EQ(message.wParam, 3u);
}

// A memory context holding a 32-bit bitmap of the given size, read back as
// top-down rows of blue | green << 8 | red << 16.
class MemoryCanvas {
  public:
    MemoryCanvas(platform::DeviceContext reference, int32_t width, int32_t height)
        : width(width), height(height), context(platform::createCompatibleDC(reference)),
          bitmap(platform::createCompatibleBitmap(reference, width, height)) {
        platform::selectBitmap(context.get(), bitmap.get());
    }
    platform::DeviceContext dc() const { return context.get(); }
    platform::Bitmap bmp() const { return bitmap.get(); }

    std::vector<uint32_t> pixels() const {
        // GetDIBits needs the bitmap out of the context: select it away and
        // back through the seam's own bookkeeping.
        platform::UniqueBitmap other(platform::createCompatibleBitmap(context.get(), 1, 1));
        platform::selectBitmap(context.get(), other.get());
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        std::vector<uint32_t> out(static_cast<size_t>(width) * height);
        HDC screen = GetDC(nullptr);
        GetDIBits(screen, platform::win32::bitmapHandle(bitmap.get()), 0, height, out.data(), &info,
                  DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
        platform::selectBitmap(context.get(), bitmap.get());
        for (uint32_t& p : out)
            p &= 0xFFFFFF;
        return out;
    }

  private:
    int32_t width;
    int32_t height;
    platform::UniqueDC context;
    platform::UniqueBitmap bitmap;
};

platform::BitmapInfo header(int32_t width, int32_t height) {
    platform::BitmapInfo info{};
    info.headerSize = 40;
    info.width = width;
    info.height = height;
    info.planes = 1;
    info.bitCount = 32;
    info.sizeImage = static_cast<uint32_t>(width * (height < 0 ? -height : height) * 4);
    return info;
}

TEST(Win32Gdi, BlitsAreUprightScaledByNearestNeighbourAndOred) {
    platform::UniqueWindow window = recordingWindow();
    if (window == nullptr) SKIP_UNLESS_DESKTOP_REQUIRED("display");
    const platform::UniqueDC windowDC(platform::getWindowDC(window.get()));
    ASSERT_NE(windowDC, nullptr);

    // A 3 x 2 image stored bottom row first, as the presenter stores it:
    // the top row is red, green, blue; the bottom row white, black, grey.
    const uint32_t image[] = {0xFFFFFF, 0x000000, 0x808080, 0xFF0000, 0x00FF00, 0x0000FF};
    const platform::BitmapInfo info = header(3, 2);
    {
        SCOPED_TRACE("one to one");
        MemoryCanvas canvas(windowDC.get(), 3, 2);
        platform::blitImage(canvas.dc(), {0, 0, 3, 2}, {0, 0, 3, 2}, image, info);
        EXPECT_EQ(canvas.pixels(), (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF,
                                                          0x000000, 0x808080}));
        EXPECT_GE(platform::getBitmapDepth(canvas.bmp()), 16);
    }
    {
        SCOPED_TRACE("twice the size: every pixel a 2 x 2 block, no blending");
        MemoryCanvas canvas(windowDC.get(), 6, 4);
        platform::blitImage(canvas.dc(), {0, 0, 6, 4}, {0, 0, 3, 2}, image, info);
        const std::vector<uint32_t> shown = canvas.pixels();
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 6; ++x)
                EXPECT_EQ(shown[y * 6 + x], image[(1 - y / 2) * 3 + x / 2]) << x << "," << y;
    }
    {
        SCOPED_TRACE("a source rectangle counts rows from the top");
        MemoryCanvas canvas(windowDC.get(), 2, 1);
        platform::blitImage(canvas.dc(), {0, 0, 2, 1}, {1, 1, 3, 2}, image, info);
        EXPECT_EQ(canvas.pixels(), (std::vector<uint32_t>{0x000000, 0x808080}));
    }
    {
        SCOPED_TRACE("fill, then OR an overlay over it");
        MemoryCanvas canvas(windowDC.get(), 2, 1);
        MemoryCanvas overlay(windowDC.get(), 2, 1);
        platform::fillRect(canvas.dc(), {0, 0, 2, 1}, platform::createSolidBrush(0x10, 0x20, 0x40));
        platform::fillRect(overlay.dc(), {0, 0, 1, 1},
                           platform::createSolidBrush(0x01, 0x02, 0x04));
        platform::fillRect(overlay.dc(), {1, 0, 2, 1}, platform::createSolidBrush(0, 0, 0));
        platform::blitOr(canvas.dc(), 0, 0, 2, 1, overlay.dc(), 0, 0);
        EXPECT_EQ(canvas.pixels(), (std::vector<uint32_t>{0x112244, 0x102040}));
    }
}

TEST(Win32Gdi, ABitmapAndItsContextMayBeReleasedInEitherOrder) {
    platform::UniqueWindow window = recordingWindow();
    if (window == nullptr) SKIP_UNLESS_DESKTOP_REQUIRED("display");
    const platform::UniqueDC windowDC(platform::getWindowDC(window.get()));
    for (const bool bitmapFirst : {true, false}) {
        SCOPED_TRACE(bitmapFirst ? "bitmap first" : "context first");
        platform::DeviceContext context = platform::createCompatibleDC(windowDC.get());
        platform::Bitmap bitmap = platform::createCompatibleBitmap(windowDC.get(), 8, 8);
        ASSERT_NE(bitmap, nullptr);
        platform::selectBitmap(context, bitmap);
        const HBITMAP handle = platform::win32::bitmapHandle(bitmap);
        if (bitmapFirst) {
            platform::deleteBitmap(bitmap);
            platform::releaseDC(context);
        } else {
            platform::releaseDC(context);
            platform::deleteBitmap(bitmap);
        }
        // A deleted bitmap is no object any more: it was out of every context.
        EXPECT_EQ(GetObjectType(handle), 0u);
    }
}

TEST(Win32Timer, TheProcessRunsTheTimerAtOneMillisecond) {
    platform::getTimeMs();
    EXPECT_TRUE(platform::win32::timerPeriodHeld());
    TIMECAPS caps{};
    ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
    EXPECT_LE(caps.wPeriodMin, 1u);
    // Time never runs backwards across a sleep.
    const uint32_t before = platform::getTimeMs();
    platform::sleepMs(2);
    EXPECT_GE(platform::getTimeMs() - before, 1u);
}

TEST(Win32Audio, TheStreamQueuesAQuarterSecondAtMost) {
    constexpr platform::WaveFormat format{1, 1, 16000, 32000, 2, 16, 0};
    const platform::UniqueAudioDevice device(platform::createAudioDevice(format));
    if (device == nullptr) SKIP_UNLESS_DESKTOP_REQUIRED("sound device");
    platform::UniqueWindow window = recordingWindow();
    if (window == nullptr) SKIP_UNLESS_DESKTOP_REQUIRED("display");
    ASSERT_TRUE(platform::setCooperativeLevel(device.get(), window.get()));
    // Paused, the device plays nothing: everything queued stays queued, up to
    // the buffer's quarter second.
    const std::vector<int16_t> samples(6000, 1000);
    EXPECT_EQ(platform::queuedAudioSamples(device.get()), 0u);
    ASSERT_TRUE(platform::queueAudio(device.get(), samples.data(), 1000));
    EXPECT_EQ(platform::queuedAudioSamples(device.get()), 1000u);
    ASSERT_TRUE(platform::queueAudio(device.get(), samples.data(), 6000));
    EXPECT_EQ(platform::queuedAudioSamples(device.get()), 4000u);
    platform::playAudio(device.get(), true);
    platform::sleepMs(200);
    EXPECT_LT(platform::queuedAudioSamples(device.get()), 4000u) << "playing consumes samples";
    platform::playAudio(device.get(), false);
}

} // namespace
