#include "app/game_engine.h"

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
    return 0;
}

void GameEngine::loadGame(int32_t type) {
    writeLog("loadGame\n");
    if (loadGameROM(type)) {
        setActive(true);
    } else {
        writeLog("Game ROMs not found!\n");
    }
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
