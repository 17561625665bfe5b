#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <zlib.h>

#include "app/save_state.h"
#include "engine/input.h"
#include "testing/engine_harness.h"
#include "testing/temp_dir.h"
#include "tests/app/test_rom_set.h"

namespace {

using savestate::Problem;

const std::string kBundledSet = KUV_BUNDLED_PAC;

// The player's keys.
using platform::Key;
constexpr Key kF5 = Key::F5;
constexpr Key kF9 = Key::F9;
constexpr Key kP = Key::P;

std::vector<uint8_t> snapshotOf(PacmanMachine& machine) {
    std::vector<uint8_t> bytes(static_cast<size_t>(machine.getStateSize()));
    machine.saveState(bytes.data());
    return bytes;
}

void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

size_t countLines(const ScopedWorkDir& dir, const std::string& start) {
    size_t n = 0;
    for (const std::string& line : dir.logLines())
        n += line.rfind(start, 0) == 0;
    return n;
}

// A key of the cabinet held over a stretch of board frames.
struct Hold {
    int32_t key;
    uint32_t from;  // first frame that runs with the key down
    uint32_t until; // first frame that runs with it up again
};

// A game of the bundled set: a coin, the start button, then steering through
// the maze, so that the CPU, the sprites and the sound registers all move.
const std::vector<Hold> kGame = {
    {KEY_SPACE, 30, 34},   {KEY_ESCAPE, 60, 64}, {KEY_LEFT, 200, 260}, {KEY_UP, 300, 330},
    {KEY_RIGHT, 390, 399}, {KEY_DOWN, 405, 470}, {KEY_LEFT, 480, 560},
};

// Runs board frames until the frame count reaches `last`, holding the keys of
// the script by the frame number they will run in.
void playUntil(EngineHarness& harness, uint32_t last, const std::vector<Hold>& script) {
    TestGameEngine& engine = harness.engine();
    while (engine.machine()->getFrameCount() < last) {
        const uint32_t next = engine.machine()->getFrameCount() + 1;
        for (const Hold& hold : script) {
            if (next == hold.from) engine.keys().keyDown(hold.key);
            if (next == hold.until) engine.keys().keyUp(hold.key);
        }
        harness.tick();
    }
}

struct Outcome {
    std::vector<uint16_t> picture;
    std::vector<uint8_t> snapshot;
    uint32_t frameCount;
};

Outcome outcomeOf(EngineHarness& harness) {
    return {harness.engine().picture(), snapshotOf(*harness.engine().machine()),
            harness.engine().machine()->getFrameCount()};
}

// Save at a frame of either parity (the picture is drawn on odd frames),
// play on differently for a while, load: from there the run is the
// uninterrupted one, picture and snapshot alike.
TEST(SaveState, LoadingResumesTheSavedRunExactly) {
    ScopedWorkDir dir;
    GameOptions options;
    options.archivePath = kBundledSet;
    constexpr uint32_t kEnd = 600;
    Outcome uninterrupted;
    {
        EngineHarness harness(options);
        ASSERT_EQ(harness.engine().init(), 0);
        ASSERT_NE(harness.engine().machine(), nullptr);
        playUntil(harness, kEnd, kGame);
        uninterrupted = outcomeOf(harness);
    }
    const std::vector<int32_t> detour = {KEY_RIGHT, KEY_SPACE};
    for (const uint32_t savedAt : {400u, 401u}) {
        SCOPED_TRACE(savedAt);
        EngineHarness harness(options);
        TestGameEngine& engine = harness.engine();
        ASSERT_EQ(engine.init(), 0);
        playUntil(harness, savedAt, kGame);
        engine.keyEvent(kF5, 0, true);
        engine.keyEvent(kF5, 0, false);
        ASSERT_TRUE(std::filesystem::exists("kuvpac-1.state"));

        // Run on with other keys held, far enough to lose a life or more.
        for (const int32_t key : detour)
            engine.keys().keyDown(key);
        for (int32_t i = 0; i < 150; ++i)
            harness.tick();
        for (const int32_t key : detour)
            engine.keys().keyUp(key);
        ASSERT_NE(snapshotOf(*engine.machine()), uninterrupted.snapshot);

        engine.keyEvent(kF9, 0, true);
        engine.keyEvent(kF9, 0, false);
        EXPECT_EQ(engine.machine()->getFrameCount(), savedAt);
        playUntil(harness, kEnd, kGame);
        const Outcome resumed = outcomeOf(harness);
        EXPECT_EQ(resumed.frameCount, uninterrupted.frameCount);
        EXPECT_EQ(testrom::differences(resumed.picture, uninterrupted.picture), 0u);
        EXPECT_TRUE(resumed.snapshot == uninterrupted.snapshot);
        std::filesystem::remove("kuvpac-1.state");
    }
}

// The board's work RAM keeps the lives of the bundled game, set from DIP
// switches 2-3 when a game starts.
TEST(SaveState, TheDipSwitchesOfTheOptionsReachTheBoard) {
    constexpr uint32_t kDipSwitches = 0x5080;
    constexpr uint32_t kLives = 0x4C12;
    const std::vector<std::pair<int32_t, uint8_t>> cases = {
        {-1, 3}, {193, 1}, {197, 2}, {201, 3}, {205, 5}};
    ScopedWorkDir dir;
    for (const auto& [dip, lives] : cases) {
        SCOPED_TRACE(dip);
        GameOptions options;
        options.archivePath = kBundledSet;
        if (dip >= 0) options.dipSwitches = static_cast<uint8_t>(dip);
        EngineHarness harness(options);
        ASSERT_EQ(harness.engine().init(), 0);
        PacmanMachine& machine = *harness.engine().machine();
        EXPECT_EQ(machine.readByte(kDipSwitches), dip >= 0 ? dip : 201);
        playUntil(harness, 80, kGame);
        EXPECT_EQ(machine.readByte(kLives), lives);
    }
}

// The checksum a state carries is the CRC-32 of the eight images end to end
// in loading order, so another tool can compute it from the archive alone.
TEST(SaveState, TheRomSetChecksumCoversTheEightImagesInLoadingOrder) {
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    EngineHarness harness;
    ASSERT_EQ(harness.engine().init(), 0);
    uLong crc = crc32(0, nullptr, 0);
    for (const PacMember& member : testrom::members())
        crc = crc32(crc, member.data.data(), static_cast<uInt>(member.data.size()));
    EXPECT_EQ(harness.engine().getRomSetChecksum(), static_cast<uint32_t>(crc));
}

// A state holds the sound generator's waveforms, so a set with the sound
// PROM and the same eight images without it are two sets: a state of one
// is refused by the other, both ways, and the set checksum covers the
// ninth member after the eight. A ninth member that is left out (of the
// wrong size) leaves the set what it was without one.
TEST(SaveState, TheSoundPromIsPartOfTheSetAStateBelongsTo) {
    ScopedWorkDir dir;
    dir.enableLog();
    std::vector<uint8_t> saws(256);
    for (size_t i = 0; i < saws.size(); ++i)
        saws[i] = static_cast<uint8_t>((i % 32) / 2);
    std::vector<PacMember> withProm = testrom::members();
    withProm.push_back({"82s126.1m", saws});
    std::vector<PacMember> withWrongSize = testrom::members();
    withWrongSize.push_back({"82s126.1m", std::vector<uint8_t>(100, 3)});
    ASSERT_TRUE(writePacArchive("eight.pac", testrom::members()));
    ASSERT_TRUE(writePacArchive("nine.pac", withProm));
    ASSERT_TRUE(writePacArchive("wrong-size.pac", withWrongSize));

    uLong eight = crc32(0, nullptr, 0);
    for (const PacMember& member : testrom::members())
        eight = crc32(eight, member.data.data(), static_cast<uInt>(member.data.size()));
    const uLong nine = crc32(eight, saws.data(), static_cast<uInt>(saws.size()));

    struct Set {
        const char* archive;
        uint32_t checksum;
    };
    const Set sets[] = {{"eight.pac", static_cast<uint32_t>(eight)},
                        {"nine.pac", static_cast<uint32_t>(nine)},
                        {"wrong-size.pac", static_cast<uint32_t>(eight)}};
    for (const Set& set : sets) {
        GameOptions options;
        options.archivePath = set.archive;
        EngineHarness harness(options);
        ASSERT_EQ(harness.engine().init(), 0);
        EXPECT_EQ(harness.engine().getRomSetChecksum(), set.checksum) << set.archive;
        harness.tick();
        ASSERT_EQ(harness.engine().saveStateFile(std::string(set.archive) + ".state"),
                  Problem::None);
    }
    for (const Set& loader : sets) {
        GameOptions options;
        options.archivePath = loader.archive;
        EngineHarness harness(options);
        ASSERT_EQ(harness.engine().init(), 0);
        const std::vector<uint8_t> before(harness.engine().machine()->wsg.prom.begin(),
                                          harness.engine().machine()->wsg.prom.end());
        for (const Set& saver : sets) {
            SCOPED_TRACE(std::string(saver.archive) + " loaded on " + loader.archive);
            const Problem expected =
                saver.checksum == loader.checksum ? Problem::None : Problem::OtherRomSet;
            EXPECT_EQ(harness.engine().loadStateFile(std::string(saver.archive) + ".state"),
                      expected);
            // Whatever was loaded, the board plays its own set's waveforms.
            const std::vector<uint8_t> after(harness.engine().machine()->wsg.prom.begin(),
                                             harness.engine().machine()->wsg.prom.end());
            EXPECT_EQ(after, before);
        }
    }
}

class SaveStateRefusal : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.enableLog();
        ASSERT_TRUE(testrom::writeArchive());
        // The same program on a set that differs in its first or its last image.
        std::vector<uint8_t> prom(256, 0x0F);
        std::vector<uint8_t> sprites(4096, 0x5A);
        ASSERT_TRUE(writePacArchive("first.pac", testrom::replaced("82s126.4a", prom)));
        ASSERT_TRUE(writePacArchive("last.pac", testrom::replaced("pacman.5f", sprites)));
        for (const char* set : {"first.pac", "last.pac"}) {
            GameOptions options;
            options.archivePath = set;
            EngineHarness other(options);
            ASSERT_EQ(other.engine().init(), 0);
            other.tick();
            ASSERT_EQ(other.engine().saveStateFile(std::string(set) + ".state"), Problem::None);
        }
    }

    ScopedWorkDir dir;
};

TEST_F(SaveStateRefusal, ARefusedFileLogsOneLineAndLeavesTheMachineAlone) {
    EngineHarness harness;
    TestGameEngine& engine = harness.engine();
    ASSERT_EQ(engine.init(), 0);
    for (int32_t i = 0; i < 4; ++i)
        harness.tick();
    ASSERT_EQ(engine.saveStateFile("good.state"), Problem::None);
    const std::vector<uint8_t> good = readFileBytes("good.state");
    ASSERT_EQ(good.size(), savestate::kFileSize);
    engine.keys().keyDown(KEY_LEFT);
    for (int32_t i = 0; i < 3; ++i)
        harness.tick();

    using Edit = std::function<void(std::vector<uint8_t>&)>;
    auto flip = [](size_t at) { return Edit([at](std::vector<uint8_t>& b) { b[at] ^= 0x01; }); };
    struct Case {
        const char* what;
        std::string file; // the file to load; "case.state" is `good` after `edit`
        Edit edit;
        Problem problem;
    };
    const std::vector<Case> cases = {
        {"no such file", "none.state", nullptr, Problem::Unreadable},
        {"a directory", "folder.state", nullptr, Problem::Unreadable},
        {"empty", "case.state", [](auto& b) { b.clear(); }, Problem::NotASaveState},
        {"shorter than the magic", "case.state", [](auto& b) { b.resize(6); },
         Problem::NotASaveState},
        {"another magic", "case.state", flip(0), Problem::NotASaveState},
        {"another version", "case.state", [](auto& b) { b[11] = 2; }, Problem::OtherVersion},
        {"version 0", "case.state", [](auto& b) { b[11] = 0; }, Problem::OtherVersion},
        {"one byte short", "case.state", [](auto& b) { b.pop_back(); }, Problem::WrongSize},
        {"one byte long", "case.state", [](auto& b) { b.push_back(0); }, Problem::WrongSize},
        {"twice as long", "case.state", [](auto& b) { b.insert(b.end(), b.begin(), b.end()); },
         Problem::WrongSize},
        {"damaged ROM-set field", "case.state", flip(12), Problem::Damaged},
        {"damaged frame count", "case.state", flip(19), Problem::Damaged},
        {"damaged checksum", "case.state", flip(23), Problem::Damaged},
        {"damaged snapshot start", "case.state", flip(24), Problem::Damaged},
        {"damaged snapshot end", "case.state", flip(savestate::kFileSize - 1), Problem::Damaged},
        {"another first image", "first.pac.state", nullptr, Problem::OtherRomSet},
        {"another last image", "last.pac.state", nullptr, Problem::OtherRomSet},
    };
    std::filesystem::create_directory("folder.state");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.edit) {
            std::vector<uint8_t> bytes = good;
            c.edit(bytes);
            writeBytes("case.state", bytes);
        }
        const std::vector<uint8_t> before = snapshotOf(*engine.machine());
        const std::vector<uint16_t> picture = engine.picture();
        const uint32_t frames = engine.machine()->getFrameCount();
        dir.clearLog();

        EXPECT_EQ(engine.loadStateFile(c.file), c.problem);
        const std::vector<std::string> lines = dir.logLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0],
                  "Save state '" + c.file + "' refused: " + savestate::describe(c.problem) + "\n");
        EXPECT_TRUE(snapshotOf(*engine.machine()) == before);
        EXPECT_EQ(engine.machine()->getFrameCount(), frames);
        EXPECT_EQ(testrom::differences(engine.picture(), picture), 0u);
    }

    // The untouched file still loads, with one line of its own.
    dir.clearLog();
    EXPECT_EQ(engine.loadStateFile("good.state"), Problem::None);
    EXPECT_EQ(dir.logLines(), std::vector<std::string>{"Save state loaded from 'good.state'\n"});
    EXPECT_EQ(engine.machine()->getFrameCount(), 4u);
}

TEST_F(SaveStateRefusal, ASaveIsWrittenWholeOrNotAtAll) {
    EngineHarness harness;
    TestGameEngine& engine = harness.engine();
    ASSERT_EQ(engine.init(), 0);
    harness.tick();

    // A save over an older one replaces it whole.
    writeBytes("slot.state", std::vector<uint8_t>(100, 0xEE));
    dir.clearLog();
    ASSERT_EQ(engine.saveStateFile("slot.state"), Problem::None);
    EXPECT_EQ(dir.logLines(), std::vector<std::string>{"Save state saved to 'slot.state'\n"});
    EXPECT_EQ(readFileBytes("slot.state").size(), savestate::kFileSize);
    EXPECT_FALSE(std::filesystem::exists("slot.state.tmp"));

    // Where it cannot be put in place, nothing is left behind.
    std::filesystem::create_directories("taken.state/inside");
    for (const std::string path : {"no/such/folder/x.state", "taken.state"}) {
        SCOPED_TRACE(path);
        dir.clearLog();
        EXPECT_EQ(engine.saveStateFile(path), Problem::Unwritable);
        EXPECT_EQ(dir.logLines(), std::vector<std::string>{"Save state '" + path +
                                                           "' not saved: cannot write the file\n"});
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    }
    EXPECT_TRUE(std::filesystem::is_directory("taken.state/inside"));
}

TEST(SaveStateKeys, WithoutARomSetThereIsNothingToSaveOrLoad) {
    ScopedWorkDir dir;
    dir.enableLog();
    EngineHarness harness;
    TestGameEngine& engine = harness.engine();
    ASSERT_EQ(engine.init(), 0);
    ASSERT_EQ(engine.machine(), nullptr);
    dir.clearLog();
    engine.keyEvent(kF5, 0, true);
    engine.keyEvent(kF9, 0, true);
    EXPECT_EQ(dir.logLines(), (std::vector<std::string>{
                                  "Save state 'kuvpac-1.state' not saved: no ROM set is loaded\n",
                                  "Save state 'kuvpac-1.state' refused: no ROM set is loaded\n"}));
    EXPECT_FALSE(std::filesystem::exists("kuvpac-1.state"));
}

// The test set loaded and one frame run, with the log on.
class PlayerKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.enableLog();
        ASSERT_TRUE(testrom::writeArchive());
        ASSERT_EQ(engine.init(), 0);
        harness.tick();
    }
    ScopedWorkDir dir;
    EngineHarness harness;
    TestGameEngine& engine = harness.engine();
};

TEST_F(PlayerKeys, DigitsChooseTheSlotThatF5AndF9Use) {

    // Main-keyboard and keypad digits 1-9 choose; 0 and other keys do not.
    const std::vector<std::pair<Key, int32_t>> keys = {
        {Key::Digit3, 3},  {Key::Digit0, 3},  {Key::Digit9, 9},
        {Key::Digit1, 1},  {Key::Keypad1, 1}, {Key::Keypad9, 9},
        {Key::Keypad6, 6}, {Key::Keypad0, 6}, {Key::A, 6},
    };
    for (const auto& [key, slot] : keys) {
        SCOPED_TRACE(platform::keyName(key));
        dir.clearLog();
        engine.keyEvent(key, 0, true);
        engine.keyEvent(key, 0, false);
        EXPECT_EQ(engine.saveSlots().current(), slot);
        const bool chooses = key != Key::Digit0 && key != Key::Keypad0 && key != Key::A;
        const std::vector<std::string> line = {"Save state slot " + std::to_string(slot) + "\n"};
        EXPECT_EQ(dir.logLines(), chooses ? line : std::vector<std::string>{});
    }

    // F5 held: the auto-repeats save nothing more.
    dir.clearLog();
    for (int32_t i = 0; i < 3; ++i)
        engine.keyEvent(kF5, 0, true);
    engine.keyEvent(kF5, 0, false);
    EXPECT_EQ(dir.logLines(), std::vector<std::string>{"Save state saved to 'kuvpac-6.state'\n"});
    EXPECT_EQ(readFileBytes("kuvpac-6.state").size(), savestate::kFileSize);

    harness.tick();
    harness.tick();
    engine.keyEvent(kF9, 0, true);
    EXPECT_EQ(engine.machine()->getFrameCount(), 1u);
    EXPECT_EQ(countLines(dir, "Save state loaded from 'kuvpac-6.state'"), 1u);
}

TEST_F(PlayerKeys, PFreezesTheBoardAndThePictureUntilPressedAgain) {

    dir.clearLog();
    engine.keyEvent(kP, 0, true);
    engine.keyEvent(kP, 0, true); // an auto-repeat of the held key
    EXPECT_TRUE(engine.isPaused());
    const std::vector<uint8_t> frozen = snapshotOf(*engine.machine());
    const std::vector<uint16_t> picture = engine.picture();
    engine.keys().keyDown(KEY_LEFT);
    for (int32_t i = 0; i < 5; ++i)
        harness.tick();
    EXPECT_EQ(engine.machine()->getFrameCount(), 1u);
    EXPECT_TRUE(snapshotOf(*engine.machine()) == frozen) << "nothing ran, nothing was mapped";
    EXPECT_EQ(testrom::differences(engine.picture(), picture), 0u);

    engine.keyEvent(kP, 0, false);
    engine.keyEvent(kP, 0, true);
    EXPECT_FALSE(engine.isPaused());
    harness.tick();
    harness.tick();
    EXPECT_EQ(engine.machine()->getFrameCount(), 3u);
    EXPECT_EQ(testrom::differences(engine.picture(), testrom::expectedFramebuffer(0xFD, 0xFD)), 0u);
    EXPECT_EQ(dir.logLines(), (std::vector<std::string>{"Paused\n", "Resumed\n"}));
}

} // namespace
