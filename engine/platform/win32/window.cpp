#include <windows.h>

#include <cstdio>
#include <cstring>

#include "engine/platform/win32/win32.h"

// Window classes, windows and the thread's message queue on the desktop API.
// A platform::Window is the HWND itself. Every class registered here gets the
// same real window procedure, which turns the messages the engine knows into
// a MessageKind and hands them to the engine's procedure for that class;
// every other message goes straight to DefWindowProcA.

namespace platform {
namespace {

struct ClassEntry {
    char name[32];
    ATOM atom;
    WindowProc procedure;
};
constexpr int32_t kMaxClasses = 4;
ClassEntry classes[kMaxClasses];

WindowProc procedureOf(HWND window) {
    const auto atom = static_cast<ATOM>(GetClassLongPtrA(window, GCW_ATOM));
    for (const ClassEntry& entry : classes)
        if (entry.procedure != nullptr && entry.atom == atom) return entry.procedure;
    return nullptr;
}

// The desktop messages the engine sees, and the kinds they arrive as.
struct MessageName {
    UINT id;
    MessageKind kind;
};
constexpr MessageName kMessages[] = {
    {WM_CLOSE, MessageKind::Close},
    {WM_DESTROY, MessageKind::Destroy},
    {WM_PAINT, MessageKind::Paint},
    {WM_KEYDOWN, MessageKind::KeyDown},
    {WM_KEYUP, MessageKind::KeyUp},
    {WM_SYSKEYDOWN, MessageKind::SysKeyDown},
    {WM_SYSKEYUP, MessageKind::SysKeyUp},
    {WM_MOUSEMOVE, MessageKind::MouseMove},
    {WM_LBUTTONDOWN, MessageKind::LeftButtonDown},
    {WM_LBUTTONUP, MessageKind::LeftButtonUp},
    {WM_QUIT, MessageKind::Quit},
};

MessageKind kindOf(UINT id) {
    for (const MessageName& name : kMessages)
        if (name.id == id) return name.kind;
    return MessageKind::None;
}

UINT idOf(MessageKind kind) {
    for (const MessageName& name : kMessages)
        if (name.kind == kind) return name.id;
    return WM_NULL;
}

LRESULT CALLBACK classProcedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
    const MessageKind kind = kindOf(id);
    const WindowProc procedure = kind != MessageKind::None ? procedureOf(window) : nullptr;
    if (procedure == nullptr) return DefWindowProcA(window, id, wParam, lParam);
    if (kind == MessageKind::Paint) {
        // The presenter draws every frame; validating the region here keeps
        // the system from sending WM_PAINT again and again.
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
    }
    return static_cast<LRESULT>(procedure(win32::windowOf(window), kind,
                                          static_cast<uintptr_t>(wParam),
                                          static_cast<intptr_t>(lParam)));
}

// The message the thread took last: translating and dispatching need the
// whole record, of which Message carries only the engine's part.
MSG current{};

// The system's reason for the last failed window creation.
char creationError[256] = "";

// What a window in full screen gives back when it leaves it.
struct Windowed {
    HWND window = nullptr;
    LONG style = 0;
    WINDOWPLACEMENT placement{};
};
Windowed windowed;

bool isCurrent(const Message& message) {
    return message.window == win32::windowOf(current.hwnd) &&
           message.wParam == static_cast<uintptr_t>(current.wParam) &&
           message.lParam == static_cast<intptr_t>(current.lParam) &&
           message.kind == kindOf(current.message);
}

} // namespace

// ---- Windows ---------------------------------------------------------------

bool registerWindowClass(const char* className, WindowProc procedure) {
    if (className == nullptr || procedure == nullptr) return false;
    if (std::strlen(className) >= sizeof(classes[0].name)) return false;
    ClassEntry* slot = nullptr;
    for (ClassEntry& entry : classes) {
        if (entry.procedure != nullptr && std::strcmp(entry.name, className) == 0) {
            entry.procedure = procedure; // registered before: the class stays
            return true;
        }
        if (entry.procedure == nullptr && slot == nullptr) slot = &entry;
    }
    if (slot == nullptr) return false;
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = classProcedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    windowClass.lpszClassName = className;
    const ATOM atom = RegisterClassA(&windowClass);
    if (atom == 0) return false;
    std::strcpy(slot->name, className);
    slot->atom = atom;
    slot->procedure = procedure;
    return true;
}

Window createWindow(const char* className, const char* title, int32_t x, int32_t y, int32_t width,
                    int32_t height) {
    HWND window = CreateWindowExA(0, className, title, WS_OVERLAPPEDWINDOW, x, y, width, height,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    creationError[0] = '\0';
    if (window == nullptr) {
        const DWORD error = GetLastError();
        const DWORD length =
            FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           error, 0, creationError, sizeof creationError, nullptr);
        if (length == 0) std::snprintf(creationError, sizeof creationError, "error %lu", error);
        // The system's text ends its sentence with a line break.
        for (size_t end = std::strlen(creationError);
             end > 0 && (creationError[end - 1] == '\n' || creationError[end - 1] == '\r');)
            creationError[--end] = '\0';
    }
    return win32::windowOf(window);
}

const char* windowCreationError() {
    return creationError;
}

bool setFullscreen(Window window, bool fullscreen) {
    const HWND hwnd = win32::hwndOf(window);
    if (window == nullptr || !IsWindow(hwnd)) return false;
    const bool isFullscreen = windowed.window == hwnd;
    if (fullscreen == isFullscreen) return true;
    if (fullscreen) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        Windowed saved{hwnd, GetWindowLongA(hwnd, GWL_STYLE), {}};
        saved.placement.length = sizeof saved.placement;
        if (!GetMonitorInfoA(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor) ||
            !GetWindowPlacement(hwnd, &saved.placement))
            return false;
        windowed = saved;
        SetWindowLongA(hwnd, GWL_STYLE, (saved.style & ~WS_OVERLAPPEDWINDOW) | WS_POPUP);
        const RECT& area = monitor.rcMonitor;
        SetWindowPos(hwnd, HWND_TOP, area.left, area.top, area.right - area.left,
                     area.bottom - area.top, SWP_NOOWNERZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
        return true;
    }
    SetWindowLongA(hwnd, GWL_STYLE, windowed.style);
    SetWindowPlacement(hwnd, &windowed.placement);
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    windowed = {};
    return true;
}

void moveWindow(Window window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) {
    if (window != nullptr) MoveWindow(win32::hwndOf(window), x, y, width, height, repaint);
}

void showWindow(Window window, int32_t showCode) {
    if (window != nullptr) ShowWindow(win32::hwndOf(window), showCode);
}

void updateWindow(Window window) {
    if (window != nullptr) UpdateWindow(win32::hwndOf(window));
}

void showCursor(bool show) {
    ShowCursor(show);
}

void setArrowCursor() {
    SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
}

bool getClientRect(Window window, Rect& rect) {
    RECT r;
    if (window == nullptr || !GetClientRect(win32::hwndOf(window), &r)) return false;
    rect = {r.left, r.top, r.right, r.bottom};
    return true;
}

bool getWindowRect(Window window, Rect& rect) {
    RECT r;
    if (window == nullptr || !GetWindowRect(win32::hwndOf(window), &r)) return false;
    rect = {r.left, r.top, r.right, r.bottom};
    return true;
}

void destroyWindow(Window window) {
    // A window handle outlives nothing: once destroyed it is no window.
    if (window != nullptr && IsWindow(win32::hwndOf(window))) DestroyWindow(win32::hwndOf(window));
}

void releaseWindow(Window window) {
    destroyWindow(window);
}

// ---- Messages ---------------------------------------------------------------

bool peekMessage(Message& message) {
    if (PeekMessageA(&current, nullptr, 0, 0, PM_REMOVE)) {
        message = {win32::windowOf(current.hwnd), kindOf(current.message),
                   static_cast<uintptr_t>(current.wParam), static_cast<intptr_t>(current.lParam)};
        return true;
    }
    // With the queue empty, a game controller's change arrives as the key
    // message it stands for, to the window in front when it is one of ours:
    // one per pass, like a key.
    HWND front = GetForegroundWindow();
    uint32_t virtualKey = 0;
    bool down = false;
    if (front == nullptr || procedureOf(front) == nullptr ||
        !win32::nextGamepadKey(virtualKey, down))
        return false;
    current.message = WM_NULL; // nothing of the system's to translate or dispatch
    constexpr intptr_t kFirstPress = 1;
    constexpr intptr_t kRelease = static_cast<intptr_t>(0xC0000001);
    message = {win32::windowOf(front), down ? MessageKind::KeyDown : MessageKind::KeyUp, virtualKey,
               down ? kFirstPress : kRelease};
    return true;
}

void translateMessage(const Message& message) {
    if (isCurrent(message)) TranslateMessage(&current);
}

intptr_t dispatchMessage(const Message& message) {
    if (isCurrent(message)) return static_cast<intptr_t>(DispatchMessageA(&current));
    // A message the caller made itself goes to its window as if sent.
    const UINT id = idOf(message.kind);
    if (message.window == nullptr || id == WM_NULL || id == WM_QUIT) return 0;
    return static_cast<intptr_t>(SendMessageA(win32::hwndOf(message.window), id,
                                              static_cast<WPARAM>(message.wParam),
                                              static_cast<LPARAM>(message.lParam)));
}

void postQuitMessage(int32_t exitCode) {
    PostQuitMessage(exitCode);
}

intptr_t defWindowProc(Window window, MessageKind kind, uintptr_t wParam, intptr_t lParam) {
    const UINT id = idOf(kind);
    if (window == nullptr || id == WM_NULL) return 0;
    return static_cast<intptr_t>(DefWindowProcA(
        win32::hwndOf(window), id, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam)));
}

} // namespace platform
