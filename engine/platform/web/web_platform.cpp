#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/platform/event_queue.h"
#include "engine/platform/platform.h"
#include "engine/platform/web/gamepads.h"
#include "engine/platform/web/key_map.h"
#include "engine/platform/web/web.h"

// The web back end: the window is the page's canvas, its client area the
// size it was opened with, the picture's own. The page shows the canvas at
// the largest whole scale that fits the element around it, pixelated, so
// scaling is the browser's and costs the program nothing. The browser's key
// events and the Gamepad API's pads arrive as the engine's keys; the clock
// is the page's; the sound goes to Web Audio (web_library.js).

extern "C" {
// web_library.js
void kuv_web_present(const uint8_t* pixels, int32_t width, int32_t height);
void kuv_web_screen_size(int32_t* width, int32_t* height);
void kuv_web_set_canvas_size(int32_t width, int32_t height);
void kuv_web_watch_screen(void (*changed)());
int32_t kuv_web_set_fullscreen(int32_t on);
int32_t kuv_web_audio_open(uint32_t rate);
void kuv_web_audio_close(int32_t id);
int32_t kuv_web_audio_queue(int32_t id, const int16_t* samples, uint32_t count);
uint32_t kuv_web_audio_queued(int32_t id);
void kuv_web_audio_play(int32_t id, int32_t on);
void kuv_web_persist();
const char* kuv_web_program_name();
}

struct platform::WindowObject {
    Size client;                         // the canvas's own pixels
    std::unique_ptr<uint32_t[]> picture; // the last one presented, top row first
    std::unique_ptr<uint32_t[]> rgba;    // the same as the canvas takes it
    bool presented = false;
    bool converted = false; // rgba holds the last picture
    bool shown = false;     // the canvas holds the last picture
};

struct platform::AudioStreamObject {
    int32_t id = 0;
};

namespace platform {
namespace {

const char* const kCanvas = "#canvas";

struct State {
    WindowObject* window = nullptr; // the page has one canvas
    const char* error = "";
    EventQueue events;
    web::Gamepads gamepads;
    GamepadKeys::Changes padChanges;
    int32_t padDelivered = 0;
    bool listening = false;
};

State& state() {
    static State s;
    return s;
}

// The canvas at the largest whole scale of its picture that fits the
// element around it, in device pixels, so that every picture pixel is a
// block of whole screen pixels.
void fitCanvas() {
    const WindowObject* window = state().window;
    if (window == nullptr) return;
    int32_t width = 0;
    int32_t height = 0;
    kuv_web_screen_size(&width, &height);
    const Size& picture = window->client;
    const int32_t scale = std::max(1, std::min(width / picture.width, height / picture.height));
    kuv_web_set_canvas_size(picture.width * scale, picture.height * scale);
}

// The canvas keeps its pixels however it is shown (only a change of its own
// size would clear them), so a new size or full screen asks for no Expose.
void screenChanged() {
    fitCanvas();
}

uint8_t modifiersOf(const EmscriptenKeyboardEvent& event) {
    return static_cast<uint8_t>((event.shiftKey ? kModShift : 0) | (event.ctrlKey ? kModCtrl : 0) |
                                (event.altKey ? kModAlt : 0));
}

EM_BOOL keyEvent(int eventType, const EmscriptenKeyboardEvent* event, void*) {
    // The browser's own shortcuts (Ctrl+R, Ctrl+W, ...) stay the browser's.
    if (state().window == nullptr || event->ctrlKey || event->metaKey) return EM_FALSE;
    const Key key = web::keyOfCode(event->code);
    // A held key repeats its down event, as on the desktop.
    const EventKind kind =
        eventType == EMSCRIPTEN_EVENT_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp;
    state().events.post({.kind = kind, .key = key, .modifiers = modifiersOf(*event)});
    // True keeps the page from its own use of the key (scrolling, reload).
    return web::isGameKey(key) || (event->altKey && key == Key::Enter);
}

// The pointer in the canvas's own pixels, whatever its shown size.
EM_BOOL mouseEvent(int eventType, const EmscriptenMouseEvent* event, void*) {
    const WindowObject* window = state().window;
    if (window == nullptr) return EM_FALSE;
    double shownWidth = 0;
    double shownHeight = 0;
    emscripten_get_element_css_size(kCanvas, &shownWidth, &shownHeight);
    if (shownWidth <= 0 || shownHeight <= 0) return EM_FALSE;
    Event out;
    out.kind = eventType == EMSCRIPTEN_EVENT_MOUSEDOWN ? EventKind::MouseDown
               : eventType == EMSCRIPTEN_EVENT_MOUSEUP ? EventKind::MouseUp
                                                       : EventKind::MouseMove;
    // The DOM numbers the buttons left, middle, right.
    constexpr uint8_t kButtons[] = {0, 2, 1};
    if (out.kind != EventKind::MouseMove && (event->button < 0 || event->button > 2))
        return EM_FALSE;
    out.button = out.kind == EventKind::MouseMove ? 0 : kButtons[event->button];
    out.x = static_cast<int32_t>(event->targetX * window->client.width / shownWidth);
    out.y = static_cast<int32_t>(event->targetY * window->client.height / shownHeight);
    state().events.post(out);
    return EM_FALSE;
}

void listen() {
    State& s = state();
    if (s.listening) return;
    s.listening = true;
    const char* const page = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(page, nullptr, EM_TRUE, keyEvent);
    emscripten_set_keyup_callback(page, nullptr, EM_TRUE, keyEvent);
    emscripten_set_mousemove_callback(kCanvas, nullptr, EM_FALSE, mouseEvent);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, mouseEvent);
    emscripten_set_mouseup_callback(kCanvas, nullptr, EM_FALSE, mouseEvent);
    kuv_web_watch_screen(screenChanged);
}

// The pads' key changes, one per call, read again once all were taken.
bool nextPadEvent(Event& event) {
    State& s = state();
    if (s.padDelivered == s.padChanges.count()) {
        s.padChanges = {};
        s.padDelivered = 0;
        s.gamepads.poll(s.padChanges);
    }
    if (s.padDelivered == s.padChanges.count()) return false;
    const GamepadKeys::Change& change = s.padChanges[s.padDelivered++];
    event = {.kind = change.down ? EventKind::KeyDown : EventKind::KeyUp,
             .key = change.key,
             .controller = true};
    return true;
}

// RGBA bytes as the canvas takes them from the seam's blue | green << 8 |
// red << 16: red and blue change places, the top byte is opaque.
uint32_t canvasWord(uint32_t pixel) {
    return 0xFF000000u | (pixel & 0x0000FF00u) | (pixel & 0xFFu) << 16 | (pixel >> 16 & 0xFFu);
}

} // namespace

// ---- Events ----------------------------------------------------------------

bool pollEvent(Event& event) {
    State& s = state();
    if (s.window == nullptr) return false;
    // The keyboard's and the pointer's events first, the pads when nothing
    // else waits.
    return s.events.take(event) || nextPadEvent(event);
}

// ---- Window ----------------------------------------------------------------

Window openWindow(const WindowSpec& spec) {
    State& s = state();
    if (s.window != nullptr || spec.clientWidth <= 0 || spec.clientHeight <= 0) {
        s.error = s.window != nullptr ? "the page has one canvas" : "no size for the canvas";
        return nullptr;
    }
    s.error = "";
    auto* window = new WindowObject;
    window->client = {spec.clientWidth, spec.clientHeight};
    const size_t pixels = static_cast<size_t>(spec.clientWidth) * spec.clientHeight;
    window->picture = std::make_unique<uint32_t[]>(pixels);
    window->rgba = std::make_unique<uint32_t[]>(pixels);
    s.window = window;
    s.events.clear();
    return window;
}

const char* windowError() {
    return state().error;
}

// The page lays its canvas out itself, at the largest whole scale that fits
// the element around it: there is no monitor to place a window on.
ScreenRoom screenRoom(Window) {
    return {};
}

// A canvas has no place of its own; only its picture's size can change.
void placeWindow(Window window, int32_t, int32_t, Size client) {
    if (window == nullptr || window->presented || client.width <= 0 || client.height <= 0) return;
    window->client = client;
    const size_t pixels = static_cast<size_t>(client.width) * client.height;
    window->picture = std::make_unique<uint32_t[]>(pixels);
    window->rgba = std::make_unique<uint32_t[]>(pixels);
}

void showWindow(Window window) {
    if (window == nullptr) return;
    listen();
    fitCanvas();
}

bool setFullscreen(Window window, bool fullscreen) {
    return window != nullptr && kuv_web_set_fullscreen(fullscreen ? 1 : 0) != 0;
}

Size clientSize(Window window) {
    return window != nullptr ? window->client : Size{};
}

void closeWindow(Window window) {
    if (window == nullptr) return;
    State& s = state();
    if (s.window == window) {
        s.window = nullptr;
        s.events.clear();
    }
    delete window;
}

// The picture is kept as it comes (a plain copy, which emscripten's memcpy
// hands to the browser's own), and turned into the canvas's RGBA once per
// animation frame (showPicture) or when a script asks for it: a script that
// runs many frames at once converts only the last. The canvas has the
// picture's own size and the page scales it; a picture of another size
// than the window's is not the engine's way and is left out.
void present(Window window, const Image& image, const Rect&, bool) {
    if (window == nullptr || image.pixels == nullptr || image.width != window->client.width ||
        image.height != window->client.height)
        return;
    const auto width = static_cast<size_t>(image.width);
    uint32_t* to = window->picture.get();
    if (image.pitch == image.width) {
        std::memcpy(to, image.pixels, width * image.height * sizeof(uint32_t));
    } else {
        for (int32_t y = 0; y < image.height; ++y)
            std::memcpy(to + y * width, image.pixels + static_cast<size_t>(y) * image.pitch,
                        width * sizeof(uint32_t));
    }
    window->presented = true;
    window->converted = false;
    window->shown = false;
}

// ---- Time ------------------------------------------------------------------

uint32_t timeMicros() {
    const auto milliseconds = static_cast<uint64_t>(emscripten_get_now());
    return static_cast<uint32_t>(milliseconds * 1000u);
}

// A page cannot wait: the animation frames pace the loop instead.
void sleepMicros(uint32_t) {}

// The page's clock (performance.now), which browsers coarsen to some 0.1 ms
// or more against timing attacks.
uint64_t preciseMicros() {
    return static_cast<uint64_t>(emscripten_get_now() * 1000.0);
}

// No finer wait either: the browser's animation frames are the page's
// only pacing, so a rate the program would set by sleeping does not apply.
void sleepPreciseMicros(uint32_t) {}

void setPadKeys(const PadKeys& keys) {
    state().gamepads.setKeys(keys);
}

// ---- Audio -----------------------------------------------------------------

const char* audioError() {
    return "the browser gives the page no audio output";
}

AudioStream openAudio(Window, uint32_t sampleRate) {
    const int32_t id = kuv_web_audio_open(sampleRate);
    return id > 0 ? new AudioStreamObject{id} : nullptr;
}

bool queueAudio(AudioStream stream, const int16_t* samples, uint32_t count) {
    return stream != nullptr && kuv_web_audio_queue(stream->id, samples, count) != 0;
}

uint32_t queuedAudio(AudioStream stream) {
    return stream != nullptr ? kuv_web_audio_queued(stream->id) : 0;
}

void playAudio(AudioStream stream, bool play) {
    if (stream != nullptr) kuv_web_audio_play(stream->id, play ? 1 : 0);
}

void closeAudio(AudioStream stream) {
    if (stream == nullptr) return;
    kuv_web_audio_close(stream->id);
    delete stream;
}

// ---- Process ---------------------------------------------------------------

// The page names the program it starts (the module's thisProgram, as
// emscripten gives argv[0]); the name without its folder.
const char* programName() {
    static const char* const name = kuv_web_program_name();
    return name;
}

// ---- The web entry's side ----------------------------------------------------

namespace web {

void showPicture() {
    WindowObject* window = state().window;
    if (window == nullptr || !window->presented || window->shown) return;
    window->shown = true;
    int32_t width = 0;
    int32_t height = 0;
    kuv_web_present(pictureRgba(width, height), width, height);
}

const uint8_t* pictureRgba(int32_t& width, int32_t& height) {
    WindowObject* window = state().window;
    if (window == nullptr || !window->presented) return nullptr;
    width = window->client.width;
    height = window->client.height;
    if (!window->converted) {
        const size_t count = static_cast<size_t>(width) * height;
        const uint32_t* from = window->picture.get();
        uint32_t* to = window->rgba.get();
        for (size_t i = 0; i < count; ++i)
            to[i] = canvasWord(from[i]);
        window->converted = true;
    }
    return reinterpret_cast<const uint8_t*>(window->rgba.get());
}

void postKey(const char* code, bool down) {
    if (state().window == nullptr) return;
    state().events.post(
        {.kind = down ? EventKind::KeyDown : EventKind::KeyUp, .key = keyOfCode(code)});
}

void persistFiles() {
    kuv_web_persist();
}

} // namespace web
} // namespace platform
