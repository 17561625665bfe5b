// kuvpac in the browser: the emulator's program for the page. The page
// (app/web/) fetches the bundled PUCKMAN.PAC and starts this program with
// it in its working directory, which the browser keeps in IndexedDB (save
// states and the log survive a reload). main builds the emulator on the
// main window, the canvas, and hands the browser's animation frames one
// pass of the main loop each; the functions below are what the page's
// scripting interface, window.kuvpac, calls.
#include <emscripten/emscripten.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/game_engine.h"
#include "app/save_state.h"
#include "engine/entry.h"
#include "engine/platform/web/web.h"

namespace {

// The file the page's ROM sets are read from, in the working directory as
// on the desktop; states handed over by the page pass through a file
// outside it, which the browser does not keep.
constexpr const char* kArchive = "PUCKMAN.PAC";
constexpr const char* kScratchState = "/tmp/kuvpac-page.state";
// The log, switched on as on the desktop by the file being there; the page
// makes and removes it in the working directory, where the program's first
// line looks for it, so a change takes effect from the next visit.
constexpr const char* kLog = "log.kuvlog";

// The player's keys that write files: pause, the slot digits, F5 and F9
// each write a log line, and F5 the slot's state.
bool writesFiles(platform::Key key) {
    using platform::Key;
    return key == Key::P || key == Key::F5 || key == Key::F9 ||
           (key >= Key::Digit1 && key <= Key::Digit9) ||
           (key >= Key::Keypad1 && key <= Key::Keypad9);
}

// The emulator with the page's own needs: what its player's keys write goes
// through to the browser's storage at once, so a reload finds it.
class PageGameEngine : public GameEngine {
  public:
    using GameEngine::GameEngine;

    void keyEvent(platform::Key key, uint8_t modifiers, bool down) override {
        GameEngine::keyEvent(key, modifiers, down);
        if (down && writesFiles(key)) platform::web::persistFiles();
    }
};

GameOptions pageOptions() {
    GameOptions options;
    options.archivePath = kArchive;
    // The page's sound button mutes and unmutes the stream; the board's
    // sound is always rendered, so it is there the moment sound is on.
    options.sound = true;
    // The page's memory is fixed and small (32 MB): no rewind history.
    options.rewindMemory = 0;
    return options;
}

bool readWhole(const char* path, std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    bytes.clear();
    std::array<uint8_t, 4096> block;
    size_t n = 0;
    while ((n = std::fread(block.data(), 1, block.size(), file)) > 0)
        bytes.insert(bytes.end(), block.data(), block.data() + n);
    const bool read = std::ferror(file) == 0;
    std::fclose(file);
    return read;
}

bool writeWhole(const char* path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

// The program the page runs: the main loop on the canvas and what the
// page's scripting interface asks of it.
class PageProgram {
  public:
    bool start() {
        frames = 0;
        const GameOptions options = pageOptions();
        const bool begun = loop.begin(
            [&options](const EngineParams& params) { return new PageGameEngine(params, options); });
        // The main loop holds the emulator it made; the process-wide
        // pointer is the way to it.
        game = begun ? static_cast<PageGameEngine*>(gApplication) : nullptr;
        romFault.clear();
        if (game != nullptr && game->lastRomFault().fault != GameEngine::RomFault::None)
            romFault = game->describeRomFault();
        platform::web::persistFiles(); // the start-up's log lines
        return begun;
    }

    void pass() {
        if (loop.pass()) ++frames;
    }

    uint32_t frameCount() const { return frames; }
    const std::string& romSetFault() const { return romFault; }
    const std::string& lastRefusal() const { return refusal; }

    // The set is tried on an emulator of its own first: refused, the game
    // that runs goes on untouched; taken, the board starts on it from
    // power-on, as the desktop program does with a new archive.
    bool loadRomSet(const uint8_t* data, size_t size) {
        std::vector<uint8_t> running;
        const bool hadArchive = readWhole(kArchive, running);
        if (!writeWhole(kArchive, data, size)) {
            refusal = "the ROM set could not be written to the page's files";
            return false;
        }
        // The trial has the emulator's own picture but no window to show it
        // in, and no sound.
        GameOptions trial = pageOptions();
        trial.requireRomSet = true;
        trial.sound = false;
        platform::Window noWindow = nullptr;
        int32_t width = GameEngine::kFrameWidth;
        int32_t height = GameEngine::kFrameHeight;
        const EngineParams params{noWindow, width, height};
        std::string fault;
        {
            GameEngine candidate(params, trial);
            if (candidate.init() != 0) fault = candidate.describeRomFault();
        }
        if (!fault.empty()) {
            if (hadArchive) writeWhole(kArchive, running.data(), running.size());
            refusal = fault;
            return false;
        }
        loop.finish();
        game = nullptr;
        start();
        platform::web::showPicture();
        return true;
    }

    const uint8_t* saveState() {
        if (game == nullptr) {
            refusal = savestate::describe(savestate::Problem::NoMachine);
            return nullptr;
        }
        const savestate::Problem problem = game->saveStateFile(kScratchState);
        std::vector<uint8_t> bytes;
        if (problem != savestate::Problem::None || !readWhole(kScratchState, bytes) ||
            bytes.size() != state.size()) {
            refusal = savestate::describe(
                problem != savestate::Problem::None ? problem : savestate::Problem::Unreadable);
            return nullptr;
        }
        std::copy(bytes.begin(), bytes.end(), state.begin());
        platform::web::persistFiles();
        return state.data();
    }

    bool loadState(const uint8_t* data, size_t size) {
        if (game == nullptr) {
            refusal = savestate::describe(savestate::Problem::NoMachine);
            return false;
        }
        if (!writeWhole(kScratchState, data, size)) {
            refusal = savestate::describe(savestate::Problem::Unreadable);
            return false;
        }
        const savestate::Problem problem = game->loadStateFile(kScratchState);
        platform::web::persistFiles();
        if (problem != savestate::Problem::None) {
            refusal = std::string("the save state was refused: ") + savestate::describe(problem);
            return false;
        }
        platform::web::showPicture();
        return true;
    }

    // The log file's text, empty when there is none.
    const std::string& logText() {
        std::vector<uint8_t> bytes;
        log.assign(readWhole(kLog, bytes) ? std::string(bytes.begin(), bytes.end()) : "");
        return log;
    }

  private:
    MainLoop loop;
    PageGameEngine* game = nullptr;
    uint32_t frames = 0; // passes that ran a tick since the board's power-on
    std::string romFault;
    std::string refusal;
    std::string log;
    std::array<uint8_t, savestate::kFileSize> state{};
};

// The page's one program: the browser calls in from outside any frame.
PageProgram* program = nullptr;

void runPass(void*) {
    program->pass();
}

} // namespace

extern "C" {

// The page's scripting interface (kuvpac-page.js).

EMSCRIPTEN_KEEPALIVE void kuvpac_pause(int paused) {
    platform::web::setLoopPaused(paused != 0);
}

// n passes at once, without pacing, and the last picture shown.
EMSCRIPTEN_KEEPALIVE void kuvpac_step(int count) {
    for (int i = 0; i < count; ++i)
        program->pass();
    platform::web::showPicture();
}

EMSCRIPTEN_KEEPALIVE uint32_t kuvpac_frame_count() {
    return program->frameCount();
}

// The picture as RGBA bytes (240 x 320), black before the first frame.
EMSCRIPTEN_KEEPALIVE const uint8_t* kuvpac_pixels() {
    constexpr size_t kBytes = size_t{GameEngine::kFrameWidth} * GameEngine::kFrameHeight * 4;
    static const std::array<uint8_t, kBytes> black = [] {
        std::array<uint8_t, kBytes> opaque{};
        for (size_t i = 3; i < opaque.size(); i += 4)
            opaque[i] = 0xFF;
        return opaque;
    }();
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* picture = platform::web::pictureRgba(width, height);
    return picture != nullptr ? picture : black.data();
}

EMSCRIPTEN_KEEPALIVE void kuvpac_key(const char* code, int down) {
    platform::web::postKey(code, down != 0);
}

EMSCRIPTEN_KEEPALIVE const uint8_t* kuvpac_save_state() {
    return program->saveState();
}

EMSCRIPTEN_KEEPALIVE int kuvpac_load_state(const uint8_t* data, int size) {
    return program->loadState(data, static_cast<size_t>(size)) ? 0 : 1;
}

EMSCRIPTEN_KEEPALIVE int kuvpac_load_rom_set(const uint8_t* data, int size) {
    return program->loadRomSet(data, static_cast<size_t>(size)) ? 0 : 1;
}

// Why the loaded ROM set did not load, as the desktop program's line on
// stderr says; empty when it did.
EMSCRIPTEN_KEEPALIVE const char* kuvpac_rom_fault() {
    return program->romSetFault().c_str();
}

// Why the last refused request was refused.
EMSCRIPTEN_KEEPALIVE const char* kuvpac_last_refusal() {
    return program->lastRefusal().c_str();
}

// The log: whether it is kept, switching it on (an empty file) or off (no
// file), and its text.
EMSCRIPTEN_KEEPALIVE int kuvpac_log_kept() {
    std::FILE* file = std::fopen(kLog, "rb");
    if (file == nullptr) return 0;
    std::fclose(file);
    return 1;
}

EMSCRIPTEN_KEEPALIVE void kuvpac_keep_log(int keep) {
    if (keep != 0) {
        // Made if missing, left as it is if there.
        if (std::FILE* file = std::fopen(kLog, "ab"); file != nullptr) std::fclose(file);
    } else {
        std::remove(kLog);
    }
    platform::web::persistFiles();
}

EMSCRIPTEN_KEEPALIVE const char* kuvpac_log_text() {
    return program->logText().c_str();
}

} // extern "C"

int main() {
    static PageProgram page;
    program = &page;
    page.start();
    const bool paused = EM_ASM_INT({ return Module['kuvStartPaused'] ? 1 : 0; }) != 0;
    platform::web::runOnAnimationFrames(runPass, nullptr, paused);
    platform::web::showPicture();
    return 0;
}
