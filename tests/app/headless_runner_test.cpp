#include <gtest/gtest.h>

#include <cstring>
#include <png.h>

#include "testing/temp_dir.h"
#include "tests/app/run_program.h"
#include "tests/app/test_rom_set.h"

namespace {

const std::string kRunner = KUVPAC_HEADLESS_PATH;

std::vector<uint16_t> readRaw(const std::string& path) {
    const std::vector<uint8_t> bytes = readFileBytes(path);
    std::vector<uint16_t> pixels(bytes.size() / 2);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return pixels;
}

using testrom::differences;

struct Session {
    const char* what;
    std::vector<std::string> args; // besides --raw
    uint8_t in0;
    uint8_t in1;
};

// Keys go down before the frame named and are mapped into the input bits
// after that frame's emulation; the program reads them in the next frame,
// and the picture is redrawn on odd frames only.
const std::vector<Session> kSessions = {
    {"resting after one frame", {"--frames", "1"}, 0xFF, 0xFF},
    {"even frame keeps the odd frame's picture",
     {"--frames", "4", "--press", "3:left:9"},
     0xFF,
     0xFF},
    {"left seen one frame later", {"--frames", "3", "--press", "2:left:9"}, 0xFD, 0xFD},
    {"not yet drawn on the even frame", {"--frames", "2", "--press", "1:left:9"}, 0xFF, 0xFF},
    {"right held through frame 2", {"--frames", "3", "--press", "1:right:2"}, 0xFB, 0xFB},
    {"right released before frame 3", {"--frames", "5", "--press", "1:right:2"}, 0xFF, 0xFF},
    // Down before frame 2, up before frame 4 or 5: frame 5 reads what frame 4 mapped.
    {"up COUNT frames after down", {"--frames", "5", "--press", "2:right:2"}, 0xFF, 0xFF},
    {"one frame longer", {"--frames", "5", "--press", "2:right:3"}, 0xFB, 0xFB},
    {"up", {"--frames", "5", "--press", "1:up:9"}, 0xFE, 0xFE},
    {"down", {"--frames", "5", "--press", "4:down:9"}, 0xF7, 0xF7},
    {"space through the open coin gate", {"--frames", "3", "--press", "1:space:9"}, 0x7F, 0xFF},
    {"escape is the start button", {"--frames", "3", "--press", "1:escape:9"}, 0xFF, 0xDF},
    {"two keys at once", {"--frames", "7", "--press", "3:left:9", "--press", "3:up:9"}, 0xFC, 0xFC},
};

TEST(HeadlessRunner, PictureFollowsTheScriptedInput) {
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    for (const Session& s : kSessions) {
        std::vector<std::string> args = s.args;
        args.insert(args.end(), {"--raw", "out.raw"});
        const ProgramResult r = runProgram(kRunner, args);
        ASSERT_EQ(r.status, 0) << s.what << ": " << r.err;
        const std::vector<uint16_t> picture = readRaw("out.raw");
        ASSERT_EQ(picture.size(), 240u * 320u) << s.what;
        EXPECT_EQ(differences(picture, testrom::expectedFramebuffer(s.in0, s.in1)), 0u) << s.what;
    }
}

TEST(HeadlessRunner, RawIsLittleEndianRowMajorTopRowFirst) {
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    ASSERT_EQ(runProgram(kRunner, {"--frames", "1", "--raw", "out.raw"}).status, 0);
    const std::vector<uint8_t> bytes = readFileBytes("out.raw");
    ASSERT_EQ(bytes.size(), 153600u);
    // Cell 27 (top row, rightmost column) holds tile 81h in colour set 3:
    // its leftmost column is lit, value 1 in rows 0-3, which set 3 shows as
    // palette PROM entry 7 (green 255, blue 222).
    const uint16_t lit = testrom::rgb565(0, 255, 222);
    const size_t at = 2 * (216 + 0 * 240);
    EXPECT_EQ(bytes[at], lit & 0xFF);
    EXPECT_EQ(bytes[at + 1], lit >> 8);
    // Row 287 is the last the board draws; row 288 and column 224 stay black.
    EXPECT_NE(bytes[2 * (287 * 240)] | bytes[2 * (287 * 240) + 1], 0);
    EXPECT_EQ(bytes[2 * (288 * 240)] | bytes[2 * (288 * 240) + 1], 0);
    EXPECT_EQ(bytes[2 * 224] | bytes[2 * 224 + 1], 0);
}

TEST(HeadlessRunner, PngShowsTheSamePicture) {
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    ASSERT_EQ(
        runProgram(kRunner, {"--frames", "3", "--press", "2:left:5", "--png", "out.png"}).status,
        0);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&png, "out.png"), 0);
    ASSERT_EQ(png.width, 240u);
    ASSERT_EQ(png.height, 320u);
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    ASSERT_NE(png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr), 0);

    const std::vector<uint16_t> expected = testrom::expectedFramebuffer(0xFD, 0xFD);
    size_t wrong = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        const uint16_t v = expected[i];
        wrong += rgb[3 * i] != ((v >> 11) << 3) || rgb[3 * i + 1] != (((v >> 5) & 63) << 2) ||
                 rgb[3 * i + 2] != ((v & 31) << 3);
    }
    EXPECT_EQ(wrong, 0u);
}

TEST(HeadlessRunner, WithoutAnArchiveThePictureStaysBlack) {
    ScopedWorkDir dir;
    const ProgramResult r = runProgram(kRunner, {"--frames", "3", "--raw", "out.raw"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(differences(readRaw("out.raw"), std::vector<uint16_t>(240 * 320, 0)), 0u);
}

TEST(HeadlessRunner, BenchReportsFramesPerSecond) {
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    const ProgramResult r = runProgram(kRunner, {"--frames", "60", "--bench"});
    ASSERT_EQ(r.status, 0) << r.err;
    double fps = 0;
    int frames = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "frames %d fps %lf", &frames, &fps), 2) << r.out;
    EXPECT_EQ(frames, 60);
    EXPECT_GT(fps, 0.0);
}

TEST(HeadlessRunner, BadArgumentsGiveUsageAndStatus2) {
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    const std::vector<std::vector<std::string>> bad = {
        {}, {"--frames", "ten"}, {"--frames", "2", "--press", "1:fire:1"}, {"--frames", "2", "-x"}};
    for (const auto& args : bad) {
        const ProgramResult r = runProgram(kRunner, args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("usage: kuvpac-headless --frames N"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(HeadlessRunner, UnwritableOutputIsAnError) {
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    const ProgramResult r = runProgram(kRunner, {"--frames", "1", "--raw", "no/such/dir/out.raw"});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.err.empty());
}

} // namespace
