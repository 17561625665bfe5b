#include "engine/platform/headless/headless.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/platform/event_queue.h"
#include "engine/platform/gamepad_keys.h"

// The scripted back end: windows exist only as their state, events come
// from the script through the shared queue, a presented picture is copied
// and kept, and the clock is virtual or real.

struct platform::WindowObject {
    WindowSpec spec;
    bool shown = false;
    bool fullscreen = false;
    bool pointerHidden = false;
    Size client;   // now
    Size windowed; // the client area to go back to from full screen
};

// A device that plays on the clock: while playing it takes blocks of
// `block` samples from the queue at `rate` samples per second of the clock
// (virtual or real), and counts the silence it plays whenever a block finds
// the queue short.
struct platform::AudioStreamObject {
    uint32_t rate = 0;
    uint32_t block = 0;
    bool playing = false;
    uint64_t playedMs = 0;  // playing time of earlier spans
    uint32_t spanStart = 0; // clock reading when the current span began
    uint64_t blocksTaken = 0;
    uint64_t queued = 0;   // samples pushed
    uint64_t consumed = 0; // samples played from the queue
};

namespace platform {
namespace {

// What a yield costs on the virtual clock: a wait that yields until a moment
// gets there.
constexpr uint64_t kVirtualYieldMicros = 1;

struct ScriptedEvent {
    uint32_t beforeTick;
    Event event;
    // A controller's button instead: it becomes the key events of the key
    // it stands for when it is due, as a back end's pad does.
    bool pad = false;
    PadButton button = PadButton::A;
};

struct State {
    // In the order posted until the loop first looks at it, then sorted by
    // tick once; events for the same tick keep the order they were posted
    // in. One sort, not one insertion per event: a script of many thousand
    // presses in falling order costs no more than a rising one.
    std::vector<ScriptedEvent> script;
    bool scriptSorted = true;
    size_t nextScripted = 0;
    uint32_t passes = 0;
    // A pass goes on while its looks find events and nothing is presented.
    bool passOpen = false;
    bool closeScheduled = false;
    uint32_t closeAfter = 0;
    bool virtualClock = true;
    uint64_t virtualMicros = 0;
    headless::SleepStats sleeps{};
    std::vector<uint32_t> presented;
    headless::PresentedImage presentedImage{};
    uint32_t presents = 0;
    bool audioAvailable = true;
    bool audioRefuses = false;
    int32_t openStreams = 0;
    bool customConsumption = false; // else the stream's own rate
    uint32_t consumptionRate = 0;
    uint32_t consumptionBlock = 512;
    std::vector<int16_t> capturedAudio;
    uint64_t underrunSamples = 0;
    uint32_t underruns = 0;
    uint32_t audioPushes = 0;
    bool windowCreationFails = false;
    ScreenRoom screenRoom;
    bool fullscreenAvailable = true;
    WindowObject* mainWindow = nullptr;
    const char* windowError = "";
    GamepadKeys pads;
    PadKeys padKeys = kDefaultPadKeys;
};

State& state() {
    static State s;
    return s;
}

EventQueue& queue() {
    static EventQueue q;
    return q;
}

const std::chrono::steady_clock::time_point& realEpoch() {
    static const auto epoch = std::chrono::steady_clock::now();
    return epoch;
}

uint64_t nowMicros() {
    const State& s = state();
    if (s.virtualClock) return s.virtualMicros;
    const auto elapsed = std::chrono::steady_clock::now() - realEpoch();
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

// The millisecond timer wraps in 32 bits like the system's.
uint32_t nowMs() {
    return static_cast<uint32_t>(nowMicros() / 1000u);
}

// Plays the blocks that fell due since the last look.
void consumeAudio(AudioStreamObject* stream) {
    if (!stream->playing) return;
    State& s = state();
    const uint64_t elapsedMs =
        stream->playedMs + static_cast<uint32_t>(nowMs() - stream->spanStart);
    const uint64_t due = elapsedMs * stream->rate / 1000 / stream->block;
    for (; stream->blocksTaken < due; ++stream->blocksTaken) {
        const uint64_t waiting = stream->queued - stream->consumed;
        const uint64_t taken = std::min<uint64_t>(waiting, stream->block);
        stream->consumed += taken;
        if (taken < stream->block) {
            s.underrunSamples += stream->block - taken;
            ++s.underruns;
        }
    }
}

void schedule(const ScriptedEvent& scripted) {
    State& s = state();
    if (!s.script.empty() && s.script.back().beforeTick > scripted.beforeTick)
        s.scriptSorted = false;
    s.script.push_back(scripted);
}
void schedule(uint32_t beforeTick, const Event& event) {
    schedule({beforeTick, event});
}

// A due event into the queue; false when the queue is full. A pad's button
// posts the key changes it makes, all or none.
bool post(State& s, const ScriptedEvent& scripted) {
    if (!scripted.pad) return queue().post(scripted.event);
    GamepadKeys::Changes changes;
    GamepadKeys trial = s.pads;
    trial.button(0, scripted.button, scripted.event.kind == EventKind::KeyDown, changes);
    if (queue().room() < changes.count()) return false;
    s.pads = trial;
    for (const GamepadKeys::Change& change : changes) {
        Event event;
        event.kind = change.down ? EventKind::KeyDown : EventKind::KeyUp;
        event.key = change.key;
        event.controller = true;
        queue().post(event);
    }
    return true;
}

void sortScript(State& s) {
    if (s.scriptSorted) return;
    // Only what has not been handed out yet: an event posted during the run
    // for a tick already passed is due at once.
    std::stable_sort(
        s.script.begin() + static_cast<std::ptrdiff_t>(s.nextScripted), s.script.end(),
        [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.beforeTick < b.beforeTick; });
    s.scriptSorted = true;
}

Event keyEvent(EventKind kind, Key key, uint8_t modifiers) {
    Event event;
    event.kind = kind;
    event.key = key;
    event.modifiers = modifiers;
    return event;
}

Event mouseEvent(EventKind kind, int32_t x, int32_t y, uint8_t button) {
    Event event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.button = button;
    return event;
}

} // namespace

// ---- Events ----------------------------------------------------------------

bool pollEvent(Event& event) {
    State& s = state();
    if (!s.passOpen) ++s.passes;
    const uint32_t pass = s.passes;
    // Due events move into the queue while it has room; the rest wait in
    // the script for a later pass instead of being dropped.
    sortScript(s);
    for (; s.nextScripted < s.script.size() && s.script[s.nextScripted].beforeTick <= pass;
         ++s.nextScripted)
        if (!post(s, s.script[s.nextScripted])) break;
    // The user's close goes ahead of whatever else is waiting; what is left
    // goes with the window.
    if (s.closeScheduled && pass == s.closeAfter + 1 && s.mainWindow != nullptr) {
        event = Event{};
        event.kind = EventKind::Close;
        s.passOpen = false; // the loop ends; a later one starts a pass of its own
        return true;
    }
    s.passOpen = queue().take(event);
    return s.passOpen;
}

// ---- Window ----------------------------------------------------------------

Window openWindow(const WindowSpec& spec) {
    State& s = state();
    if (s.windowCreationFails) {
        s.windowError = "the script refuses";
        return nullptr;
    }
    s.windowError = "";
    auto* window = new WindowObject;
    window->spec = spec;
    window->client = {spec.clientWidth, spec.clientHeight};
    s.mainWindow = window;
    s.passOpen = false;
    return window;
}

const char* windowError() {
    return state().windowError;
}

ScreenRoom screenRoom(Window window) {
    return window != nullptr ? state().screenRoom : ScreenRoom{};
}

void placeWindow(Window window, int32_t x, int32_t y, Size client) {
    if (window == nullptr || window->shown) return;
    window->spec.x = x;
    window->spec.y = y;
    window->spec.clientWidth = client.width;
    window->spec.clientHeight = client.height;
    window->client = client;
}

void showWindow(Window window) {
    if (window != nullptr) window->shown = true;
}

bool setFullscreen(Window window, bool fullscreen) {
    if (window == nullptr) return false;
    if (window->fullscreen == fullscreen) return true;
    if (fullscreen && !state().fullscreenAvailable) return false;
    if (fullscreen) window->windowed = window->client;
    window->fullscreen = fullscreen;
    window->pointerHidden = fullscreen;
    window->client =
        fullscreen ? Size{headless::kDesktopWidth, headless::kDesktopHeight} : window->windowed;
    return true;
}

Size clientSize(Window window) {
    return window != nullptr ? window->client : Size{};
}

void closeWindow(Window window) {
    if (window == nullptr) return;
    State& s = state();
    if (s.mainWindow == window) {
        s.mainWindow = nullptr;
        queue().clear(); // nothing waiting can reach a later window
    }
    delete window;
}

void present(Window window, const Image& image, const Rect& destination, bool letterbox) {
    state().passOpen = false; // a frame has ended: the next look starts a pass
    if (window == nullptr || image.pixels == nullptr || image.width <= 0 || image.height <= 0)
        return;
    State& s = state();
    // Reuses its storage from the second frame on.
    s.presented.resize(static_cast<size_t>(image.width) * image.height);
    for (int32_t y = 0; y < image.height; ++y)
        std::copy_n(image.pixels + static_cast<size_t>(y) * image.pitch, image.width,
                    s.presented.begin() + static_cast<std::ptrdiff_t>(y) * image.width);
    s.presentedImage = {s.presented.data(), image.width, image.height,
                        destination,        letterbox,   window->client};
    ++s.presents;
}

// ---- Time ------------------------------------------------------------------

uint32_t timeMicros() {
    return nowMs() * 1000u;
}

void sleepMicros(uint32_t micros) {
    const uint32_t milliseconds = micros / 1000u;
    State& s = state();
    ++s.sleeps.calls;
    s.sleeps.lastMs = milliseconds;
    s.sleeps.totalMs += milliseconds;
    if (s.virtualClock)
        s.virtualMicros += uint64_t{milliseconds} * 1000u;
    else if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

uint64_t preciseMicros() {
    return nowMicros();
}

void sleepPreciseMicros(uint32_t micros) {
    State& s = state();
    ++s.sleeps.preciseCalls;
    s.sleeps.preciseTotalMicros += micros;
    if (s.virtualClock)
        s.virtualMicros += micros != 0 ? micros : kVirtualYieldMicros;
    else if (micros == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::microseconds(micros));
}

// ---- Audio -----------------------------------------------------------------

const char* audioError() {
    return "the script gives no audio device";
}

void setPadKeys(const PadKeys& keys) {
    State& s = state();
    s.padKeys = keys;
    s.pads.setKeys(keys);
}

AudioStream openAudio(Window, uint32_t sampleRate) {
    State& s = state();
    if (!s.audioAvailable) return nullptr;
    ++s.openStreams;
    auto* stream = new AudioStreamObject{};
    stream->rate = s.customConsumption ? s.consumptionRate : sampleRate;
    stream->block = std::max<uint32_t>(1, s.consumptionBlock);
    return stream;
}

bool queueAudio(AudioStream stream, const int16_t* samples, uint32_t count) {
    State& s = state();
    if (stream == nullptr || s.audioRefuses) return false;
    consumeAudio(stream);
    s.capturedAudio.insert(s.capturedAudio.end(), samples, samples + count);
    stream->queued += count;
    ++s.audioPushes;
    return true;
}

uint32_t queuedAudio(AudioStream stream) {
    if (stream == nullptr) return 0;
    consumeAudio(stream);
    return static_cast<uint32_t>(stream->queued - stream->consumed);
}

void playAudio(AudioStream stream, bool play) {
    if (stream == nullptr || stream->playing == play) return;
    consumeAudio(stream);
    if (play)
        stream->spanStart = nowMs();
    else
        stream->playedMs += static_cast<uint32_t>(nowMs() - stream->spanStart);
    stream->playing = play;
}

void closeAudio(AudioStream stream) {
    if (stream == nullptr) return;
    --state().openStreams;
    delete stream;
}

// ---- Script ----------------------------------------------------------------

namespace headless {

void resetScript() {
    State& s = state();
    WindowObject* window = s.mainWindow;
    s = State{};
    s.mainWindow = window;
    queue().clear();
}

void postKeyDown(uint32_t beforeTick, Key key, uint8_t modifiers) {
    schedule(beforeTick, keyEvent(EventKind::KeyDown, key, modifiers));
}
void postKeyUp(uint32_t beforeTick, Key key, uint8_t modifiers) {
    schedule(beforeTick, keyEvent(EventKind::KeyUp, key, modifiers));
}
void postPadButton(uint32_t beforeTick, PadButton button, bool down) {
    ScriptedEvent scripted{beforeTick,
                           keyEvent(down ? EventKind::KeyDown : EventKind::KeyUp, Key::Unknown, 0)};
    scripted.pad = true;
    scripted.button = button;
    schedule(scripted);
}
PadKeys padKeys() {
    return state().padKeys;
}
void postExpose(uint32_t beforeTick) {
    Event event;
    event.kind = EventKind::Expose;
    schedule(beforeTick, event);
}
void postMouseMove(uint32_t beforeTick, int32_t x, int32_t y) {
    schedule(beforeTick, mouseEvent(EventKind::MouseMove, x, y, 0));
}
void postMouseDown(uint32_t beforeTick, int32_t x, int32_t y, uint8_t button) {
    schedule(beforeTick, mouseEvent(EventKind::MouseDown, x, y, button));
}
void postMouseUp(uint32_t beforeTick, int32_t x, int32_t y, uint8_t button) {
    schedule(beforeTick, mouseEvent(EventKind::MouseUp, x, y, button));
}

void closeWindowAfter(uint32_t tick) {
    state().closeScheduled = true;
    state().closeAfter = tick;
}

void resizeWindow(int32_t clientWidth, int32_t clientHeight) {
    WindowObject* window = state().mainWindow;
    if (window == nullptr) return;
    window->client = {std::max(0, clientWidth), std::max(0, clientHeight)};
    Event event;
    event.kind = EventKind::Resize;
    event.width = window->client.width;
    event.height = window->client.height;
    queue().post(event);
}

void setScreenRoom(const ScreenRoom& room) {
    state().screenRoom = room;
}

void setFullscreenAvailable(bool available) {
    state().fullscreenAvailable = available;
}

WindowState mainWindow() {
    const WindowObject* window = state().mainWindow;
    if (window == nullptr) return {false, false, false, false, "", 0, 0, {}};
    return {true,
            window->shown,
            window->fullscreen,
            window->pointerHidden,
            window->spec.title,
            window->spec.x,
            window->spec.y,
            window->client};
}

void useVirtualClock(uint32_t startMs) {
    state().virtualClock = true;
    state().virtualMicros = uint64_t{startMs} * 1000u;
}
void useRealClock() {
    realEpoch();
    state().virtualClock = false;
}
void advanceClock(uint32_t milliseconds) {
    advanceClockMicros(uint64_t{milliseconds} * 1000u);
}
void advanceClockMicros(uint64_t micros) {
    if (state().virtualClock) state().virtualMicros += micros;
}
uint32_t clockMs() {
    return nowMs();
}

SleepStats sleepStats() {
    return state().sleeps;
}

PresentedImage lastPresented() {
    const State& s = state();
    if (s.presents == 0) return {nullptr, 0, 0, {}, false, {}};
    return s.presentedImage;
}

uint32_t presentCount() {
    return state().presents;
}

uint32_t passCount() {
    return state().passes;
}
void setAudioAvailable(bool available) {
    state().audioAvailable = available;
}
bool audioDeviceOpen() {
    return state().openStreams > 0;
}
void setAudioRefuses(bool refuses) {
    state().audioRefuses = refuses;
}
void setAudioConsumption(uint32_t samplesPerSecond, uint32_t block) {
    state().customConsumption = true;
    state().consumptionRate = samplesPerSecond;
    state().consumptionBlock = block;
}
AudioStats audioStats() {
    const State& s = state();
    return {s.audioPushes, s.underruns, s.underrunSamples};
}
const std::vector<int16_t>& capturedAudio() {
    return state().capturedAudio;
}
void setWindowCreationFails(bool fails) {
    state().windowCreationFails = fails;
}

} // namespace headless
} // namespace platform
