// Rewind, the game's speed, fast-forward, frame advance, movies and
// screenshots in the emulator itself, on the headless back end's virtual
// clock and scripted audio device.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <png.h>

#include "app/picture.h"
#include "app/settings_file.h"
#include "engine/display.h"
#include "engine/platform/headless/headless.h"
#include "testing/engine_harness.h"
#include "testing/temp_dir.h"
#include "tests/app/test_rom_set.h"

namespace {

namespace fs = std::filesystem;
namespace headless = platform::headless;
using platform::Key;
using Bytes = std::vector<uint8_t>;

GameOptions bundled(GameOptions options = {}) {
    options.archivePath = KUV_BUNDLED_PAC;
    return options;
}

Bytes snapshotOf(PacmanMachine& board) {
    Bytes bytes(PacmanMachine::kStateSize);
    board.saveState(bytes.data());
    return bytes;
}

void press(TestGameEngine& engine, Key key) {
    engine.keyEvent(key, 0, true);
    engine.keyEvent(key, 0, false);
}

// A coin and the start, as the player's keys, by engine frame.
void playFrames(EngineHarness& harness, int32_t frames) {
    TestGameEngine& engine = harness.engine();
    for (int32_t i = 0; i < frames; ++i) {
        const uint32_t next = engine.machine()->getFrameCount() + 1;
        if (next == 30) engine.keys().keyDown(KEY_SPACE);
        if (next == 34) engine.keys().keyUp(KEY_SPACE);
        if (next == 60) engine.keys().keyDown(KEY_ESCAPE);
        if (next == 64) engine.keys().keyUp(KEY_ESCAPE);
        harness.tick();
    }
}

// The speed and the fast-forward pace the loop and nothing else: one board
// frame per engine frame, the same frames as at the designed speed.
TEST(TimeInTheEngine, SpeedAndFastForwardOnlyPaceTheFrames) {
    ScopedWorkDir dir;
    Bytes designed;
    {
        EngineHarness harness(bundled());
        ASSERT_EQ(harness.engine().init(), 0);
        EXPECT_EQ(harness.engine().getFramePeriod(), 16666);
        playFrames(harness, 300);
        designed = snapshotOf(*harness.engine().machine());
    }
    struct Case {
        int32_t speed;
        int32_t fastForward;
        bool tab;
        int32_t period; // microseconds
    };
    const std::vector<Case> cases = {
        {25, 8, false, 66666}, {33, 8, false, 50505}, {400, 8, false, 4166},
        {100, 8, true, 2083},  {50, 16, true, 1041},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << "% " << (c.tab ? "with Tab" : ""));
        GameOptions options = bundled();
        options.speedPercent = c.speed;
        options.fastForward = c.fastForward;
        EngineHarness harness(options);
        TestGameEngine& engine = harness.engine();
        ASSERT_EQ(engine.init(), 0);
        if (c.tab) engine.keyEvent(Key::Tab, 0, true);
        EXPECT_EQ(engine.isFastForwarding(), c.tab);
        EXPECT_EQ(engine.getFramePeriod(), c.period);
        const uint32_t before = headless::clockMs();
        playFrames(harness, 300);
        // Each frame waits out its period, in the loop's whole milliseconds.
        EXPECT_NEAR(headless::clockMs() - before, 300.0 * (c.period / 1000), 300.0);
        EXPECT_EQ(engine.machine()->getFrameCount(), 300u);
        EXPECT_TRUE(snapshotOf(*engine.machine()) == designed);
        if (c.tab) {
            engine.keyEvent(Key::Tab, 0, false);
            EXPECT_EQ(engine.getFramePeriod(), 1666666 / c.speed) << "back to the game's speed";
        }
    }
}

// The sound follows a slowed or sped-up game: each board frame lasts as long
// as it is shown, so the device is fed at the rate it drains, its queue
// held near two frames, never dry once settled and never near its cap.
TEST(TimeInTheEngine, TheSoundFollowsTheSpeed) {
    for (const int32_t speed : {25, 50, 200, 400}) {
        SCOPED_TRACE(speed);
        ScopedWorkDir dir;
        ASSERT_TRUE(writePacArchive("PUCKMAN.PAC", testrom::withTone()));
        GameOptions options;
        options.sound = true;
        options.speedPercent = speed;
        EngineHarness harness(options);
        headless::setAudioConsumption(48000, 512);
        CapturedSound sound;
        TestGameEngine& engine = harness.engine();
        engine.soundOutput().record(&sound);
        ASSERT_EQ(engine.init(), 0);
        ASSERT_TRUE(engine.player().isStreaming());
        const int32_t frames = 60 * speed / 100 * 40; // forty seconds of play
        uint32_t highest = 0;
        headless::AudioStats settled{};
        for (int32_t frame = 0; frame < frames; ++frame) {
            harness.tick();
            if (frame > frames / 2) highest = std::max(highest, engine.player().queuedSamples());
            if (frame == frames / 2) settled = headless::audioStats();
        }
        EXPECT_EQ(headless::audioStats().underruns, settled.underruns) << "ran dry in steady play";
        EXPECT_LT(highest, engine.soundOutput().queueCap() / 2);
        // What a frame drains: 48 samples a millisecond of its whole-ms wait.
        const double drained = 48.0 * (engine.getFramePeriod() / 1000);
        double sum = 0;
        for (size_t i = sound.frames.size() / 2; i < sound.frames.size(); ++i)
            sum += static_cast<double>(sound.frames[i].size());
        EXPECT_NEAR(sum / static_cast<double>(sound.frames.size() - sound.frames.size() / 2),
                    drained, drained * 0.01 + 2);
    }
}

// Rewinding shows the picture of every frame it passes, the one normal play
// drew for it, and is heard as silence.
TEST(TimeInTheEngine, RewindShowsEachFramesPictureInSilence) {
    ScopedWorkDir dir;
    EngineHarness harness(bundled());
    CapturedSound sound;
    TestGameEngine& engine = harness.engine();
    engine.soundOutput().record(&sound);
    ASSERT_EQ(engine.init(), 0);
    std::vector<std::vector<uint16_t>> pictures{engine.picture()};
    for (int32_t i = 0; i < 300; ++i) {
        playFrames(harness, 1);
        pictures.push_back(engine.picture());
    }
    ASSERT_TRUE(std::any_of(sound.frames.begin() + 60, sound.frames.end(), [](const auto& f) {
        return std::any_of(f.begin(), f.end(), [](int16_t s) { return s != 0; });
    })) << "the game made no sound to fall silent";
    const size_t heard = sound.frames.size();

    engine.keyEvent(Key::Backspace, 0, true);
    EXPECT_TRUE(engine.isRewinding());
    for (uint32_t frame = 299; frame >= 200; --frame) {
        harness.tick();
        ASSERT_EQ(engine.machine()->getFrameCount(), frame);
        // Odd frames are the pictures play drew; an even one is its own.
        if (frame % 2 == 1) {
            EXPECT_TRUE(engine.picture() == pictures[frame]) << frame;
        }
    }
    engine.keyEvent(Key::Backspace, 0, false);
    EXPECT_FALSE(engine.isRewinding());
    ASSERT_EQ(sound.frames.size(), heard + 100);
    for (size_t i = heard; i < sound.frames.size(); ++i)
        EXPECT_TRUE(std::all_of(sound.frames[i].begin(), sound.frames[i].end(),
                                [](int16_t s) { return s == 0; }));
    harness.tick();
    EXPECT_EQ(engine.machine()->getFrameCount(), 201u) << "played on from there";
}

// The rewind and frame-advance actions follow the keys the settings give
// them, and their old keys do nothing any more.
TEST(TimeInTheEngine, RemappedKeysRewindAndAdvance) {
    ScopedWorkDir dir;
    KuvpacOptions settings;
    std::string error;
    ASSERT_TRUE(readSettings("[keys]\nrewind = \"R\"\nframe-advance = \"Ctrl+F\"\n", "k.toml",
                             settings, error))
        << error;
    EngineHarness harness(bundled(settings.game));
    TestGameEngine& engine = harness.engine();
    ASSERT_EQ(engine.init(), 0);
    playFrames(harness, 100);
    const Bytes at90 = [&] {
        engine.keyEvent(Key::Backspace, 0, true);
        EXPECT_FALSE(engine.isRewinding()) << "Backspace is no longer rewind's";
        engine.keyEvent(Key::Backspace, 0, false);
        engine.keyEvent(Key::R, 0, true);
        EXPECT_TRUE(engine.isRewinding());
        for (int32_t i = 0; i < 10; ++i)
            harness.tick();
        engine.keyEvent(Key::R, 0, false);
        EXPECT_FALSE(engine.isRewinding());
        return snapshotOf(*engine.machine());
    }();
    EXPECT_EQ(engine.machine()->getFrameCount(), 90u);

    engine.setPaused(true);
    press(engine, Key::F6);
    harness.tick();
    EXPECT_EQ(engine.machine()->getFrameCount(), 90u) << "F6 is no longer frame-advance's";
    engine.keyEvent(Key::F, platform::kModCtrl, true);
    engine.keyEvent(Key::F, platform::kModCtrl, false);
    harness.tick();
    EXPECT_EQ(engine.machine()->getFrameCount(), 91u);
    EXPECT_NE(snapshotOf(*engine.machine()), at90);
}

// With no history kept, the rewind key does nothing at all.
TEST(TimeInTheEngine, WithoutAHistoryNothingRewinds) {
    ScopedWorkDir dir;
    GameOptions options = bundled();
    options.rewindMemory = 0;
    EngineHarness harness(options);
    TestGameEngine& engine = harness.engine();
    ASSERT_EQ(engine.init(), 0);
    EXPECT_EQ(engine.rewindHistory(), nullptr);
    playFrames(harness, 10);
    engine.keyEvent(Key::Backspace, 0, true);
    EXPECT_FALSE(engine.isRewinding());
    playFrames(harness, 10);
    EXPECT_EQ(engine.machine()->getFrameCount(), 20u);
}

// F6 while paused runs exactly one frame and shows it, whatever its number;
// running, or held down, it runs no more than that.
TEST(TimeInTheEngine, FrameAdvanceRunsOneFrameAndShowsIt) {
    ScopedWorkDir dir;
    EngineHarness harness(bundled());
    TestGameEngine& engine = harness.engine();
    ASSERT_EQ(engine.init(), 0);
    playFrames(harness, 101);
    press(engine, Key::F6);
    harness.tick();
    EXPECT_EQ(engine.machine()->getFrameCount(), 102u) << "a running game takes no step";
    press(engine, Key::P);
    ASSERT_TRUE(engine.isPaused());
    for (const uint32_t expected : {103u, 104u, 105u}) {
        engine.keyEvent(Key::F6, 0, true);
        engine.keyEvent(Key::F6, 0, true); // the key's auto-repeat
        harness.tick();
        harness.tick();
        engine.keyEvent(Key::F6, 0, false);
        ASSERT_EQ(engine.machine()->getFrameCount(), expected);
        // The picture is the board's own now, odd frame or even.
        std::vector<uint8_t> indices(PacmanMachine::kScreenWidth * PacmanMachine::kScreenHeight);
        engine.machine()->renderScreen(indices.data());
        std::vector<Color> frame(GameEngine::kFrameWidth * GameEngine::kFrameHeight);
        convertPicture(indices.data(), engine.machine()->getPalette(), frame.data());
        const std::vector<uint16_t> shown = engine.picture();
        for (int32_t y = 0; y < PacmanMachine::kScreenHeight; ++y)
            for (int32_t x = 0; x < PacmanMachine::kScreenWidth; ++x)
                ASSERT_EQ(shown[static_cast<size_t>(y * 240 + x)],
                          frame[static_cast<size_t>(y * 240 + x)].value)
                    << "frame " << expected << " at " << x << ", " << y;
    }
}

// A movie being recorded holds inputs, not jumps: F9 leaves the board as it
// is while one records. A movie being played stops where a loaded state
// takes the board elsewhere, and rewinding goes back across the load.
TEST(TimeInTheEngine, LoadedStatesAndMovies) {
    ScopedWorkDir dir;
    {
        GameOptions options = bundled();
        options.recordPath = (dir.path() / "run.kuvmovie").string();
        EngineHarness harness(options);
        TestGameEngine& engine = harness.engine();
        ASSERT_EQ(engine.init(), 0);
        playFrames(harness, 100);
        press(engine, Key::F5);
        playFrames(harness, 50);
        press(engine, Key::F9);
        EXPECT_EQ(engine.machine()->getFrameCount(), 150u) << "loaded while recording";
        engine.stop();
        EXPECT_EQ(engine.recordingOutcome(), movie::Problem::None);
    }
    ASSERT_TRUE(fs::exists(dir.path() / "run.kuvmovie"));
    GameOptions options = bundled();
    options.playPath = (dir.path() / "run.kuvmovie").string();
    EngineHarness harness(options);
    TestGameEngine& engine = harness.engine();
    ASSERT_EQ(engine.init(), 0);
    ASSERT_TRUE(engine.movies().playing());
    playFrames(harness, 120);
    press(engine, Key::F9);
    EXPECT_EQ(engine.machine()->getFrameCount(), 100u);
    EXPECT_FALSE(engine.movies().playing()) << "the keys play on";
    engine.keyEvent(Key::Backspace, 0, true);
    harness.tick();
    engine.keyEvent(Key::Backspace, 0, false);
    EXPECT_EQ(engine.machine()->getFrameCount(), 120u) << "rewound to before the load";
}

// After the movie's last frame the player's keys take over.
TEST(TimeInTheEngine, AfterAMovieTheKeysPlayOn) {
    ScopedWorkDir dir;
    const std::string path = (dir.path() / "short.kuvmovie").string();
    {
        GameOptions options = bundled();
        options.recordPath = path;
        EngineHarness harness(options);
        ASSERT_EQ(harness.engine().init(), 0);
        playFrames(harness, 90);
        harness.engine().stop();
    }
    GameOptions options = bundled();
    options.playPath = path;
    EngineHarness harness(options);
    TestGameEngine& engine = harness.engine();
    ASSERT_EQ(engine.init(), 0);
    engine.keys().keyDown(KEY_LEFT);
    for (int32_t i = 0; i < 89; ++i)
        harness.tick();
    EXPECT_TRUE(engine.movies().playing());
    EXPECT_EQ(engine.machine()->getInputBit(1), 1) << "the movie's controls, not the keys";
    harness.tick();
    EXPECT_FALSE(engine.movies().playing());
    harness.tick();
    EXPECT_EQ(engine.machine()->getInputBit(1), 0) << "Left, held all along, counts now";
}

// A movie the run cannot play fails the start, with its reason.
TEST(TimeInTheEngine, AMovieThatCannotBePlayedFailsTheStart) {
    ScopedWorkDir dir;
    GameOptions options = bundled();
    options.playPath = "missing.kuvmovie";
    EngineHarness harness(options);
    EXPECT_NE(harness.engine().init(), 0);
}

bool pngSize(const fs::path& path, uint32_t& width, uint32_t& height) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.string().c_str()) == 0) return false;
    width = png.width;
    height = png.height;
    png_image_free(&png);
    return true;
}

// A window shown at scale 3 gets its screenshot 1:1 and at scale 3 too.
TEST(TimeInTheEngine, AScaledWindowsScreenshotHasACopyAtItsScale) {
    ScopedWorkDir dir;
    EngineHarness harness(bundled());
    TestGameEngine& engine = harness.engine();
    ASSERT_EQ(engine.init(), 0);
    engine.start(); // the display presents from now on
    engine.getDisplay().setScaled(true);
    headless::resizeWindow(720, 960);
    playFrames(harness, 5);
    ASSERT_EQ(engine.getDisplay().getViewport().scale, 3);
    ASSERT_TRUE(engine.takeScreenshot());
    std::vector<std::pair<uint32_t, uint32_t>> sizes;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        if (entry.path().extension() != ".png") continue;
        uint32_t width = 0;
        uint32_t height = 0;
        ASSERT_TRUE(pngSize(entry.path(), width, height));
        sizes.emplace_back(width, height);
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::pair<uint32_t, uint32_t>>{{240, 320}, {720, 960}}));
}

// What time's keys and options say over the picture, in the presented
// picture's messages (never in the FrameBuffer).
TEST(TimeInTheEngine, EachTimeKeySaysWhatItDid) {
    ScopedWorkDir dir;
    GameOptions options = bundled();
    options.fastForward = 4;
    EngineHarness harness(options);
    TestGameEngine& engine = harness.engine();
    ASSERT_EQ(engine.init(), 0);
    engine.start();
    playFrames(harness, 100);
    const auto passing = [&] {
        return std::string(engine.getDisplay().getMessages().passingText());
    };
    engine.keyEvent(Key::Backspace, 0, true);
    EXPECT_EQ(passing(), "Rewinding");
    harness.tick();
    engine.keyEvent(Key::Backspace, 0, false);
    engine.keyEvent(Key::Tab, 0, true);
    EXPECT_EQ(passing(), "Fast forward x4");
    engine.keyEvent(Key::Tab, 0, false);
    engine.setPaused(true);
    const uint32_t next = engine.machine()->getFrameCount() + 1;
    press(engine, Key::F6);
    EXPECT_EQ(passing(), "Frame " + std::to_string(next));
    press(engine, Key::F12);
    EXPECT_EQ(passing().rfind("Screenshot kuvpac-", 0), 0u) << passing();
    const std::string shot = passing().substr(std::string("Screenshot ").size());
    EXPECT_TRUE(fs::exists(shot)) << shot;

    // The message is in the presented picture, over the band below the
    // board's; the FrameBuffer, which the screenshot holds, is the board's.
    harness.tick();
    const std::vector<uint16_t> frame = engine.picture();
    const headless::PresentedImage shown = headless::lastPresented();
    ASSERT_NE(shown.pixels, nullptr);
    const platform::Rect box =
        engine.getDisplay().getMessages().box(testrom::kFrameWidth, testrom::kFrameHeight);
    int32_t inBox = 0;
    int32_t outside = 0;
    for (int32_t y = 0; y < testrom::kFrameHeight; ++y)
        for (int32_t x = 0; x < testrom::kFrameWidth; ++x) {
            const size_t i = static_cast<size_t>(y * testrom::kFrameWidth + x);
            const bool differs = shown.pixels[i] != toBlitWord(Color(frame[i]));
            const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
            (inside ? inBox : outside) += differs;
        }
    EXPECT_GT(inBox, 0) << "the screenshot's name is shown";
    EXPECT_EQ(outside, 0);

    // Speed and movies say so at the start.
    GameOptions slow = bundled();
    slow.speedPercent = 50;
    slow.recordPath = "run.kuvmovie";
    EngineHarness second(slow);
    ASSERT_EQ(second.engine().init(), 0);
    EXPECT_EQ(second.engine().getDisplay().getMessages().passingText(), "Speed 50%");
}

} // namespace
