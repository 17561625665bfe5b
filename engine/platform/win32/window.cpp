#include <cstdio>
#include <cstring>

#include "engine/platform/win32/key_map.h"
#include "engine/platform/win32/win32.h"

// The main window on the desktop API, step by step as designed: the window
// class "kuvwin" with its window procedure, CreateWindowExA, the move to its
// place, showing, the cursor and the fitting of the client area. The window
// procedure turns the messages the engine knows into its events and leaves
// every other one to DefWindowProcA.

namespace platform {
namespace {

constexpr const char* kClassName = "kuvwin";
ATOM windowClass = 0;

// The system's reason for the last failed window creation.
char creationError[256] = "";

void noteCreationError() {
    const DWORD error = GetLastError();
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       0, creationError, sizeof creationError, nullptr);
    if (length == 0) std::snprintf(creationError, sizeof creationError, "error %lu", error);
    // The system's text ends its sentence with a line break.
    for (size_t end = std::strlen(creationError);
         end > 0 && (creationError[end - 1] == '\n' || creationError[end - 1] == '\r');)
        creationError[--end] = '\0';
}

void post(const Event& event) {
    win32::pendingEvents().post(event);
}

// Key messages carry the key's own code; the plain ones the state of Shift
// and Ctrl, the system ones (a key pressed with Alt, or F10) Alt.
void postKey(UINT message, WPARAM virtualKey, LPARAM lParam) {
    Event event;
    const bool system = message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
    event.kind =
        message == WM_KEYDOWN || message == WM_SYSKEYDOWN ? EventKind::KeyDown : EventKind::KeyUp;
    event.key = win32::keyOf(virtualKey, lParam);
    if (GetKeyState(VK_SHIFT) < 0) event.modifiers |= kModShift;
    if (GetKeyState(VK_CONTROL) < 0) event.modifiers |= kModCtrl;
    // Bit 29 says Alt is down; F10 alone is a system key without it.
    constexpr LPARAM kAltDown = 1 << 29;
    if (system && ((lParam & kAltDown) != 0 || virtualKey != VK_F10)) event.modifiers |= kModAlt;
    post(event);
}

// Mouse positions arrive as two unsigned 16-bit halves of lParam.
void postMouse(EventKind kind, LPARAM lParam) {
    Event event;
    event.kind = kind;
    event.x = static_cast<int32_t>(static_cast<uint32_t>(lParam) & 0xFFFF);
    event.y = static_cast<int32_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF);
    post(event);
}

LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowObject* window = win32::windowOf(hwnd);
    if (window == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_PAINT: {
        // Nothing is painted here: the presenter draws every frame. The
        // region is validated, so the system does not ask again and again;
        // the black surround of a scaled picture may have been painted over.
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        window->presenter.surroundSpoilt();
        Event event;
        event.kind = EventKind::Expose;
        post(event);
        return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP: postKey(message, wParam, lParam); return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        postKey(message, wParam, lParam);
        // Alt+Enter is the engine's (full screen): the default procedure
        // would only beep at it. Every other system key is the system's.
        if (wParam == VK_RETURN) return 0;
        break;
    case WM_SETCURSOR:
        // No pointer over a full screen picture; the class has no cursor
        // of its own, so elsewhere the one set last stays.
        if (window->fullscreen && LOWORD(lParam) == HTCLIENT) {
            SetCursor(nullptr);
            return TRUE;
        }
        break;
    case WM_MOUSEMOVE: postMouse(EventKind::MouseMove, lParam); return 0;
    case WM_LBUTTONDOWN: postMouse(EventKind::MouseDown, lParam); return 0;
    case WM_LBUTTONUP: postMouse(EventKind::MouseUp, lParam); return 0;
    case WM_SIZE: {
        Event event;
        event.kind = EventKind::Resize;
        event.width = LOWORD(lParam);
        event.height = HIWORD(lParam);
        post(event);
        break;
    }
    default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

bool registerWindowClass() {
    if (windowClass != 0) return true;
    WNDCLASSA description{};
    description.style = CS_HREDRAW | CS_VREDRAW;
    description.lpfnWndProc = windowProcedure;
    description.hInstance = GetModuleHandleA(nullptr);
    description.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    description.lpszClassName = kClassName;
    windowClass = RegisterClassA(&description);
    return windowClass != 0;
}

} // namespace

WindowObject* win32::windowOf(HWND window) {
    if (window == nullptr || windowClass == 0 ||
        static_cast<ATOM>(GetClassLongPtrA(window, GCW_ATOM)) != windowClass)
        return nullptr;
    return reinterpret_cast<WindowObject*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

Window openWindow(const WindowSpec& spec) {
    creationError[0] = '\0';
    if (!registerWindowClass()) {
        noteCreationError();
        return nullptr;
    }
    // At (0, 0) with the client size as the outer size, then moved into
    // place; showWindow fits the client area once the frame is known.
    HWND hwnd =
        CreateWindowExA(0, kClassName, spec.title, WS_OVERLAPPEDWINDOW, 0, 0, spec.clientWidth,
                        spec.clientHeight, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (hwnd == nullptr) {
        noteCreationError();
        return nullptr;
    }
    MoveWindow(hwnd, spec.x, spec.y, spec.clientWidth, spec.clientHeight, TRUE);
    auto* window = new WindowObject;
    window->hwnd = hwnd;
    window->spec = spec;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    return window;
}

const char* windowError() {
    return creationError;
}

// The monitor's work area leaves out the task bar and the docked bars; the
// frame is what the window's style adds around a client area.
ScreenRoom screenRoom(Window window) {
    if (window == nullptr) return {};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoA(MonitorFromWindow(window->hwnd, MONITOR_DEFAULTTONEAREST), &monitor))
        return {};
    const RECT& work = monitor.rcWork;
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(window->hwnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(window->hwnd, GWL_EXSTYLE)));
    return {{work.left, work.top, work.right, work.bottom},
            {-frame.left, -frame.top, frame.right, frame.bottom}};
}

// As openWindow places it: the outer size is the client size until
// showWindow fits the client area.
void placeWindow(Window window, int32_t x, int32_t y, Size client) {
    if (window == nullptr || IsWindowVisible(window->hwnd)) return;
    window->spec.x = x;
    window->spec.y = y;
    window->spec.clientWidth = client.width;
    window->spec.clientHeight = client.height;
    MoveWindow(window->hwnd, x, y, client.width, client.height, TRUE);
}

void showWindow(Window window) {
    if (window == nullptr) return;
    const HWND hwnd = window->hwnd;
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    ShowCursor(TRUE);
    SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
    // Grow the outer rectangle by what the frame takes from the client area.
    // Both rectangles have exclusive right and bottom edges, so widths are
    // plain differences; a frame-less window is left as it is.
    RECT client;
    RECT outer;
    if (GetClientRect(hwnd, &client) && GetWindowRect(hwnd, &outer)) {
        const LONG shownWidth = client.right - client.left;
        if (shownWidth < window->spec.clientWidth)
            outer.right += window->spec.clientWidth - shownWidth;
        const LONG shownHeight = client.bottom - client.top;
        if (shownHeight < window->spec.clientHeight)
            outer.bottom += window->spec.clientHeight - shownHeight;
        MoveWindow(hwnd, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
                   TRUE);
    }
    // The window's device context, held from now on, and the font.
    window->presenter.attach(hwnd);
}

bool setFullscreen(Window window, bool fullscreen) {
    if (window == nullptr || !IsWindow(window->hwnd)) return false;
    if (fullscreen == window->fullscreen) return true;
    const HWND hwnd = window->hwnd;
    if (fullscreen) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        if (!GetMonitorInfoA(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor) ||
            !GetWindowPlacement(hwnd, &placement))
            return false;
        window->windowedStyle = GetWindowLongA(hwnd, GWL_STYLE);
        window->windowedPlacement = placement;
        SetWindowLongA(hwnd, GWL_STYLE, (window->windowedStyle & ~WS_OVERLAPPEDWINDOW) | WS_POPUP);
        const RECT& area = monitor.rcMonitor;
        SetWindowPos(hwnd, HWND_TOP, area.left, area.top, area.right - area.left,
                     area.bottom - area.top, SWP_NOOWNERZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    } else {
        SetWindowLongA(hwnd, GWL_STYLE, window->windowedStyle);
        SetWindowPlacement(hwnd, &window->windowedPlacement);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    }
    window->fullscreen = fullscreen;
    window->presenter.surroundSpoilt();
    // At once, not at the pointer's next move (WM_SETCURSOR).
    SetCursor(fullscreen ? nullptr : LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
    return true;
}

Size clientSize(Window window) {
    RECT r;
    if (window == nullptr || !GetClientRect(window->hwnd, &r)) return {};
    return {r.right - r.left, r.bottom - r.top};
}

void closeWindow(Window window) {
    if (window == nullptr) return;
    window->presenter.release();
    // A window closed by the user is gone already; destroying one posts the
    // quit message either way.
    if (IsWindow(window->hwnd)) DestroyWindow(window->hwnd);
    delete window;
}

// The picture goes to the window at once. Wine keeps a window's pixels in a
// surface of its own and hands it to the X server when the program next
// finds its message queue empty; a loop that takes its messages only after
// the next frame's wait would show every picture a frame late. So present
// looks at the queue itself, taking nothing: on Windows that only lets the
// system deliver what other threads sent the window.
void present(Window window, const Image& image, const Rect& destination, bool letterbox) {
    if (window == nullptr || image.pixels == nullptr || image.width <= 0 || image.height <= 0)
        return;
    window->presenter.present(image, destination, letterbox, clientSize(window));
    MSG pending;
    PeekMessageA(&pending, nullptr, 0, 0, PM_NOREMOVE);
}

} // namespace platform
