#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>

#include "app/frame_sound.h"
#include "app/game_options.h"
#include "app/save_state.h"
#include "app/sound_pacer.h"
#include "app/sound_recorder.h"
#include "engine/color.h"
#include "engine/engine.h"
#include "machine/pacman_machine.h"

// The emulator: one Pac-Man board driven by the kuv engine's frame loop. It
// reads the ROM set from the zip archive at start-up, then runs one video
// frame of the board per engine frame.
//
// The application state (the loaded board, its game type, the start-up and
// activation flags and the colour-index picture) lives here rather than in
// file-level globals: the process holds exactly one application object, and
// keeping the state with it lets tests build as many as they like.
class GameEngine : public Engine {
  public:
    static constexpr int32_t kFrameWidth = 240;
    static constexpr int32_t kFrameHeight = 320;
    static constexpr int32_t kPacmanSet = 2; // the only ROM set type this board runs

    explicit GameEngine(const EngineParams& params, const GameOptions& options = {});
    ~GameEngine() override;

    int32_t init() override;
    void release() override;
    void beginFrame() override {}
    void endFrame() override {}
    void preUpdate() override {}
    void update() override;
    void postUpdate() override {}
    // The player's own keys: P pauses and resumes, 1-9 pick the save-state
    // slot, F5 saves it and F9 loads it. Auto-repeats of a held key do
    // nothing, so holding P does not flicker between the two.
    void keyEvent(platform::Key key, bool down) override;

    int32_t GameEngineInit();
    void loadGame(int32_t type);
    bool loadGameROM(int32_t type);
    void setActive(bool active);
    bool UnzipFile(const char* member, uint8_t* buffer, int32_t size);

    void setPixel(int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue) {
        framebuffer[x + y * kFrameWidth] = Color(red, green, blue);
    }
    void mapInput();

    // While paused no board frame runs and nothing is drawn or mapped: the
    // window keeps its picture, and resuming goes on from the very frame
    // where the pause began.
    void setPaused(bool pause);
    bool isPaused() const { return paused; }

    // Save states of the whole machine (format in app/save_state.h). A save
    // writes the file whole or not at all; a load checks the file completely
    // before it touches the board, so a refused file changes nothing. Each
    // logs one line, and a loaded state is drawn at once.
    savestate::Problem saveStateFile(const std::string& path);
    savestate::Problem loadStateFile(const std::string& path);
    // The slot files F5 and F9 use, in the working directory.
    static std::string slotFileName(int32_t slot);
    int32_t getSaveSlot() const { return saveSlot; }

    // What made the last loadGameROM fail, and the member it failed on.
    enum class RomFault : uint8_t {
        None,
        Archive,          // no readable archive under the path
        MissingMember,    // the member is not in the archive
        UnopenableMember, // its entry cannot be opened for inflating
        DamagedMember,    // it does not inflate, fails its CRC or is far too long; code says how
        UnknownType,      // no board for that set type; code is the type
    };
    struct RomFaultReport {
        RomFault fault = RomFault::None;
        const char* member = nullptr;
        int32_t code = 0;
    };
    const RomFaultReport& lastRomFault() const { return romFault; }
    // The one line a failed load puts on stderr: what failed, and the
    // archive's full path.
    std::string describeRomFault() const;
    // The sound PROM of a real board, a ninth member the eight-member set
    // does not need: its waveforms replace the built-in ones when present.
    static constexpr const char* kSoundPromMember = "82s126.1m";
    static constexpr int32_t kSoundPromSize = Wsg::kPromSize;
    void loadSoundProm();
    // Every frame's sound also goes to the recorder (null: none). Without a
    // device to feed, each frame then has exactly 800 samples.
    void recordSound(SoundRecorder* recorder) { soundRecorder = recorder; }

  protected:
    // The queue's hard cap: far above where the pacer keeps it, reached only
    // when the device stops taking samples.
    static constexpr uint32_t kSoundQueueCap = 2 * SoundPacer::kBoundSamples;

    // Renders this frame's sound of the board (none: silence) and hands it
    // to the device and the recorder.
    void playFrameSound(PacmanMachine* board);
    // Reads a member of exactly `size` bytes without a log line; length is
    // its size as the archive gives it.
    enum class MemberRead : uint8_t { Absent, Read, WrongSize, Unreadable };
    MemberRead readQuietly(const char* member, uint8_t* buffer, int32_t size, uint32_t& length);

    const GameOptions options;
    const char* archivePath; // options.archivePath, as the log lines name it
    Color* framebuffer = nullptr;
    std::unique_ptr<PacmanMachine> currentMachine;
    int32_t gameType = 0;
    uint8_t initDone = 0;
    uint8_t boIsActive = 1;
    std::unique_ptr<uint8_t[]> indexBuffer;
    uint32_t romSetChecksum = 0; // of the set in currentMachine
    bool paused = false;
    int32_t saveSlot = 1;
    std::bitset<platform::kKeyCount> heldKeys; // the keys down now, to tell repeats

    FrameSound frameSound;
    SoundPacer soundPacer{FrameSound::kNominalSamples};
    SoundRecorder* soundRecorder = nullptr;

  private:
    // Renders the board's screen and converts it into the framebuffer.
    void drawPicture();

    RomFaultReport romFault;
};

// The factory the process entry constructs the application with.
Engine* createGameEngine(const EngineParams& params);
