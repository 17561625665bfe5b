#include <array>

#include "app/game_engine.h"
#include "app/picture.h"
#include "engine/input.h"
#include "engine/log.h"

namespace {

// The six keys of the cabinet and the board's active-low input bits they
// close: port 0 carries the first player's joystick and the coin slot, port 1
// (bits 8-15) the second joystick and the start button.
struct KeyWiring {
    int32_t key;
    int32_t bitCount;
    std::array<int32_t, 2> bits;
};

constexpr std::array<KeyWiring, 6> kKeyWiring{{
    {KEY_SPACE, 1, {7, 0}},
    {KEY_ESCAPE, 1, {13, 0}},
    {KEY_LEFT, 2, {1, 9}},
    {KEY_RIGHT, 2, {2, 10}},
    {KEY_UP, 2, {0, 8}},
    {KEY_DOWN, 2, {3, 11}},
}};

constexpr int32_t kInputClear = 0;
constexpr int32_t kInputSet = 1;

} // namespace

void GameEngine::update() {
    if (!boIsActive) {
        writeLog("boIsActive is false\n");
        return;
    }
    if (!currentMachine || paused) {
        // Without a board, or paused, the frame still has its samples: silent
        // ones, so the device stays fed and a recording keeps its length.
        sound.playFrame(nullptr);
        return;
    }

    currentMachine->runFrame();
    sound.playFrame(currentMachine.get());
    // The picture is rebuilt on every second frame (30 per second); in
    // between the framebuffer keeps the previous one.
    if (currentMachine->getFrameCount() & 1) drawPicture();
    mapInput();
}

void GameEngine::drawPicture() {
    currentMachine->renderScreen(indexBuffer.get());
    convertPicture(indexBuffer.get(), currentMachine->getPalette(), framebuffer);
}

void GameEngine::mapInput() {
    if (!currentMachine) return;
    for (const KeyWiring& wiring : kKeyWiring) {
        const int32_t mode = input->isKeyHeld(wiring.key) ? kInputClear : kInputSet;
        for (int32_t i = 0; i < wiring.bitCount; ++i)
            currentMachine->setInputBit(wiring.bits[i], mode);
    }
}
