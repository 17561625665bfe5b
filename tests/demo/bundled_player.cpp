/*
 * Plays the bundled game on an emulated board from the outside: it sets inputs, runs frames, and
 * reads back either the rendered screen or memory found by symbol name. load() has to succeed
 * first, because the memory helpers take their addresses from the symbol table it fills. Frames
 * advance through run(), which appends a FrameRecord while recording is on; runUntil() and tap()
 * are built on it. The two scripted games chain these steps and give up when a stage does not come
 * within its frame limit.
 */
#include "bundled_player.h"

#include <cstdio>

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
    // The product is taken in double because a square can pass int32_t: a sample of 50000 gives
    // 2500000000.
    for (const int32_t s : samples)
        sum += static_cast<double>(s) * s;
    return sum / kSamples;
}

BundledPlayer::BundledPlayer() : text(readFont()) {}

bool BundledPlayer::load() {
    frames.clear();
    symbols.clear();
    recording = false;
    if (!readGameSymbols(symbols)) return false;
    // run() and inState() index memory with these values without a check of their own, so a table
    // that lacks one fails here, before the game is loaded.
    for (const char* name : {"state", "credits", "STATE_ATTRACT", "STATE_READY", "STATE_PLAY",
                             "STATE_DYING", "TILE_DOT", "TILE_PELLET", "actors", "ACTOR_SIZE"}) {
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
    // The range holds 0x380 = 896 bytes, one for each cell of 28 columns by 32 rows.
    for (uint32_t address = 0x4040; address < 0x43C0; ++address)
        count += machine.memory[address] == tile ? 1 : 0;
    return count;
}

uint8_t BundledPlayer::tileAt(int32_t row, int32_t column) const {
    if (row >= 2 && row < 34) return machine.memory[playfieldAddress(row, column)];
    // The rows above and below the playfield run right to left.
    const uint32_t base = row < 2 ? 0x43C0 + static_cast<uint32_t>(row) * 32
                                  : 0x4000 + static_cast<uint32_t>(row - 34) * 32;
    // Columns 0-27 use offsets 29 down to 2 of each 32-byte row. Row 0, column 0 is 0x43C0 + 29 =
    // 0x43DD; row 34, column 27 is 0x4002.
    return machine.memory[base + static_cast<uint32_t>(29 - column)];
}

uint8_t BundledPlayer::ram(const std::string& name, uint32_t offset) const {
    // The mask keeps the index at or below 0x4FFF, so an unknown name reads the byte at 0x4FFF
    // instead of failing.
    return machine.memory[(symbol(name) + offset) & 0x4FFF];
}

uint32_t BundledPlayer::ram16(const std::string& name) const {
    return ram(name) | static_cast<uint32_t>(ram(name, 1)) << 8;
}

void BundledPlayer::poke(const std::string& name, uint8_t value, uint32_t offset) {
    // Writes go through the board's writeByte() with the address unmasked, while ram() reads the
    // memory array directly.
    machine.writeByte(symbol(name) + offset, value);
}

void BundledPlayer::poke16(const std::string& name, uint32_t value) {
    poke(name, static_cast<uint8_t>(value));
    poke(name, static_cast<uint8_t>(value >> 8), 1);
}

int64_t BundledPlayer::scoreInRam() const {
    int64_t points = 0;
    for (uint32_t i = 0; i < 3; ++i) {
        const uint8_t bcd = ram("score", i);
        // Each byte holds two digits, the most significant byte first: 00 99 90 builds up as 0,
        // 99, 9990.
        points = points * 100 + (bcd >> 4) * 10 + (bcd & 15);
    }
    return points;
}

void BundledPlayer::setScore(int64_t points) {
    // Fills the bytes from the last to the first, taking two digits at a time: 9990 stores 90,
    // then 99, then 00. Digits above the sixth are dropped.
    for (uint32_t i = 3; i-- > 0;) {
        const int64_t two = points % 100;
        poke("score", static_cast<uint8_t>((two / 10) << 4 | two % 10), i);
        points /= 100;
    }
}

uint8_t BundledPlayer::actorField(int32_t n, const std::string& field) const {
    // The field symbols are offsets within a record, and records lie ACTOR_SIZE bytes apart from
    // "actors" on.
    return ram("actors", static_cast<uint32_t>(n) * symbol("ACTOR_SIZE") + symbol(field));
}

void BundledPlayer::setActorField(int32_t n, const std::string& field, uint8_t value) {
    poke("actors", value, static_cast<uint32_t>(n) * symbol("ACTOR_SIZE") + symbol(field));
}

ActorState BundledPlayer::actor(int32_t n) const {
    ActorState a;
    a.x = actorField(n, "A_X");
    a.y = actorField(n, "A_Y");
    a.dir = actorField(n, "A_DIR");
    a.colour = actorField(n, "A_COLOUR");
    a.kind = actorField(n, "A_KIND");
    a.mode = actorField(n, "A_MODE");
    a.turned = actorField(n, "A_TURNED");
    a.targetRow = actorField(n, "A_TARGET_ROW");
    a.targetColumn = actorField(n, "A_TARGET_COL");
    return a;
}

void BundledPlayer::place(int32_t n, int32_t row, int32_t column, int32_t dir) {
    // The -4 puts the middle of a 16-pixel sprite on the middle of the cell: column 13 gives 100,
    // and ActorState::column() returns (100 + 8) >> 3 = 13. Rows and columns 1 to 32 fit the byte;
    // 0 would wrap to 252.
    setActorField(n, "A_X", static_cast<uint8_t>(column * 8 - 4));
    setActorField(n, "A_Y", static_cast<uint8_t>(row * 8 - 4));
    setActorField(n, "A_DIR", static_cast<uint8_t>(dir));
    setActorField(n, "A_MOVING", 1);
    setActorField(n, "A_FRAC", 0);
}

void BundledPlayer::parkBugs(uint8_t frames) {
    // Only the mode and the wait change, not the coordinates. The wait is written once, so a
    // longer scene has to call this again.
    for (int32_t n = 1; n <= 4; ++n) {
        setActorField(n, "A_MODE", static_cast<uint8_t>(symbol("MODE_NEST")));
        setActorField(n, "A_WAIT", frames);
    }
}

uint32_t BundledPlayer::levelField(int32_t level, const std::string& field) const {
    // Reads memory directly because the mask in ram() drops bits 12 and 13: address 0x1234 would
    // become 0x0234.
    const uint32_t at =
        symbol("level_table") + static_cast<uint32_t>(level) * symbol("LEVEL_SIZE") + symbol(field);
    return machine.memory[at];
}

void BundledPlayer::run(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (beforeFrame) beforeFrame();
        machine.runFrame();
        // Without recording, the frame still runs but renderSound() is not called.
        if (!recording) continue;
        FrameRecord& frame = frames.emplace_back();
        frame.soundOn = latched(PacmanMachine::kLatchSoundEnable);
        // The voices are copied before renderSound() is called, so the record holds them as the
        // frame left them.
        for (int32_t v = 0; v < Wsg::kVoiceCount; ++v)
            frame.voices[static_cast<size_t>(v)] = machine.wsg.getVoice(v);
        machine.renderSound(frame.samples.data(), FrameRecord::kSamples, FrameRecord::kRate);
        std::copy_n(&machine.memory[kGamePage], frame.ram.size(), frame.ram.begin());
        frame.sprites = machine.sprites;
        frame.state = machine.memory[symbol("state")];
        frame.credits = machine.memory[symbol("credits")];
        frame.dots = tilesLeft("TILE_DOT");
        frame.pellets = tilesLeft("TILE_PELLET");
    }
}

bool BundledPlayer::runUntil(const std::function<bool()>& done, int32_t limit) {
    // done() is tested before each frame, so a condition that already holds costs none. It is
    // called once more for the result, which matters to a callback that counts its calls.
    for (int32_t i = 0; i < limit && !done(); ++i)
        run(1);
    return done();
}

void BundledPlayer::tap(int32_t bit, int32_t frames) {
    // Inputs are active low: 0 is pressed, 1 is released. With the default hold, a tap takes 4 +
    // 10 = 14 frames.
    machine.setInputBit(bit, 0);
    run(frames);
    machine.setInputBit(bit, 1);
    run(10);
}

bool BundledPlayer::startGame() {
    run(10);
    tap(key::kSpace);
    tap(key::kEscape);
    // The state alone is not enough: the five cells where READY stood must also read as blanks.
    return runUntil([this] { return inState("STATE_PLAY"); }, 200) && textAt(14, 11, 5) == "     ";
}

bool BundledPlayer::playShortGame() {
    machine.setDipSwitches(0xC9 & ~0x0C); // one life
    // Recording starts before the coin, so the frames leading up to play are kept too.
    record();
    if (!startGame()) return false;
    run(20);
    tap(key::kSpace);
    run(30);
    machine.setInputBit(key::kUp, 0);
    run(60);
    machine.setInputBit(key::kUp, 1);
    // The limit is 7200 frames, two minutes at 60 frames a second. Attract mode must then still
    // hold 60 frames later.
    if (!runUntil([this] { return inState("STATE_ATTRACT"); }, 60 * 120)) return false;
    run(60);
    return inState("STATE_ATTRACT");
}

void BundledPlayer::steer(int32_t bit) {
    for (const int32_t b : {key::kUp, key::kLeft, key::kRight, key::kDown})
        machine.setInputBit(b, b == bit ? 0 : 1);
}

bool BundledPlayer::quietVoice(int32_t v) {
    // Needs recording on: with no frames kept, this runs all 200 and returns false. The last
    // record is tested first, so a voice already quiet runs no frame.
    return runUntil([&] { return !frames.empty() && !frames.back().heard(v); }, 200);
}

// The scenes build on one another, so their order matters: the catch needs the bugs turned by the
// power chip, and the later scenes need them parked.
bool BundledPlayer::playEventfulGame() {
    // Each scene's failure is named.
    auto scene = [](bool ok, const char* what) {
        if (!ok) std::fprintf(stderr, "the eventful game did not come to %s\n", what);
        return ok;
    };
    record();
    if (!scene(startGame(), "play")) return false;
    run(20);
    tap(key::kSpace);
    // Every bug out; KUV down onto the lower left power chip, then right
    // along the start row.
    for (int32_t n = 3; n <= 4; ++n)
        setActorField(n, "A_WAIT", 1);
    run(60);
    place(0, 22, 1, 3);
    // The wanted direction, the actor's heading and the held arrow are all set to down, so that
    // they agree from the first frame.
    poke("want_dir", 3);
    steer(key::kDown);
    const int32_t chips = tilesLeft("TILE_PELLET");
    if (!scene(runUntil([&] { return tilesLeft("TILE_PELLET") < chips; }, 30), "a power chip"))
        return false;
    steer(key::kRight);
    run(30);
    // A turned bug runs into KUV.
    for (const char* field : {"A_X", "A_Y", "A_DIR"})
        setActorField(1, field, actorField(0, field));
    // The catch must show within 2 frames. Because && stops early, the wait for voice 1 starts
    // only once the freeze has ended.
    if (!scene(runUntil([&] { return ram("freeze") != 0; }, 2), "a catch") ||
        !scene(runUntil([&] { return ram("freeze") == 0; }, 100) && quietVoice(1),
               "the end of the catch")) {
        return false;
    }
    // The bit that makes 10000, on the top corridor, full of bits.
    parkBugs();
    place(0, 3, 26, 1);
    poke("want_dir", 1);
    steer(key::kLeft);
    // One bit is worth 10 points, so the next one eaten reaches 10000.
    setScore(9990);
    if (!scene(runUntil([&] { return scoreInRam() >= 10000; }, 30) && quietVoice(1),
               "the extra life")) {
        return false;
    }
    // The bonus item, shown and eaten while no bit chirps.
    poke16("dots_left", symbol("MAZE_DOTS") - (symbol("BONUS_DOTS_1") - 1));
    // dots_left now puts the count of eaten bits one short of BONUS_DOTS_1, so the next bit brings
    // the item out.
    if (!scene(runUntil([&] { return ram16("bonus_timer") != 0; }, 30) && quietVoice(2),
               "the bonus item")) {
        return false;
    }
    // BONUS_X and BONUS_Y are sprite coordinates, not cells, so place() does not fit here.
    setActorField(0, "A_X", static_cast<uint8_t>(symbol("BONUS_X")));
    setActorField(0, "A_Y", static_cast<uint8_t>(symbol("BONUS_Y")));
    setActorField(0, "A_DIR", 1);
    steer(key::kLeft);
    if (!scene(runUntil([&] { return ram("points_timer") != 0; }, 2), "the bonus eaten"))
        return false;
    run(40);
    // The last bit.
    poke16("dots_left", 1);
    // The game goes by its counter, so the next bit clears the maze however many tiles are still
    // drawn.
    if (!scene(runUntil([&] { return inState("STATE_CLEAR"); }, 30), "a clear maze")) return false;
    steer(-1);
    return scene(runUntil([&] { return inState("STATE_PLAY"); }, 400), "the next level");
}

Picture BundledPlayer::picture() {
    // One palette index per pixel: 28 x 36 cells of 8 x 8 pixels. Each call renders afresh, as do
    // textAt() and score().
    std::vector<uint8_t> indices(224 * 288);
    machine.renderScreen(indices.data());
    return pictureFromIndices(indices.data(), machine.getPalette());
}

std::string BundledPlayer::textAt(int32_t row, int32_t column, int32_t count) {
    return text.read(picture(), row, column, count);
}

int64_t BundledPlayer::score() {
    // Reads the six digits drawn on the screen, whereas scoreInRam() reads the game's variable.
    return text.number(picture(), 1, 1, 6);
}
