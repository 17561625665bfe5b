#pragma once

#include <cstdint>
#include <memory>

#include "app/frame_sound.h"
#include "app/game_options.h"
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

    int32_t GameEngineInit();
    void loadGame(int32_t type);
    bool loadGameROM(int32_t type);
    void setActive(bool active);
    bool UnzipFile(const char* member, uint8_t* buffer, int32_t size);

    void setPixel(int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue) {
        framebuffer[x + y * kFrameWidth] = Color(red, green, blue);
    }
    void mapInput();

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

    // Renders this frame's sound and hands it to the device and the recorder.
    void playFrameSound();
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
    FrameSound frameSound;
    SoundPacer soundPacer{FrameSound::kNominalSamples};
    SoundRecorder* soundRecorder = nullptr;
};

// The factory the process entry constructs the application with.
Engine* createGameEngine(const EngineParams& params);
