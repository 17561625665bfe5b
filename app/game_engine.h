#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_options.h"
#include "app/key_bindings.h"
#include "app/movie_session.h"
#include "app/rewind_history.h"
#include "app/rom_set.h"
#include "app/run_ahead.h"
#include "app/save_slots.h"
#include "app/sound_output.h"
#include "engine/color.h"
#include "engine/engine.h"
#include "machine/pacman_machine.h"

// The emulator: one Pac-Man board driven by the kuv engine's frame loop. It
// reads the ROM set from the zip archive at start-up, then runs one video
// frame of the board per engine frame.
//
// It composes three parts of its own, each usable alone: the reading of a
// ROM set from its archive (app/rom_set.h), the player's save slots
// (app/save_slots.h) and the sound output (app/sound_output.h). The
// application state (the loaded board, its game type, the start-up and
// activation flags and the colour-index picture) lives here rather than in
// file-level globals: the process holds exactly one application object, and
// keeping the state with it lets tests build as many as they like.
class GameEngine : public Engine {
  public:
    static constexpr int32_t kFrameWidth = 240;
    static constexpr int32_t kFrameHeight = 320;
    static constexpr int32_t kPacmanSet = romset::kPacmanSet;

    explicit GameEngine(const EngineParams& params, const GameOptions& options = {});
    ~GameEngine() override;

    int32_t init() override;
    void release() override;
    // Writes the movie being recorded, then stops the engine.
    void stop() override;
    void beginFrame() override {}
    void endFrame() override {}
    void preUpdate() override {}
    void update() override;
    void postUpdate() override {}
    // The player's own keys, as the bindings have them (app/actions.cpp: P
    // pauses and resumes, 1-9 pick the save-state slot, F5 saves it and F9
    // loads it, Backspace held rewinds, Tab held fast-forwards, F6 advances
    // a paused game by a frame, F12 takes a screenshot, F11 and Alt+Enter
    // switch full screen, Ctrl+Q quits), each saying over the picture what
    // it did.
    // Auto-repeats of a held key do nothing, so holding P does not flicker
    // between the two.
    void keyEvent(platform::Key key, uint8_t modifiers, bool down) override;

    // The player's actions.
    void chooseSlot(int32_t slot);
    void saveToSlot();
    void loadFromSlot();
    int32_t getSaveSlot() const { return slots.current(); }
    static constexpr int32_t kVolumeStep = 10;
    // Moves the volume by delta, within 0 to 100, with a log line when it
    // changes and, always, the message the player sees.
    void changeVolume(int32_t delta);
    int32_t getVolume() const { return volume; }
    // What the player is told of an action of theirs (the volume, a sound
    // device that fails), over the picture for a while. The log and stderr
    // have it already.
    void announce(std::string_view text);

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
    // window keeps its picture, with "PAUSED" over it, and resuming goes on
    // from the very frame where the pause began.
    void setPaused(bool pause);
    bool isPaused() const { return paused; }

    // Time in the player's hands (app/game_time.cpp). Rewinding, each engine
    // frame goes one board frame back through the history and shows it,
    // silent; letting go plays on from there. Fast-forwarding paces the
    // loop at options.fastForward times 60 frames per second (unpaced as
    // far as the host cannot keep up), unheard. Neither changes what any
    // board frame does: only when it runs, or that it runs again.
    void setRewinding(bool on);
    bool isRewinding() const { return rewinding; }
    void setFastForwarding(bool on);
    bool isFastForwarding() const { return fastForwarding; }
    // While paused: the next engine frame runs exactly one board frame and
    // shows its picture. Running, it does nothing.
    void advanceFrame();
    // The picture as PNG in the working directory, beside the save states,
    // and at the window's scale too when it is scaled; one log line names
    // the files. False when they could not be written.
    bool takeScreenshot();
    // The history (null when options.rewindMemory is 0 or no set loaded).
    RewindHistory* rewindHistory() { return history.get(); }
    MovieSession& movies() { return movieSession; }
    // Why the recording could not be written when the run ended, if it was not.
    movie::Problem recordingOutcome() const { return recordingProblem; }

    // Save states of the whole machine (format in app/save_state.h), through
    // the save slots; a loaded state is drawn at once.
    savestate::Problem saveStateFile(const std::string& path);
    savestate::Problem loadStateFile(const std::string& path);

    // The optional ninth member, read after a whole set has loaded: its
    // waveforms replace the built-in ones, and the set's checksum then
    // covers it, so that a state keeps to the waveforms it was made with.
    void loadSoundProm();

    // What the application holds, for its programs and tests to look at.
    PacmanMachine* machine() const { return currentMachine.get(); }
    int32_t getGameType() const { return gameType; }
    bool isActive() const { return boIsActive != 0; }
    bool isInitDone() const { return initDone != 0; }
    // The CRC-32 of the loaded set's images in loading order (and of its
    // sound PROM when the board plays it); save states carry it.
    uint32_t getRomSetChecksum() const { return romSetChecksum; }
    const Color* getFramebuffer() const { return framebuffer; }
    // What made the last loadGameROM fail, and the member it failed on.
    using RomFault = romset::RomFault;
    using RomFaultReport = romset::RomFaultReport;
    const RomFaultReport& lastRomFault() const { return romFault; }
    // The one line a failed load puts on stderr.
    std::string describeRomFault() const { return romset::describe(romFault, archivePath); }

    SaveSlots& saveSlots() { return slots; }
    SoundOutput& soundOutput() { return sound; }

  protected:
    // Once the ROM set is in and before the run's first frame: a program
    // puts the board where the run starts (a save state) here. Non-zero
    // fails init.
    virtual int32_t prepareRun() { return 0; }
    // A movie's playback has ended: played to its last frame, or left the
    // recorded run at `frame`. The live keys play on; this logs it.
    virtual void movieEnded(MovieSession::Playback how, uint32_t frame);

  private:
    // One frame of the real board: the keys (before it as well, as the
    // timing says), the frame, its sound, then the controls for the next,
    // the movies and the rewind history. This is the real timeline: whatever
    // watches the board's own run looks here.
    void stepBoard();
    // The picture of the frame: the board's, or with run-ahead the board's
    // a few frames on, drawn when the timing says, and always for a frame
    // advanced by hand.
    void showBoard(bool advanced);
    // Renders the board's screen and converts it into the framebuffer.
    void drawPicture();
    // The controls the keys hold now.
    uint8_t controlsOfKeys() const;
    // After a board frame has run and shown: the controls (the movie's or the
    // keys') go on, the movies take the frame, the history keeps it.
    void finishBoardFrame();
    // One frame of rewinding.
    void rewindFrame();
    // The movies and the history once the board is where the run starts.
    int32_t startRun();
    // The loop's pace: the speed, or the fast-forward's.
    void applyPace();
    // What a save or load of the player's slot came to, on the screen.
    void tellSaved(savestate::Problem problem);
    void tellLoaded(savestate::Problem problem);
    // A line on stderr for each member shorter than its slot, and all of
    // them over the picture for a while.
    static constexpr int32_t kWarningSeconds = 6;
    void warnOfShortMembers(const std::vector<romset::ShortMember>& members);
    // Moves the cabinet's controls and the controller's buttons where the
    // bindings put them, and takes the full-screen keys from the engine.
    void applyBindings();
    // This frame's sound out (none: silence), and the player told once when
    // the sound asked for cannot be had or the device fails.
    void playSound(PacmanMachine* board);
    void soundLost();

    const GameOptions options;
    const char* archivePath; // options.archivePath, as the log lines name it
    Color* framebuffer = nullptr;
    std::unique_ptr<PacmanMachine> currentMachine;
    int32_t gameType = 0;
    uint8_t initDone = 0;
    uint8_t boIsActive = 1;
    std::unique_ptr<uint8_t[]> indexBuffer;
    uint32_t romSetChecksum = 0; // of the set in currentMachine
    romset::RomFaultReport romFault;
    // Why there is no board, over the picture for as long as there is none.
    std::string failedSetText;
    bool paused = false;
    KeyActions keyActions;
    int32_t volume;

    SaveSlots slots;
    SoundOutput sound{*audio};
    RunAhead runAhead{options.timing.runAhead};

    std::unique_ptr<RewindHistory> history;
    MovieSession movieSession;
    movie::Problem recordingProblem = movie::Problem::None;
    bool rewinding = false;
    bool fastForwarding = false;
    bool advancing = false;      // a frame advance waits for the next engine frame
    bool startsAtPowerOn = true; // the run starts from the reset board, not a state
};

// The factory the process entry constructs the application with.
Engine* createGameEngine(const EngineParams& params);
