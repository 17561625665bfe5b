#include "bundled_player.h"

namespace {

constexpr uint32_t kNoSymbol = 0xFFFFFFFF;

std::vector<ArtPicture> readFont() {
    std::vector<ArtPicture> font;
    std::string error;
    readArtFile(KUV_DEMO_SOURCE_DIR "/art/font.txt", font, error);
    return font;
}

} // namespace

double FrameRecord::power() const {
    double sum = 0;
    for (const int32_t s : samples)
        sum += static_cast<double>(s) * s;
    return sum / kSamples;
}

BundledPlayer::BundledPlayer() : text(readFont()) {}

bool BundledPlayer::load() {
    frames.clear();
    symbols.clear();
    if (!readGameSymbols(symbols)) return false;
    for (const char* name : {"state", "credits", "STATE_ATTRACT", "STATE_READY", "STATE_PLAY",
                             "STATE_DYING", "TILE_DOT", "TILE_PELLET"}) {
        if (symbol(name) == kNoSymbol) return false;
    }
    return loadBundledGame(machine);
}

uint32_t BundledPlayer::symbol(const std::string& name) const {
    const auto found = symbols.find(name);
    return found == symbols.end() ? kNoSymbol : found->second;
}

bool BundledPlayer::inState(const std::string& stateName) const {
    return machine.memory[symbol("state")] == symbol(stateName);
}

int32_t BundledPlayer::tilesLeft(const std::string& tileName) const {
    // The playfield: video RAM 0x4040-0x43BF.
    const uint32_t tile = symbol(tileName);
    int32_t count = 0;
    for (uint32_t address = 0x4040; address < 0x43C0; ++address)
        count += machine.memory[address] == tile ? 1 : 0;
    return count;
}

void BundledPlayer::run(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        machine.runFrame();
        if (!recording) continue;
        FrameRecord& frame = frames.emplace_back();
        frame.soundOn = latched(PacmanMachine::kLatchSoundEnable);
        for (int32_t v = 0; v < Wsg::kVoiceCount; ++v)
            frame.voices[static_cast<size_t>(v)] = machine.wsg.getVoice(v);
        machine.renderSound(frame.samples.data(), FrameRecord::kSamples, FrameRecord::kRate);
        frame.state = machine.memory[symbol("state")];
        frame.credits = machine.memory[symbol("credits")];
        frame.dots = tilesLeft("TILE_DOT");
        frame.pellets = tilesLeft("TILE_PELLET");
    }
}

void BundledPlayer::tap(int32_t bit, int32_t frames) {
    machine.setInputBit(bit, 0);
    run(frames);
    machine.setInputBit(bit, 1);
    run(10);
}

bool BundledPlayer::startGame() {
    run(10);
    tap(key::kSpace);
    tap(key::kEscape);
    for (int32_t i = 0; i < 200 && textAt(14, 11, 5) == "READY"; ++i)
        run(1);
    return textAt(14, 11, 5) == "     ";
}

bool BundledPlayer::playShortGame() {
    machine.setDipSwitches(0xC9 & ~0x0C); // one life
    record();
    if (!startGame()) return false;
    run(20);
    tap(key::kSpace);
    run(30);
    machine.setInputBit(key::kUp, 0);
    run(60);
    machine.setInputBit(key::kUp, 1);
    for (int32_t i = 0; i < 60 * 120 && !inState("STATE_ATTRACT"); ++i)
        run(1);
    run(60);
    return inState("STATE_ATTRACT");
}

Picture BundledPlayer::picture() {
    std::vector<uint8_t> indices(224 * 288);
    machine.renderScreen(indices.data());
    return pictureFromIndices(indices.data(), machine.getPalette());
}

std::string BundledPlayer::textAt(int32_t row, int32_t column, int32_t count) {
    return text.read(picture(), row, column, count);
}

int64_t BundledPlayer::score() {
    return text.number(picture(), 1, 1, 6);
}
