#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "engine/platform/sdl/lost_display.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/platform/sdl/window_manager.h"
#include "engine/platform/surround.h"

// Windows on SDL2, each drawn through an SDL_Renderer: the picture goes into
// a streaming texture of its own size, and the renderer scales it into the
// destination rectangle by nearest neighbour, fills the surround black and
// presents. SDL's video (and with it its controller support) runs while a
// window is open: the first window starts it and the last one stops it, so
// nothing of SDL is left to a static destructor.

namespace platform {
namespace {

constexpr int32_t kMaxWindows = 4;
WindowObject* windows[kMaxWindows] = {};
SDL_Cursor* arrow = nullptr;
std::string error; // why the last window could not be made

int32_t openWindows() {
    return static_cast<int32_t>(std::count_if(std::begin(windows), std::end(windows),
                                              [](const WindowObject* w) { return w != nullptr; }));
}

// The video drivers that put nothing on any screen. SDL falls back to them
// when no display can be reached, so a program would start, run and never be
// seen; they are used only when SDL_VIDEODRIVER asks for them by name.
bool drawsNowhere(const char* driver) {
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// SDL's software renderer, which scales into the window's own memory image;
// SDL_RENDER_DRIVER, when set, names another. A GL renderer hands the
// scaling to a graphics card, but where the GL draws with the processor
// (Mesa's llvmpipe: a virtual machine, a virtual X server) it costs many
// times more, and there is no telling which without loading the whole GL
// stack first.
SDL_Renderer* createRenderer(SDL_Window* window) {
    const bool named = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    return SDL_CreateRenderer(window, -1, named ? 0 : SDL_RENDERER_SOFTWARE);
}

bool startVideo() {
    // A software renderer draws into the window's memory image, which SDL
    // pushes to the screen (through shared memory on X11); left to itself
    // SDL may put a GL texture behind that image as well.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Only drivers that reach a display, in SDL's own order; the environment
    // variable, when set, overrides this hint.
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (name == nullptr || drawsNowhere(name)) continue;
        if (!drivers.empty()) drivers += ',';
        drivers += name;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display could be reached: ") + SDL_GetError();
        return false;
    }
    sdl::endOnLostDisplay(programName());
    // Pads plugged in already are announced as added devices at the next
    // look at the queue, like those plugged in later. Without controller
    // support the keyboard still plays.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    return true;
}

void stopVideo() {
    sdl::closePads();
    if (arrow != nullptr) SDL_FreeCursor(arrow);
    arrow = nullptr;
    sdl::eventQueue().clear();
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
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

void destroy(WindowObject* window) {
    if (window->texture != nullptr) SDL_DestroyTexture(window->texture);
    if (window->renderer != nullptr) SDL_DestroyRenderer(window->renderer);
    if (window->sdl != nullptr) SDL_DestroyWindow(window->sdl);
    delete window;
}

// A texture the size of the picture, made again when the size changes.
bool fitTexture(WindowObject* window, int32_t width, int32_t height) {
    if (window->texture != nullptr && window->textureWidth == width &&
        window->textureHeight == height)
        return true;
    if (window->texture != nullptr) SDL_DestroyTexture(window->texture);
    // XRGB8888: the word blue | green << 8 | red << 16, as the picture has it.
    window->texture = SDL_CreateTexture(window->renderer, SDL_PIXELFORMAT_RGB888,
                                        SDL_TEXTUREACCESS_STREAMING, width, height);
    if (window->texture == nullptr) return false;
    SDL_SetTextureScaleMode(window->texture, SDL_ScaleModeNearest);
    window->textureWidth = width;
    window->textureHeight = height;
    return true;
}

} // namespace

WindowObject* sdl::findWindow(uint32_t id) {
    for (WindowObject* window : windows)
        if (window != nullptr && window->id == id) return window;
    return nullptr;
}

WindowObject* sdl::firstWindow() {
    for (WindowObject* window : windows)
        if (window != nullptr) return window;
    return nullptr;
}

Window openWindow(const WindowSpec& spec) {
    auto slot = std::find(std::begin(windows), std::end(windows), nullptr);
    if (slot == std::end(windows)) {
        error = "too many windows";
        return nullptr;
    }
    if (openWindows() == 0 && !startVideo()) return nullptr;
    auto* window = new WindowObject;
    window->spec = spec;
    window->sdl =
        SDL_CreateWindow(spec.title, spec.x, spec.y, std::max(1, spec.clientWidth),
                         std::max(1, spec.clientHeight), SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (window->sdl != nullptr) window->renderer = createRenderer(window->sdl);
    if (window->renderer == nullptr) {
        error = SDL_GetError();
        destroy(window);
        if (openWindows() == 0) stopVideo();
        return nullptr;
    }
    error.clear();
    window->id = SDL_GetWindowID(window->sdl);
    *slot = window;
    return window;
}

const char* windowError() {
    return error.c_str();
}

// The usable bounds leave out what the window manager reserves (panels,
// docks) where it says so; a bare X server has the whole screen. The
// frame of a window that is not shown yet is not known, so counts as none.
ScreenRoom screenRoom(Window window) {
    if (window == nullptr) return {};
    const int display = SDL_GetWindowDisplayIndex(window->sdl);
    SDL_Rect usable;
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return {};
    const Borders b = bordersOf(window->sdl);
    return {{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h},
            {b.left, b.top, b.right, b.bottom}};
}

void placeWindow(Window window, int32_t x, int32_t y, Size client) {
    if (window == nullptr || (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) != 0) return;
    window->spec.x = x;
    window->spec.y = y;
    window->spec.clientWidth = client.width;
    window->spec.clientHeight = client.height;
    SDL_SetWindowSize(window->sdl, std::max(1, client.width), std::max(1, client.height));
    SDL_SetWindowPosition(window->sdl, x, y);
}

void showWindow(Window window) {
    if (window == nullptr) return;
    SDL_ShowWindow(window->sdl);
    // The frame is known once the window is mapped: the outer corner goes
    // where it was asked for.
    const Borders b = bordersOf(window->sdl);
    if (b.left != 0 || b.top != 0)
        SDL_SetWindowPosition(window->sdl, window->spec.x + b.left, window->spec.y + b.top);
    SDL_ShowCursor(SDL_ENABLE);
    if (arrow == nullptr) arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (arrow != nullptr) SDL_SetCursor(arrow);
}

// The desktop kind of full screen: a borderless window over the monitor in
// its current mode, so leaving it is instant and the desktop stays as it was.
bool setFullscreen(Window window, bool fullscreen) {
    if (window == nullptr) return false;
    if (fullscreen && !sdl::fullscreenPossible(window->sdl)) return false;
    const Uint32 flags = fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    if (SDL_SetWindowFullscreen(window->sdl, flags) != 0) return false;
    // Nothing of the desktop shows around a full screen picture, nor the
    // pointer over it.
    SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
    return true;
}

Size clientSize(Window window) {
    if (window == nullptr) return {};
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window->sdl, &w, &h);
    return {w, h};
}

void closeWindow(Window window) {
    if (window == nullptr) return;
    std::replace(std::begin(windows), std::end(windows), window,
                 static_cast<WindowObject*>(nullptr));
    destroy(window);
    if (openWindows() == 0) stopVideo();
}

// A renderer draws the whole window every time: the surround is black with
// or without a letterbox. It is filled band by band rather than cleared
// first, so that no pixel is drawn twice.
void present(Window window, const Image& image, const Rect& destination, bool) {
    if (window == nullptr || image.pixels == nullptr || image.width <= 0 || image.height <= 0 ||
        !fitTexture(window, image.width, image.height))
        return;
    SDL_UpdateTexture(window->texture, nullptr, image.pixels,
                      image.pitch * static_cast<int>(sizeof(uint32_t)));
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(window->renderer, &outputWidth, &outputHeight);
    Rect bands[4];
    const int32_t count = surroundBands(destination, {outputWidth, outputHeight}, bands);
    SDL_Rect fills[4];
    for (int32_t i = 0; i < count; ++i)
        fills[i] = {bands[i].left, bands[i].top, bands[i].right - bands[i].left,
                    bands[i].bottom - bands[i].top};
    SDL_SetRenderDrawColor(window->renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    if (count > 0) SDL_RenderFillRects(window->renderer, fills, count);
    const SDL_Rect to{destination.left, destination.top, destination.right - destination.left,
                      destination.bottom - destination.top};
    SDL_RenderCopy(window->renderer, window->texture, nullptr, &to);
    SDL_RenderPresent(window->renderer);
}

} // namespace platform
