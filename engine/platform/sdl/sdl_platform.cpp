#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/backend.h"
#include "engine/platform/gamepad_keys.h"
#include "engine/platform/sdl/gamepad_map.h"
#include "engine/platform/sdl/key_map.h"

// The SDL2 back end: one SDL window per platform window, drawn through its
// window surface. The surface is pushed to the screen when the thread next
// looks at its queue, so a frame's image blit and overlay blit appear
// together. Whatever scaling the engine asks for is done by the shared
// blits in that surface; SDL itself never scales. Game controllers are read
// here too and arrive as the keyboard's key messages.

struct platform::WindowObject {
    SDL_Window* sdl = nullptr;
    uint32_t id = 0;
    WindowProc procedure = nullptr;
    bool destroyed = false;
    bool dirty = false;
    // Used only when the window surface is not 32-bit XRGB: drawing goes
    // here and is converted on the way to the surface.
    std::vector<uint32_t> staging;
};

struct platform::AudioDeviceObject {
    SDL_AudioDeviceID id = 0;
    uint32_t bytesPerSample = 2; // one sample of every channel
};

namespace platform {
namespace {

// The video drivers that put nothing on any screen. SDL falls back to them
// when no display can be reached, so a program would start, run and never be
// seen; they are used only when SDL_VIDEODRIVER asks for them by name.
bool drawsNowhere(const char* driver) {
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// SDL itself, started on first use and shut down at process exit.
class Session {
  public:
    bool video() {
        if (!videoStarted) {
            // The window surface is a plain memory image pushed to the screen
            // (shared memory on X11); a GL texture behind it would load a whole
            // GL stack for an image that is never scaled.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            // Only drivers that reach a display, in SDL's own order; the
            // environment variable, when set, overrides this hint.
            std::string drivers;
            for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
                const char* name = SDL_GetVideoDriver(i);
                if (name == nullptr || drawsNowhere(name)) continue;
                if (!drivers.empty()) drivers += ',';
                drivers += name;
            }
            SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
            videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            if (!videoStarted)
                error = std::string("no display could be reached: ") + SDL_GetError();
            // Pads plugged in already are announced as added devices at the
            // next look at the queue, like those plugged in later. Without
            // controller support the keyboard still plays.
            if (videoStarted) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        }
        return videoStarted;
    }
    ~Session() {
        for (SDL_GameController*& pad : pads)
            if (pad != nullptr) SDL_GameControllerClose(pad);
        if (arrow != nullptr) SDL_FreeCursor(arrow);
        SDL_Quit();
    }
    SDL_Cursor* arrow = nullptr;
    std::string error; // why the last window could not be made
    // Open controllers by slot, and the keys they hold.
    SDL_GameController* pads[GamepadKeys::kMaxPads] = {};
    GamepadKeys padKeys;

  private:
    bool videoStarted = false;
};
Session& session() {
    static Session s;
    return s;
}

constexpr int32_t kMaxWindows = 4;
WindowObject* windows[kMaxWindows] = {};

WindowObject* findWindow(uint32_t id) {
    for (WindowObject* window : windows)
        if (window != nullptr && window->id == id) return window;
    return nullptr;
}

struct Borders {
    int top = 0, left = 0, bottom = 0, right = 0;
};
// The frame the window manager draws; none without a window manager.
Borders bordersOf(SDL_Window* window) {
    Borders b;
    if (SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right) != 0) return {};
    return b;
}

bool isXrgb(const SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000 && f->Gmask == 0x0000FF00 &&
           f->Bmask == 0x000000FF;
}

void flush(WindowObject* window) {
    if (window->destroyed || !window->dirty) return;
    window->dirty = false;
    SDL_Surface* surface = SDL_GetWindowSurface(window->sdl);
    if (surface == nullptr) return;
    if (!isXrgb(surface) && !window->staging.empty())
        SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_RGB888, window->staging.data(),
                          surface->w * 4, surface->format->format, surface->pixels, surface->pitch);
    SDL_UpdateWindowSurface(window->sdl);
}

// The window that takes the pads' key messages: the main window, the
// first one that is still on the screen.
WindowObject* padWindow() {
    for (WindowObject* window : windows)
        if (window != nullptr && !window->destroyed) return window;
    return nullptr;
}

int32_t padSlot(SDL_JoystickID id) {
    const Session& s = session();
    for (int32_t slot = 0; slot < GamepadKeys::kMaxPads; ++slot)
        if (s.pads[slot] != nullptr &&
            SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s.pads[slot])) == id)
            return slot;
    return -1;
}

// The pads' key changes go into the posted queue as plain key messages, in
// order, as the desktop API would deliver the keyboard's.
void postKeys(const GamepadKeys::Changes& changes) {
    WindowObject* window = padWindow();
    if (window == nullptr) return;
    for (const GamepadKeys::Change& change : changes)
        shared::postMessage({window, change.down ? MessageKind::KeyDown : MessageKind::KeyUp,
                             change.virtualKey, 0});
}

void padAdded(int32_t deviceIndex) {
    Session& s = session();
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || padSlot(id) >= 0) return; // announced twice: at start and when opened
    auto slot = std::find(std::begin(s.pads), std::end(s.pads), nullptr);
    if (slot != std::end(s.pads)) *slot = SDL_GameControllerOpen(deviceIndex);
}

void padRemoved(SDL_JoystickID id) {
    const int32_t slot = padSlot(id);
    if (slot < 0) return;
    Session& s = session();
    GamepadKeys::Changes changes;
    s.padKeys.unplugged(slot, changes);
    postKeys(changes);
    SDL_GameControllerClose(s.pads[slot]);
    s.pads[slot] = nullptr;
}

// One SDL event as a window message; false for events the engine ignores
// and for those that posted their messages instead.
bool translate(const SDL_Event& event, Message& message) {
    switch (event.type) {
    case SDL_QUIT:
        for (WindowObject* window : windows)
            if (window != nullptr && !window->destroyed) {
                message = {window, MessageKind::Close, 0, 0};
                return true;
            }
        return false;
    case SDL_WINDOWEVENT: {
        WindowObject* window = findWindow(event.window.windowID);
        if (window == nullptr) return false;
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            message = {window, MessageKind::Close, 0, 0};
            return true;
        }
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            window->dirty = true; // the surface still holds the last frame
            message = {window, MessageKind::Paint, 0, 0};
            return true;
        }
        return false;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        WindowObject* window = findWindow(event.key.windowID);
        if (window == nullptr) return false;
        const uint32_t virtualKey = sdl::virtualKeyOf(event.key.keysym.sym);
        const bool system =
            (event.key.keysym.mod & KMOD_ALT) != 0 || virtualKey == sdl::kVirtualKeyF10;
        const bool down = event.type == SDL_KEYDOWN; // repeats arrive as further downs
        MessageKind kind = down ? MessageKind::KeyDown : MessageKind::KeyUp;
        if (system) kind = down ? MessageKind::SysKeyDown : MessageKind::SysKeyUp;
        message = {window, kind, virtualKey, 0};
        return true;
    }
    case SDL_MOUSEMOTION: {
        WindowObject* window = findWindow(event.motion.windowID);
        if (window == nullptr) return false;
        message = {window, MessageKind::MouseMove, 0, packPoint(event.motion.x, event.motion.y)};
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        WindowObject* window = findWindow(event.button.windowID);
        if (window == nullptr || event.button.button != SDL_BUTTON_LEFT) return false;
        const MessageKind kind = event.type == SDL_MOUSEBUTTONDOWN ? MessageKind::LeftButtonDown
                                                                   : MessageKind::LeftButtonUp;
        message = {window, kind, 0, packPoint(event.button.x, event.button.y)};
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED: padAdded(event.cdevice.which); return false;
    case SDL_CONTROLLERDEVICEREMOVED: padRemoved(event.cdevice.which); return false;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const auto button =
            sdl::padButtonOf(static_cast<SDL_GameControllerButton>(event.cbutton.button));
        if (!button) return false;
        GamepadKeys::Changes changes;
        session().padKeys.button(padSlot(event.cbutton.which), *button,
                                 event.type == SDL_CONTROLLERBUTTONDOWN, changes);
        postKeys(changes);
        return false;
    }
    case SDL_CONTROLLERAXISMOTION: {
        const auto axis = sdl::padAxisOf(static_cast<SDL_GameControllerAxis>(event.caxis.axis));
        if (!axis) return false;
        GamepadKeys::Changes changes;
        session().padKeys.axis(padSlot(event.caxis.which), *axis, event.caxis.value, changes);
        postKeys(changes);
        return false;
    }
    default: return false;
    }
}

} // namespace

// ---- Back-end hooks ------------------------------------------------------

PixelTarget backend::windowPixels(WindowObject* window) {
    if (window == nullptr || window->destroyed) return {};
    SDL_Surface* surface = SDL_GetWindowSurface(window->sdl);
    if (surface == nullptr) return {};
    if (isXrgb(surface) && !SDL_MUSTLOCK(surface))
        return {static_cast<uint32_t*>(surface->pixels), surface->w, surface->h,
                surface->pitch / 4};
    const size_t count = static_cast<size_t>(surface->w) * surface->h;
    if (window->staging.size() != count) window->staging.assign(count, 0);
    return {window->staging.data(), surface->w, surface->h, surface->w};
}

void backend::imageBlitted(WindowObject*, const void*, const BitmapInfo&) {}

void backend::windowDrawn(WindowObject* window) {
    if (window != nullptr) window->dirty = true;
}

WindowProc backend::procedureOf(WindowObject* window) {
    return window != nullptr && !window->destroyed ? window->procedure : nullptr;
}

// ---- Windows ---------------------------------------------------------------

Window createWindow(const char* className, const char* title, int32_t x, int32_t y, int32_t width,
                    int32_t height) {
    Session& s = session();
    const WindowProc procedure = shared::findWindowClass(className);
    if (procedure == nullptr) {
        s.error = "no such window class";
        return nullptr;
    }
    if (!s.video()) return nullptr;
    auto slot = std::find(std::begin(windows), std::end(windows), nullptr);
    if (slot == std::end(windows)) {
        s.error = "too many windows";
        return nullptr;
    }
    // The frame is not known before the window is mapped: the window starts
    // with the whole outer size as its client area, and moveWindow corrects.
    SDL_Window* sdlWindow = SDL_CreateWindow(title, x, y, std::max(1, width), std::max(1, height),
                                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (sdlWindow == nullptr) {
        s.error = SDL_GetError();
        return nullptr;
    }
    s.error.clear();
    auto* window = new WindowObject;
    window->sdl = sdlWindow;
    window->id = SDL_GetWindowID(sdlWindow);
    window->procedure = procedure;
    *slot = window;
    return window;
}

const char* windowCreationError() {
    return session().error.c_str();
}

void moveWindow(Window window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) {
    if (window == nullptr || window->destroyed) return;
    const Borders b = bordersOf(window->sdl);
    SDL_SetWindowPosition(window->sdl, x + b.left, y + b.top);
    SDL_SetWindowSize(window->sdl, std::max(1, width - b.left - b.right),
                      std::max(1, height - b.top - b.bottom));
    if (repaint) window->dirty = true;
}

// The desktop kind of full screen: a borderless window over the monitor in
// its current mode, so leaving it is instant and the desktop stays as it was.
bool setFullscreen(Window window, bool fullscreen) {
    if (window == nullptr || window->destroyed) return false;
    const Uint32 flags = fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    if (SDL_SetWindowFullscreen(window->sdl, flags) != 0) return false;
    window->dirty = true;
    return true;
}

void showWindow(Window window, int32_t showCode) {
    if (window == nullptr || window->destroyed) return;
    if (showCode == 0)
        SDL_HideWindow(window->sdl);
    else
        SDL_ShowWindow(window->sdl);
}

void updateWindow(Window window) {
    if (window == nullptr) return;
    window->dirty = true;
    flush(window);
}

void showCursor(bool show) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void setArrowCursor() {
    Session& s = session();
    if (s.arrow == nullptr) s.arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (s.arrow != nullptr) SDL_SetCursor(s.arrow);
}

bool getClientRect(Window window, Rect& rect) {
    if (window == nullptr || window->destroyed) return false;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window->sdl, &w, &h);
    rect = {0, 0, w, h};
    return true;
}

bool getWindowRect(Window window, Rect& rect) {
    if (window == nullptr || window->destroyed) return false;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    SDL_GetWindowSize(window->sdl, &w, &h);
    const Borders b = bordersOf(window->sdl);
    rect = {x - b.left, y - b.top, x + w + b.right, y + h + b.bottom};
    return true;
}

void destroyWindow(Window window) {
    if (window == nullptr || window->destroyed) return;
    window->destroyed = true; // a second destroy from inside the procedure does nothing
    window->procedure(window, MessageKind::Destroy, 0, 0);
    SDL_DestroyWindow(window->sdl);
    window->sdl = nullptr;
}

void releaseWindow(Window window) {
    if (window == nullptr) return;
    destroyWindow(window);
    std::replace(std::begin(windows), std::end(windows), window,
                 static_cast<WindowObject*>(nullptr));
    shared::forgetWindow(window);
    delete window;
}

// ---- Messages ---------------------------------------------------------------

bool peekMessage(Message& message) {
    for (WindowObject* window : windows)
        if (window != nullptr) flush(window);
    if (shared::takePosted(message)) return true;
    // SDL queues every motion event; the engine takes one message per frame,
    // so they go through the desktop's rule instead: motion collapses into
    // one pending move, handed out only once nothing else waits.
    SDL_Event event;
    // A pad's keys are posted while its event is translated, so the queue
    // is looked at after every event.
    while (SDL_PollEvent(&event) != 0) {
        Message translated;
        if (translate(event, translated)) shared::postInput(translated);
        if (shared::takePosted(message)) return true;
    }
    return shared::takeMouseMove(message);
}

// ---- Time ------------------------------------------------------------------

uint32_t getTimeMs() {
    return SDL_GetTicks();
}

void sleepMs(uint32_t milliseconds) {
    SDL_Delay(milliseconds);
}

// ---- Audio -----------------------------------------------------------------

AudioDevice createAudioDevice(const WaveFormat& format) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(format.samplesPerSecond);
    wanted.format = format.bitsPerSample == 16 ? AUDIO_S16SYS : AUDIO_U8;
    wanted.channels = static_cast<Uint8>(format.channels);
    // 512 samples is 10.7 ms at 48 kHz: the block SDL's own thread takes
    // from the queue at a time, small against a frame's 16 ms.
    wanted.samples = 512;
    // No callback: SDL's thread drains the queue that queueAudio fills, and
    // plays silence when it is empty. SDL converts to whatever the hardware
    // takes, so the obtained format is the wanted one.
    wanted.callback = nullptr;
    SDL_AudioSpec obtained{};
    // Opened paused: playAudio starts it.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (id == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const uint32_t bytesPerSample = std::max<uint32_t>(1, format.blockAlign);
    return new AudioDeviceObject{id, bytesPerSample};
}

// A device that was unplugged is stopped by SDL for good while its thread
// goes on draining the queue into nothing, so it is asked before each push.
bool queueAudio(AudioDevice device, const int16_t* samples, uint32_t count) {
    if (device == nullptr || SDL_GetAudioDeviceStatus(device->id) == SDL_AUDIO_STOPPED)
        return false;
    return SDL_QueueAudio(device->id, samples, count * device->bytesPerSample) == 0;
}

uint32_t queuedAudioSamples(AudioDevice device) {
    if (device == nullptr) return 0;
    return SDL_GetQueuedAudioSize(device->id) / device->bytesPerSample;
}

void playAudio(AudioDevice device, bool play) {
    if (device != nullptr) SDL_PauseAudioDevice(device->id, play ? 0 : 1);
}

// SDL has no cooperative levels: the device is ours alone.
bool setCooperativeLevel(AudioDevice device, Window) {
    return device != nullptr;
}

void releaseAudioDevice(AudioDevice device) {
    if (device == nullptr) return;
    SDL_CloseAudioDevice(device->id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    delete device;
}

} // namespace platform
