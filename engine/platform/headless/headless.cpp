#include "engine/platform/headless/headless.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/platform/backend.h"

// The scripted back end: windows exist only in memory, with a frame like a
// desktop window's so that client-area fitting has something to fit; the
// queue is fed from the script; the clock is virtual or real.

struct platform::WindowObject {
    WindowProc procedure = nullptr;
    bool destroyed = false;
    Rect outer;                   // screen coordinates
    bool fullscreen = false;      // frame-less, over the whole desktop
    Rect windowed;                // the outer rectangle to go back to
    std::vector<uint32_t> client; // top row first
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
};

// A device that plays on the clock: while playing it takes blocks of
// `block` samples from the queue at `rate` samples per second of the clock
// (virtual or real), and counts the silence it plays whenever a block finds
// the queue short.
struct platform::AudioDeviceObject {
    WaveFormat format;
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

// The frame the window manager would draw around the client area.
constexpr int32_t kFrameLeft = 8;
constexpr int32_t kFrameRight = 8;
constexpr int32_t kFrameTop = 31;
constexpr int32_t kFrameBottom = 8;

struct ScriptedMessage {
    uint32_t beforeTick;
    MessageKind kind;
    uintptr_t wParam;
    intptr_t lParam;
};

struct State {
    // In the order posted until the loop first looks at it, then sorted by
    // tick once; messages for the same tick keep the order they were posted
    // in. One sort, not one insertion per message: a script of many
    // thousand presses in falling order costs no more than a rising one.
    std::vector<ScriptedMessage> script;
    bool scriptSorted = true;
    size_t nextScripted = 0;
    uint32_t passes = 0;
    bool closeScheduled = false;
    uint32_t closeAfter = 0;
    bool virtualClock = true;
    uint32_t virtualMs = 0;
    headless::SleepStats sleeps{};
    std::vector<uint32_t> presented;
    int32_t presentedWidth = 0;
    int32_t presentedHeight = 0;
    uint32_t presents = 0;
    bool audioAvailable = true;
    bool audioRefuses = false;
    int32_t openAudioDevices = 0;
    bool customConsumption = false; // else the device's own rate
    uint32_t consumptionRate = 0;
    uint32_t consumptionBlock = 512;
    std::vector<int16_t> capturedAudio;
    uint64_t underrunSamples = 0;
    uint32_t underruns = 0;
    uint32_t audioPushes = 0;
    bool windowCreationFails = false;
    WindowObject* mainWindow = nullptr;
    const char* windowError = "";
};

State& state() {
    static State s;
    return s;
}

const std::chrono::steady_clock::time_point& realEpoch() {
    static const auto epoch = std::chrono::steady_clock::now();
    return epoch;
}

void resizeClient(WindowObject* window) {
    const Rect& r = window->outer;
    const bool framed = !window->fullscreen;
    window->clientWidth = std::max(0, r.right - r.left - (framed ? kFrameLeft + kFrameRight : 0));
    window->clientHeight = std::max(0, r.bottom - r.top - (framed ? kFrameTop + kFrameBottom : 0));
    window->client.assign(static_cast<size_t>(window->clientWidth) * window->clientHeight, 0);
}

// Plays the blocks that fell due since the last look.
void consumeAudio(AudioDeviceObject* device) {
    if (!device->playing) return;
    State& s = state();
    const uint64_t elapsedMs =
        device->playedMs + static_cast<uint32_t>(getTimeMs() - device->spanStart);
    const uint64_t due = elapsedMs * device->rate / 1000 / device->block;
    for (; device->blocksTaken < due; ++device->blocksTaken) {
        const uint64_t waiting = device->queued - device->consumed;
        const uint64_t taken = std::min<uint64_t>(waiting, device->block);
        device->consumed += taken;
        if (taken < device->block) {
            s.underrunSamples += device->block - taken;
            ++s.underruns;
        }
    }
}

void schedule(uint32_t beforeTick, MessageKind kind, uintptr_t wParam, intptr_t lParam) {
    State& s = state();
    if (!s.script.empty() && s.script.back().beforeTick > beforeTick) s.scriptSorted = false;
    s.script.push_back({beforeTick, kind, wParam, lParam});
}

void sortScript(State& s) {
    if (s.scriptSorted) return;
    // Only what has not been handed out yet: a message posted during the run
    // for a tick already passed is due at once.
    std::stable_sort(s.script.begin() + static_cast<std::ptrdiff_t>(s.nextScripted), s.script.end(),
                     [](const ScriptedMessage& a, const ScriptedMessage& b) {
                         return a.beforeTick < b.beforeTick;
                     });
    s.scriptSorted = true;
}

} // namespace

// ---- Back-end hooks ------------------------------------------------------

PixelTarget backend::windowPixels(WindowObject* window) {
    if (window == nullptr || window->destroyed || window->client.empty()) return {};
    return {window->client.data(), window->clientWidth, window->clientHeight, window->clientWidth};
}

void backend::imageBlitted(WindowObject* window, const void* bits, const BitmapInfo& info) {
    if (window == nullptr || window->destroyed) return;
    State& s = state();
    const int32_t height = info.height < 0 ? -info.height : info.height;
    const size_t count = static_cast<size_t>(info.width) * height;
    const auto* words = static_cast<const uint32_t*>(bits);
    s.presented.assign(words, words + count); // reuses its storage from the second frame on
    s.presentedWidth = info.width;
    s.presentedHeight = height;
    ++s.presents;
}

void backend::windowDrawn(WindowObject*) {}

WindowProc backend::procedureOf(WindowObject* window) {
    return window != nullptr && !window->destroyed ? window->procedure : nullptr;
}

// ---- Windows ---------------------------------------------------------------

Window createWindow(const char* className, const char*, int32_t x, int32_t y, int32_t width,
                    int32_t height) {
    const WindowProc procedure = shared::findWindowClass(className);
    if (procedure == nullptr || state().windowCreationFails) {
        state().windowError = procedure == nullptr ? "no such window class" : "the script refuses";
        return nullptr;
    }
    state().windowError = "";
    auto* window = new WindowObject;
    window->procedure = procedure;
    window->outer = {x, y, x + width, y + height};
    resizeClient(window);
    state().mainWindow = window;
    return window;
}

const char* windowCreationError() {
    return state().windowError;
}

void moveWindow(Window window, int32_t x, int32_t y, int32_t width, int32_t height, bool) {
    if (window == nullptr || window->destroyed) return;
    window->outer = {x, y, x + width, y + height};
    resizeClient(window);
}

bool setFullscreen(Window window, bool fullscreen) {
    if (window == nullptr || window->destroyed) return false;
    if (window->fullscreen == fullscreen) return true;
    if (fullscreen) window->windowed = window->outer;
    window->fullscreen = fullscreen;
    window->outer = fullscreen ? Rect{0, 0, headless::kDesktopWidth, headless::kDesktopHeight}
                               : window->windowed;
    resizeClient(window);
    return true;
}

void showWindow(Window, int32_t) {}
void updateWindow(Window) {}
void showCursor(bool) {}
void setArrowCursor() {}

bool getClientRect(Window window, Rect& rect) {
    if (window == nullptr || window->destroyed) return false;
    rect = {0, 0, window->clientWidth, window->clientHeight};
    return true;
}

bool getWindowRect(Window window, Rect& rect) {
    if (window == nullptr || window->destroyed) return false;
    rect = window->outer;
    return true;
}

void destroyWindow(Window window) {
    if (window == nullptr || window->destroyed) return;
    window->destroyed = true; // a second destroy from inside the procedure does nothing
    window->procedure(window, MessageKind::Destroy, 0, 0);
    window->client.clear();
}

void releaseWindow(Window window) {
    if (window == nullptr) return;
    destroyWindow(window);
    if (state().mainWindow == window) state().mainWindow = nullptr;
    shared::forgetWindow(window);
    delete window;
}

// ---- Messages ---------------------------------------------------------------

bool peekMessage(Message& message) {
    State& s = state();
    const uint32_t pass = ++s.passes;
    if (s.closeScheduled && pass == s.closeAfter + 1 && s.mainWindow != nullptr)
        destroyWindow(s.mainWindow);
    // Due messages move into the queue while it has room; the rest wait in
    // the script for a later pass instead of being dropped.
    sortScript(s);
    for (; s.nextScripted < s.script.size() && s.script[s.nextScripted].beforeTick <= pass;
         ++s.nextScripted) {
        const ScriptedMessage& m = s.script[s.nextScripted];
        if (!shared::postInput({s.mainWindow, m.kind, m.wParam, m.lParam})) break;
    }
    return shared::takePosted(message) || shared::takeMouseMove(message);
}

// ---- Time ------------------------------------------------------------------

uint32_t getTimeMs() {
    State& s = state();
    if (s.virtualClock) return s.virtualMs;
    const auto elapsed = std::chrono::steady_clock::now() - realEpoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void sleepMs(uint32_t milliseconds) {
    State& s = state();
    ++s.sleeps.calls;
    s.sleeps.lastMs = milliseconds;
    s.sleeps.totalMs += milliseconds;
    if (s.virtualClock)
        s.virtualMs += milliseconds;
    else if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// ---- Audio -----------------------------------------------------------------

AudioDevice createAudioDevice(const WaveFormat& format) {
    State& s = state();
    if (!s.audioAvailable) return nullptr;
    ++s.openAudioDevices;
    auto* device = new AudioDeviceObject{};
    device->format = format;
    device->rate = s.customConsumption ? s.consumptionRate : format.samplesPerSecond;
    device->block = std::max<uint32_t>(1, s.consumptionBlock);
    return device;
}

bool queueAudio(AudioDevice device, const int16_t* samples, uint32_t count) {
    State& s = state();
    if (device == nullptr || s.audioRefuses) return false;
    consumeAudio(device);
    s.capturedAudio.insert(s.capturedAudio.end(), samples, samples + count);
    device->queued += count;
    ++s.audioPushes;
    return true;
}

uint32_t queuedAudioSamples(AudioDevice device) {
    if (device == nullptr) return 0;
    consumeAudio(device);
    return static_cast<uint32_t>(device->queued - device->consumed);
}

void playAudio(AudioDevice device, bool play) {
    if (device == nullptr || device->playing == play) return;
    consumeAudio(device);
    if (play)
        device->spanStart = getTimeMs();
    else
        device->playedMs += static_cast<uint32_t>(getTimeMs() - device->spanStart);
    device->playing = play;
}

bool setCooperativeLevel(AudioDevice device, Window) {
    return device != nullptr;
}

void releaseAudioDevice(AudioDevice device) {
    if (device == nullptr) return;
    --state().openAudioDevices;
    delete device;
}

// ---- Script ----------------------------------------------------------------

namespace headless {

void resetScript() {
    State& s = state();
    WindowObject* window = s.mainWindow;
    s = State{};
    s.mainWindow = window;
    shared::resetQueue();
}

void postKeyDown(uint32_t beforeTick, uint32_t virtualKey) {
    schedule(beforeTick, MessageKind::KeyDown, virtualKey, 0);
}
void postKeyUp(uint32_t beforeTick, uint32_t virtualKey) {
    schedule(beforeTick, MessageKind::KeyUp, virtualKey, 0);
}
void postSysKeyDown(uint32_t beforeTick, uint32_t virtualKey) {
    schedule(beforeTick, MessageKind::SysKeyDown, virtualKey, 0);
}
void postSysKeyUp(uint32_t beforeTick, uint32_t virtualKey) {
    schedule(beforeTick, MessageKind::SysKeyUp, virtualKey, 0);
}
void postPaint(uint32_t beforeTick) {
    schedule(beforeTick, MessageKind::Paint, 0, 0);
}
void postMouseMove(uint32_t beforeTick, int32_t x, int32_t y) {
    schedule(beforeTick, MessageKind::MouseMove, 0, packPoint(x, y));
}
void postLeftButtonDown(uint32_t beforeTick, int32_t x, int32_t y) {
    schedule(beforeTick, MessageKind::LeftButtonDown, 1, packPoint(x, y));
}
void postLeftButtonUp(uint32_t beforeTick, int32_t x, int32_t y) {
    schedule(beforeTick, MessageKind::LeftButtonUp, 0, packPoint(x, y));
}

void closeWindowAfter(uint32_t tick) {
    state().closeScheduled = true;
    state().closeAfter = tick;
}

void useVirtualClock(uint32_t startMs) {
    state().virtualClock = true;
    state().virtualMs = startMs;
}
void useRealClock() {
    realEpoch();
    state().virtualClock = false;
}
void advanceClock(uint32_t milliseconds) {
    if (state().virtualClock) state().virtualMs += milliseconds;
}
uint32_t clockMs() {
    return getTimeMs();
}

SleepStats sleepStats() {
    return state().sleeps;
}

PresentedImage lastPresented() {
    const State& s = state();
    if (s.presents == 0) return {nullptr, 0, 0};
    return {s.presented.data(), s.presentedWidth, s.presentedHeight};
}

uint32_t presentCount() {
    return state().presents;
}

const uint32_t* windowPixels() {
    const WindowObject* window = state().mainWindow;
    return window != nullptr && !window->client.empty() ? window->client.data() : nullptr;
}

uint32_t passCount() {
    return state().passes;
}
void setAudioAvailable(bool available) {
    state().audioAvailable = available;
}
bool audioDeviceOpen() {
    return state().openAudioDevices > 0;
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
