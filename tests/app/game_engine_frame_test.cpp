#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/entry.h"
#include "engine/input.h"
#include "engine/platform/headless/headless.h"
#include "testing/engine_harness.h"
#include "testing/temp_dir.h"
#include "tests/app/test_rom_set.h"

namespace {

// Video RAM addresses where the test program stores what it read at its two
// input ports in the frame just run.
constexpr uint32_t kShownIn0 = 0x41CF;
constexpr uint32_t kShownIn1 = 0x41EF;

class GameEngineFrame : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testrom::writeArchive());
        ASSERT_EQ(engine.init(), 0);
        ASSERT_NE(engine.machine(), nullptr);
    }

    std::vector<uint16_t> framebuffer() const { return engine.picture(); }
    uint8_t inputPort(int32_t port) const {
        uint8_t value = 0;
        for (int32_t bit = 0; bit < 8; ++bit)
            value |= static_cast<uint8_t>(engine.machine()->getInputBit(port * 8 + bit) << bit);
        return value;
    }

    ScopedWorkDir dir;
    EngineHarness harness;
    TestGameEngine& engine = harness.engine();
};

TEST_F(GameEngineFrame, DrawsOnOddFramesOnly) {
    engine.keys().keyDown(KEY_LEFT);
    harness.tick();
    EXPECT_EQ(engine.machine()->getFrameCount(), 1u);
    EXPECT_EQ(testrom::differences(framebuffer(), testrom::expectedFramebuffer(0xFF, 0xFF)), 0u);

    // Frame 2 reads Left, mapped at the end of frame 1, but does not draw.
    harness.tick();
    EXPECT_EQ(engine.machine()->readByte(kShownIn0), 0xFD);
    EXPECT_EQ(testrom::differences(framebuffer(), testrom::expectedFramebuffer(0xFF, 0xFF)), 0u);
    harness.tick();
    EXPECT_EQ(engine.machine()->getFrameCount(), 3u);
    EXPECT_EQ(testrom::differences(framebuffer(), testrom::expectedFramebuffer(0xFD, 0xFD)), 0u);
}

// The palette entry's bytes become RGB565 through the framebuffer's Color.
TEST_F(GameEngineFrame, ConvertsPaletteEntriesToRgb565) {
    harness.tick();
    struct Probe {
        int32_t x, y;
        uint16_t expected;
        const char* what;
    };
    const std::vector<Probe> probes = {
        {219, 272, 0xF800, "tile 18h lit, upper half: red 255"},
        {216, 272, 0x07E0, "tile 18h dark: green 255"},
        {219, 276, 0x001B, "tile 18h lit, lower half: blue 222"},
        {175, 145, 0xFFFB, "sprite pixel 1 in set 2: 255, 255, 222"},
        {174, 145, 0x07E0, "sprite pixel 0 is transparent"},
        {223, 287, 0x001B, "bottom-right pixel of the board's picture"},
        {222, 287, 0x07E0, "its left neighbour"},
        {224, 287, 0x0000, "columns 224-239 stay black"},
        {223, 288, 0x0000, "rows 288-319 stay black"},
    };
    const std::vector<uint16_t> fb = framebuffer();
    for (const Probe& p : probes)
        EXPECT_EQ(fb[p.x + p.y * 240], p.expected) << p.what;
    EXPECT_EQ(fb[69103], 0x001B) << "(223, 287) is element 223 + 287 x 240";
}

TEST_F(GameEngineFrame, KeyPressedInAFrameReachesTheBoardAfterItsEmulation) {
    engine.keys().keyDown(KEY_LEFT);
    harness.tick();
    EXPECT_EQ(engine.machine()->readByte(kShownIn0), 0xFF) << "the frame ran before the mapping";
    EXPECT_EQ(engine.machine()->getInputBit(1), 0);
    EXPECT_EQ(engine.machine()->getInputBit(9), 0);
    harness.tick();
    EXPECT_EQ(engine.machine()->readByte(kShownIn0), 0xFD) << "the next frame sees it";
    EXPECT_EQ(engine.machine()->readByte(kShownIn1), 0xFD);

    engine.keys().keyUp(KEY_LEFT);
    harness.tick();
    EXPECT_EQ(engine.machine()->getInputBit(1), 1);
    EXPECT_EQ(engine.machine()->getInputBit(9), 1);
}

TEST_F(GameEngineFrame, EachKeyDrivesItsInputBits) {
    struct Wiring {
        int32_t key;
        uint8_t in0, in1; // ports with the key held
    };
    // Space needs the coin gate open, which the test program does at once.
    const std::vector<Wiring> wiring = {
        {KEY_SPACE, 0x7F, 0xFF}, {KEY_ESCAPE, 0xFF, 0xDF}, {KEY_LEFT, 0xFD, 0xFD},
        {KEY_RIGHT, 0xFB, 0xFB}, {KEY_UP, 0xFE, 0xFE},     {KEY_DOWN, 0xF7, 0xF7},
    };
    for (const Wiring& w : wiring) {
        SCOPED_TRACE(w.key);
        engine.keys().keyDown(w.key);
        harness.tick();
        EXPECT_EQ(inputPort(0), w.in0);
        EXPECT_EQ(inputPort(1), w.in1);
        engine.keys().keyUp(w.key);
        harness.tick();
        EXPECT_EQ(inputPort(0), 0xFF);
        EXPECT_EQ(inputPort(1), 0xFF);
    }
    // Keys the board does not read leave the ports alone.
    engine.keys().keyDown(KEY_ENTER);
    harness.tick();
    EXPECT_EQ(inputPort(0), 0xFF);
    EXPECT_EQ(inputPort(1), 0xFF);
}

TEST_F(GameEngineFrame, InactiveLogsOneLinePerFrameAndChangesNothing) {
    harness.tick();
    engine.setActive(false);
    const std::vector<uint16_t> before = framebuffer();
    dir.enableLog();
    engine.keys().keyDown(KEY_LEFT);
    for (int i = 0; i < 3; ++i)
        harness.tick();
    EXPECT_EQ(dir.logLines(), std::vector<std::string>(3, "boIsActive is false\n"));
    EXPECT_EQ(engine.machine()->getFrameCount(), 1u);
    EXPECT_EQ(engine.machine()->getInputBit(1), 1);
    EXPECT_EQ(testrom::differences(framebuffer(), before), 0u);
}

// The application fills the window's picture itself, beside the framebuffer,
// and the presenter converts nothing: after every frame the window must still
// show exactly the framebuffer, as a new picture on the drawn frames and as
// the same one on the others. A palette changed in place, a loaded state and
// setPixel show too. Only a message's box (the pause, a loaded slot) is the
// message's.
TEST_F(GameEngineFrame, TheWindowShowsTheFramebufferAfterEveryFrame) {
    namespace headless = platform::headless;
    const auto shownWrongly = [&] {
        const headless::PresentedImage shown = headless::lastPresented();
        if (shown.pixels == nullptr) return -1;
        const std::vector<uint16_t> fb = framebuffer();
        const platform::Rect box = engine.getDisplay().getMessages().box(shown.width, shown.height);
        int32_t wrong = 0;
        for (int32_t y = 0; y < shown.height; ++y)
            for (int32_t x = 0; x < shown.width; ++x) {
                const bool inBox = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
                const uint32_t word = shown.pixels[static_cast<size_t>(y) * shown.width + x];
                const Color color(fb[static_cast<size_t>(y) * GameEngine::kFrameWidth + x]);
                wrong += !inBox && word != toBlitWord(color);
            }
        return wrong;
    };
    engine.start();
    for (int32_t frame = 1; frame <= 8; ++frame) {
        SCOPED_TRACE(frame);
        if (frame == 3) engine.keys().keyDown(KEY_LEFT); // the picture shows the ports
        if (frame == 6) engine.keys().keyUp(KEY_LEFT);
        harness.tick();
        EXPECT_EQ(shownWrongly(), 0);
        EXPECT_EQ(headless::lastPresented().unchanged, frame % 2 == 0);
    }
    const uint16_t red = framebuffer()[219 + 272 * 240];

    PacmanMachine& board = *engine.machine();
    for (uint32_t& entry : board.palette)
        entry ^= 0x808080;
    harness.tick();
    harness.tick();
    EXPECT_NE(framebuffer()[219 + 272 * 240], red) << "the new palette is drawn";
    EXPECT_EQ(shownWrongly(), 0);

    ASSERT_EQ(engine.saveStateFile("picture.state"), savestate::Problem::None);
    harness.tick();
    engine.setPixel(230, 300, 255, 0, 0);
    harness.tick();
    EXPECT_EQ(framebuffer()[230 + 300 * 240], 0xF800);
    EXPECT_EQ(shownWrongly(), 0);
    EXPECT_FALSE(headless::lastPresented().unchanged);

    engine.setPaused(true);
    engine.keys().keyDown(KEY_UP);
    for (int32_t i = 0; i < 2; ++i)
        harness.tick();
    ASSERT_EQ(engine.loadStateFile("picture.state"), savestate::Problem::None);
    harness.tick();
    EXPECT_FALSE(headless::lastPresented().unchanged) << "a loaded state is drawn at once";
    EXPECT_EQ(shownWrongly(), 0);
}

TEST(GameEngineFrameWithoutSet, ActiveWithoutABoardDoesNothing) {
    ScopedWorkDir dir;
    EngineHarness harness;
    TestGameEngine& engine = harness.engine();
    ASSERT_EQ(engine.init(), 0);
    ASSERT_EQ(engine.machine(), nullptr);
    ASSERT_TRUE(engine.isActive());
    dir.enableLog();
    engine.keys().keyDown(KEY_LEFT);
    for (int i = 0; i < 3; ++i)
        harness.tick();
    EXPECT_TRUE(dir.logLines().empty());
    EXPECT_EQ(testrom::differences(engine.picture(), std::vector<uint16_t>(240 * 320, 0)), 0u);
}

// A well-formed archive can still hold anything: random program, graphics
// and PROMs must run and draw without a fault (the sanitizer builds watch).
TEST(GameEngineFrameWithoutSet, RandomRomContentsRunAndDraw) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        ScopedWorkDir dir;
        std::mt19937 random(seed);
        std::vector<PacMember> set = testrom::members();
        for (PacMember& member : set)
            for (uint8_t& byte : member.data)
                byte = static_cast<uint8_t>(random());
        ASSERT_TRUE(writePacArchive("PUCKMAN.PAC", set));
        EngineHarness harness;
        TestGameEngine& engine = harness.engine();
        ASSERT_EQ(engine.init(), 0);
        ASSERT_NE(engine.machine(), nullptr);
        engine.keys().keyDown(KEY_SPACE);
        for (int i = 0; i < 30; ++i)
            harness.tick();
        EXPECT_EQ(engine.machine()->getFrameCount(), 30u);
    }
}

} // namespace

namespace {

// The board's input port 0 after each frame of a run through the process
// entry, messages and all.
std::vector<uint8_t> portAfterFrame;

class PortRecorder : public GameEngine {
  public:
    using GameEngine::GameEngine;
    void update() override {
        GameEngine::update();
        uint8_t value = 0;
        for (int32_t bit = 0; bit < 8; ++bit)
            value |= static_cast<uint8_t>(machine()->getInputBit(bit) << bit);
        portAfterFrame.push_back(value);
    }
};

TEST(GameEngineInput, AKeyBehindAThousandMouseMovesReachesTheBoardWithinTwoFrames) {
    namespace headless = platform::headless;
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    portAfterFrame.clear();
    headless::resetScript();
    headless::useVirtualClock(0);
    // The mouse sweeps over the window before Left goes down.
    for (int32_t i = 0; i < 1000; ++i)
        headless::postMouseMove(1, i % 240, i % 320);
    headless::postKeyDown(1, platform::Key::Left);
    headless::closeWindowAfter(4);
    ASSERT_EQ(runEngine([](const EngineParams& params) { return new PortRecorder(params); }), 0);
    ASSERT_EQ(portAfterFrame.size(), 4u);
    // Left closes bit 1 (active low).
    const auto reached = std::find_if(portAfterFrame.begin(), portAfterFrame.end(),
                                      [](uint8_t port) { return (port & 0x02) == 0; });
    ASSERT_NE(reached, portAfterFrame.end()) << "Left never reached the board";
    EXPECT_LE(reached - portAfterFrame.begin(), 1) << "frames before Left reached the board";
}

} // namespace
