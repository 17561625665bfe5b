#include "app/game_engine.h"

#include <cstdio>
#include <filesystem>

#include "engine/entry.h"
#include "engine/log.h"

GameEngine::GameEngine(const EngineParams& params, const GameOptions& options)
    : Engine(params), options(options), archivePath(this->options.archivePath.c_str()) {}

GameEngine::~GameEngine() {
    release();
}

// After the designed start-up: the optional sound PROM (its log line, if
// any, comes after all the others) and, when asked for, the sound stream.
int32_t GameEngine::init() {
    const int32_t result = GameEngineInit();
    if (currentMachine) loadSoundProm();
    if (options.timing.lowLatency) setEventTiming(EventTiming::AllAfterWait);
    if (options.timing.trueRate) setPacing(Pacing::TrueRate);
    if (options.sound)
        audio->startStream(FrameSound::kSampleRate, SoundPacer::kTargetSamples, kSoundQueueCap);
    return result;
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
        // The log is off unless its file exists, and the window only stays
        // black: this line is the one place a user learns why.
        std::fprintf(stderr, "%s: %s\n", programName(), describeRomFault().c_str());
    }
}

std::string GameEngine::describeRomFault() const {
    std::error_code ignored;
    const std::string archive = std::filesystem::absolute(archivePath, ignored).string();
    const std::string member = romFault.member != nullptr ? romFault.member : "";
    const std::string in = "'" + member + "' in the ROM archive " + archive;
    switch (romFault.fault) {
    case RomFault::Archive: {
        // minizip does not say why it refused; the name itself tells most.
        const std::filesystem::file_status status = std::filesystem::status(archivePath, ignored);
        const char* why = !std::filesystem::exists(status)            ? "there is no such file"
                          : !std::filesystem::is_regular_file(status) ? "it is not a regular file"
                                                                      : "it is not a zip archive";
        return "cannot read the ROM archive " + archive + ": " + why;
    }
    case RomFault::MissingMember: return "the ROM archive " + archive + " has no '" + member + "'";
    case RomFault::UnopenableMember: return "cannot open " + in;
    case RomFault::DamagedMember:
        return "cannot read " + in + ": damaged (error " + std::to_string(romFault.code) + ")";
    case RomFault::UnknownType:
        return "no board for ROM set type " + std::to_string(romFault.code) + " (archive " +
               archive + ")";
    case RomFault::None: break;
    }
    return "the ROM set in " + archive + " was not loaded";
}

void GameEngine::setActive(bool active) {
    writeLog("setActive\n");
    if (initDone == 0 || gameType == 0) return;
    const uint8_t requested = active ? 1 : 0;
    if (requested == boIsActive) return;
    boIsActive = requested;
    if (boIsActive) writeLog("set boIsActive = active (true)\n");
}

Engine* createGameEngine(const EngineParams& params) {
    return new GameEngine(params);
}
