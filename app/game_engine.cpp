#include "app/game_engine.h"

#include <array>
#include <cstdio>

#include "engine/entry.h"
#include "engine/log.h"

GameEngine::GameEngine(const EngineParams& params, const GameOptions& options)
    : Engine(params), options(options), archivePath(this->options.archivePath.c_str()),
      volume(options.volume) {
    sound.setVolume(volume);
}

GameEngine::~GameEngine() {
    release();
}

// After the designed start-up: the optional sound PROM (its log line, if
// any, comes after all the others), when asked for the sound stream, the
// game's pace, then the run's start: where a program puts the board
// (prepareRun), the movies and the rewind history (startRun, in
// app/game_time.cpp).
int32_t GameEngine::init() {
    applyBindings();
    const int32_t result = GameEngineInit();
    if (currentMachine) loadSoundProm();
    if (options.timing.lowLatency) setEventTiming(EventTiming::AllAfterWait);
    if (options.timing.trueRate) setPacing(Pacing::TrueRate);
    if (options.sound && !sound.start(options.speedPercent)) soundLost();
    applyPace();
    if (result != 0 || !currentMachine) return result;
    if (const int32_t prepared = prepareRun(); prepared != 0) return prepared;
    return startRun();
}

// The board and the index picture stay with the object until it is destroyed,
// so there is nothing to give back early.
void GameEngine::release() {}

int32_t GameEngine::GameEngineInit() {
    writeLog("Start_GameEngineInit\n");
    setFps(60);
    framebuffer = draw2d->getPixels();
    draw2d->clear(0, 0, 0);
    // The board draws 224 x 288 bytes into the start of a buffer sized like
    // the framebuffer, two bytes per pixel.
    indexBuffer = std::make_unique<uint8_t[]>(kFrameWidth * kFrameHeight * 2);
    loadGame(kPacmanSet);
    initDone = 1;
    writeLog("End_GameEngineInit\n");
    return options.requireRomSet && gameType == 0 ? 1 : 0;
}

void GameEngine::loadGame(int32_t type) {
    writeLog("loadGame\n");
    if (loadGameROM(type)) {
        setActive(true);
    } else {
        writeLog("Game ROMs not found!\n");
        // The log is off unless its file exists, and a program started from
        // a desktop has no terminal for its stderr: the window, black without
        // a board, says it too, for as long as there is none. A board that
        // goes on running after a failed reload has it over it for a while.
        const std::string reason = describeRomFault();
        std::fprintf(stderr, "%s: %s\n", programName(), reason.c_str());
        if (currentMachine) {
            showMessage(reason, kWarningSeconds);
        } else {
            failedSetText = reason;
            holdMessage(failedSetText);
        }
    }
}

void GameEngine::warnOfShortMembers(const std::vector<romset::ShortMember>& members) {
    std::string shown;
    for (const romset::ShortMember& m : members) {
        std::fprintf(stderr, "%s: the ROM member '%s' has %d bytes, not %d: the rest is blank\n",
                     programName(), m.member, static_cast<int>(m.length),
                     static_cast<int>(m.slotSize));
        if (!shown.empty()) shown += '\n';
        shown += std::string(m.member) + " has " + std::to_string(m.length) + " bytes, not " +
                 std::to_string(m.slotSize);
    }
    if (!shown.empty()) showMessage(shown, kWarningSeconds);
}

bool GameEngine::loadGameROM(int32_t type) {
    writeLog("Start_loadGameROM\n");
    writeLog("Filepath '%s'\n", archivePath);
    romset::RomSetRead read = romset::readSet(archivePath, type);
    romFault = read.fault;
    if (!read.commonFilesRead) return false;

    const bool loaded = read.images != nullptr;
    if (loaded) {
        // The new board is built while the old one still exists, and only
        // replaces it once it holds the whole set.
        const romset::RomImages& images = *read.images;
        auto machine = std::make_unique<PacmanMachine>();
        machine->loadProgramROM(images.program());
        machine->loadGraphicsROM(images.tiles(), images.sprites());
        machine->loadColorPROM(images.paletteProm(), images.colorProm());
        currentMachine = std::move(machine);
        currentMachine->reset();
        currentMachine->setDipSwitches(options.dipSwitches);
        romSetChecksum = savestate::romSetChecksum(images.bytes.data(), images.bytes.size());
        gameType = type;
        failedSetText.clear();
        writeLog("romsLoaded\n");
        warnOfShortMembers(read.shortMembers);
    } else {
        writeLog("rom not Loaded\n");
    }
    writeLog("End_loadGameROM\n");
    return loaded;
}

bool GameEngine::UnzipFile(const char* member, uint8_t* buffer, int32_t size) {
    return romset::unzipMember(archivePath, member, buffer, size, romFault);
}

void GameEngine::setActive(bool active) {
    writeLog("setActive\n");
    if (initDone == 0 || gameType == 0) return;
    const uint8_t requested = active ? 1 : 0;
    if (requested == boIsActive) return;
    boIsActive = requested;
    if (boIsActive) writeLog("set boIsActive = active (true)\n");
}

void GameEngine::loadSoundProm() {
    using romset::kSoundPromMember;
    std::array<uint8_t, romset::kSoundPromSize> table{};
    uint32_t length = 0;
    switch (romset::readMemberQuietly(archivePath, kSoundPromMember, table.data(), table.size(),
                                      length)) {
    case romset::MemberRead::Absent: return;
    case romset::MemberRead::Read:
        currentMachine->wsg.setWaveforms(table.data());
        // A state carries the waveforms it was made with: the set's checksum
        // covers them, so the same images with and without this member are
        // two sets whose states do not mix.
        romSetChecksum = savestate::romSetChecksum(table.data(), table.size(), romSetChecksum);
        writeLog("Sound PROM '%s' loaded: the board's own waveforms\n", kSoundPromMember);
        return;
    case romset::MemberRead::WrongSize:
        writeLog("Sound PROM '%s' has %u bytes, not %d: built-in waveforms kept\n",
                 kSoundPromMember, length, romset::kSoundPromSize);
        return;
    case romset::MemberRead::Unreadable:
        writeLog("Sound PROM '%s' cannot be read: built-in waveforms kept\n", kSoundPromMember);
        return;
    }
}

void GameEngine::playSound(PacmanMachine* board) {
    // A fast-forward is not heard: its frames' sound is made and dropped.
    const bool playing =
        fastForwarding && board != nullptr ? sound.playMuted(board) : sound.playFrame(board);
    if (!playing) soundLost();
}

// The sound asked for cannot be had, or the device failed while playing:
// the log has its line already, and the player is told too, once.
void GameEngine::soundLost() {
    const std::string& problem = audio->streamProblem();
    std::fprintf(stderr, "%s: cannot play sound, %s; the game runs on silently\n", programName(),
                 problem.c_str());
    announce("No sound: " + problem);
}

Engine* createGameEngine(const EngineParams& params) {
    return new GameEngine(params);
}
