// The bundled game in kuvpac-headless: pictures of a scripted session
// (attract screen, a coin, the start, a few steps steered) must equal the
// golden pictures pixel for pixel, and must differ from one another the way
// the inputs say.
#include "headless_session.h"
#include "picture.h"
#include "screen_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <unistd.h>

namespace {

const std::string kGoldenDir = KUV_DEMO_TEST_DIR "/golden/";

class HeadlessGolden : public testing::Test {
  protected:
    // The runs are shared by the tests of one process. A fault here is
    // kept and reported by every test, since gtest would count a failed
    // suite set-up as skipped tests.
    static void SetUpTestSuite() {
        if (!readHeadlessSession(KUV_DEMO_TEST_DIR "/session.txt", session, setupError)) return;
        for (const HeadlessSession::Shot& shot : session.pictures) {
            const std::string path =
                testing::TempDir() + "demo_" + std::to_string(getpid()) + "_" + shot.name + ".png";
            const bool ran = runHeadless(session, shot.frames, path);
            const bool read = ran && readPng(path, pictures[shot.name]);
            std::remove(path.c_str());
            if (!read) {
                setupError = "kuvpac-headless gave no picture for " + shot.name;
                return;
            }
        }
    }

    void SetUp() override { ASSERT_TRUE(setupError.empty()) << setupError; }

    static const Picture& shot(const std::string& name) { return pictures.at(name); }

    static ScreenText font() {
        std::vector<ArtPicture> glyphs;
        std::string error;
        EXPECT_TRUE(readArtFile(KUV_DEMO_SOURCE_DIR "/art/font.txt", glyphs, error)) << error;
        return ScreenText(glyphs);
    }

    // Where KUV's silver shows in the lower playfield, below the bugs'
    // nest, where this session keeps it; nothing else is silver.
    static ColourSpot player(const std::string& name) {
        return findColour(shot(name), rgb565(222, 222, 222), 0, 128, 224, 272);
    }

    static HeadlessSession session;
    static std::map<std::string, Picture> pictures;
    static std::string setupError;
};

HeadlessSession HeadlessGolden::session;
std::string HeadlessGolden::setupError;
std::map<std::string, Picture> HeadlessGolden::pictures;

TEST_F(HeadlessGolden, PicturesEqualTheGoldenOnes) {
    for (const HeadlessSession::Shot& s : session.pictures) {
        Picture golden;
        ASSERT_TRUE(readPng(kGoldenDir + s.name + ".png", golden)) << s.name;
        EXPECT_EQ(golden.width, shot(s.name).width) << s.name;
        EXPECT_EQ(golden.height, shot(s.name).height) << s.name;
        EXPECT_TRUE(golden.pixels == shot(s.name).pixels)
            << s.name << " differs from its golden picture; if the change is meant, run "
            << "\"cmake --build <build dir> --target update_demo_goldens\" and look at the "
               "pictures it names before committing them";
    }
}

TEST_F(HeadlessGolden, AttractScreenShowsTheTitleAndTurnsOver) {
    const ScreenText text = font();
    EXPECT_EQ(text.read(shot("attract"), 4, 10, 8), "KUV MAZE");
    EXPECT_TRUE(sameRows(shot("attract"), shot("attract_turned"), 0, 168, true));
}

TEST_F(HeadlessGolden, TheCoinShowsAsACredit) {
    const ScreenText text = font();
    EXPECT_EQ(text.read(shot("attract"), 35, 2, 8), "CREDIT 0");
    EXPECT_EQ(text.read(shot("credit"), 35, 2, 8), "CREDIT 1");
    EXPECT_EQ(text.read(shot("credit"), 24, 3, 21), "PRESS ESCAPE TO START");
    // Taken while the attract screen would be turned over: with a credit in
    // it stays upright.
    EXPECT_TRUE(sameRows(shot("credit"), shot("attract"), 0, 168));
}

TEST_F(HeadlessGolden, StartShowsTheMazeAndTakesTheCredit) {
    const ScreenText text = font();
    EXPECT_EQ(text.read(shot("ready"), 14, 11, 5), "READY");
    EXPECT_EQ(text.read(shot("ready"), 35, 2, 8), "CREDIT 0");
    EXPECT_EQ(text.number(shot("ready"), 1, 1, 6), 0);
    EXPECT_GT(findColour(shot("ready"), rgb565(33, 222, 151), 0, 16, 224, 272).count, 2000)
        << "the maze's traces";
}

TEST_F(HeadlessGolden, ThePlayerGoesWhereItIsSteered) {
    const ColourSpot ready = player("ready");
    const ColourSpot moving = player("moving");
    const ColourSpot steered = player("steered");
    ASSERT_GT(ready.count, 40);
    ASSERT_GT(moving.count, 40);
    ASSERT_GT(steered.count, 40);
    // Off to the left on its own, then up when the up arrow is held.
    EXPECT_LT(moving.x, ready.x - 4);
    EXPECT_NEAR(moving.y, ready.y, 1.0);
    EXPECT_LT(steered.y, moving.y - 8);
}

TEST_F(HeadlessGolden, EatingDotsRaisesTheScore) {
    const ScreenText text = font();
    const uint16_t dot = rgb565(222, 104, 71); // copper
    // The bits between the outer columns, where the power chips blink.
    EXPECT_LT(findColour(shot("steered"), dot, 16, 16, 208, 272).count,
              findColour(shot("ready"), dot, 16, 16, 208, 272).count);
    EXPECT_GT(text.number(shot("steered"), 1, 1, 6), text.number(shot("moving"), 1, 1, 6));
    EXPECT_GT(text.number(shot("moving"), 1, 1, 6), 0);
}

} // namespace
