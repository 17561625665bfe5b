/*
 * Checks how screenshots are named, enlarged and written as PNG files. Names are built from a
 * calendar time made by hand, so the expected strings are fixed and no clock is read. The picture
 * test lets a board run, turns its framebuffer into an image, writes that and decodes the files
 * again with libpng to compare them pixel by pixel. Its second write relies on the first one's
 * files still being in the same folder. The last test aims at a folder that does not exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <png.h>

#include "app/screenshot.h"
#include "tests/app/bundled_board.h"

namespace {

// std::tm counts years from 1900 and months from 0, so January 2026 is stored as 126 and 0.
// Nothing normalises the value, so the caller must pass a real date.
std::tm moment(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

TEST(Screenshot, NamesSayWhenTheyWereTaken) {
    struct Case {
        std::tm when;
        // Take 1 gives the bare name; from 2 on the number is appended.
        int32_t take;
        const char* name;
    };
    const std::vector<Case> cases = {
        {moment(2026, 1, 2, 3, 4, 5), 1, "kuvpac-20260102-030405.png"},
        {moment(1999, 12, 31, 23, 59, 59), 1, "kuvpac-19991231-235959.png"},
        {moment(2026, 1, 2, 3, 4, 5), 2, "kuvpac-20260102-030405-2.png"},
        {moment(2026, 1, 2, 3, 4, 5), 13, "kuvpac-20260102-030405-13.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(screenshot::fileName(c.when, c.take), c.name);
    // The scale goes behind the take number, right before the extension.
    EXPECT_EQ(screenshot::scaledName("kuvpac-20260102-030405.png", 4),
              "kuvpac-20260102-030405-4x.png");
    EXPECT_EQ(screenshot::scaledName("kuvpac-20260102-030405-2.png", 8),
              "kuvpac-20260102-030405-2-8x.png");
}

// A PNG read back as RGB565, the depth the picture was drawn in.
bool readPng(const std::filesystem::path& path, FrameImage& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.string().c_str()) == 0) return false;
    // Must be set before PNG_IMAGE_SIZE, which works out the buffer from the format: here three
    // bytes a pixel, whatever the file holds.
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means rows packed without padding, which lets the loop below step through
    // the buffer in threes.
    if (png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr) == 0) return false;
    image.width = static_cast<int32_t>(png.width);
    image.height = static_cast<int32_t>(png.height);
    // Callers read several files into one image, so the pixels of the last one have to go first.
    image.pixels.clear();
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        image.pixels.push_back(Color(rgb[i], rgb[i + 1], rgb[i + 2]).value);
    return true;
}

// The files hold the board's picture exactly: 1:1, and at the scale every
// pixel a block of its colour. A second shot in the same second leaves the
// first alone.
TEST(Screenshot, TheFilesAreTheBoardsPicture) {
    BundledBoard game(KUV_BUNDLED_PAC);
    ASSERT_TRUE(game.loaded());
    for (int32_t i = 0; i < 300; ++i)
        game.engine().tick();
    // Taken once, after the last tick; every comparison below is against this one frame.
    const std::vector<uint16_t> shown = game.engine().engine().picture();
    std::vector<Color> framebuffer;
    for (const uint16_t value : shown)
        framebuffer.emplace_back(value);
    const FrameImage picture = screenshot::imageOfFramebuffer(framebuffer.data(), 240, 320);
    ASSERT_EQ(picture.pixels, shown);

    const std::tm when = moment(2026, 7, 8, 9, 10, 11);
    const std::string folder = game.directory().path().string();
    screenshot::Files first;
    ASSERT_TRUE(screenshot::write(folder, picture, 3, when, first));
    EXPECT_EQ(first.picture, "kuvpac-20260708-091011.png");
    EXPECT_EQ(first.scaled, "kuvpac-20260708-091011-3x.png");

    FrameImage read;
    ASSERT_TRUE(readPng(game.directory().path() / first.picture, read));
    EXPECT_EQ(read.width, 240);
    EXPECT_EQ(read.height, 320);
    EXPECT_EQ(read.pixels, shown);
    ASSERT_TRUE(readPng(game.directory().path() / first.scaled, read));
    ASSERT_EQ(read.width, 720);
    ASSERT_EQ(read.height, 960);
    // Mismatches are counted, so a wrong file gives one failure and not up to 691200. The last
    // pixel (719, 959) comes from (239, 319), index 76799 of the frame.
    size_t wrong = 0;
    for (int32_t y = 0; y < 960; ++y)
        for (int32_t x = 0; x < 720; ++x)
            wrong += read.pixels[static_cast<size_t>(y * 720 + x)] !=
                     shown[static_cast<size_t>((y / 3) * 240 + x / 3)];
    EXPECT_EQ(wrong, 0u);

    // The same second again, at scale 1: a new name, no scaled copy.
    const auto firstSize = std::filesystem::file_size(game.directory().path() / first.picture);
    screenshot::Files second;
    ASSERT_TRUE(screenshot::write(folder, screenshot::scaled(picture, 1), 1, when, second));
    EXPECT_EQ(second.picture, "kuvpac-20260708-091011-2.png");
    EXPECT_EQ(second.scaled, "");
    EXPECT_EQ(std::filesystem::file_size(game.directory().path() / first.picture), firstSize);
    ASSERT_TRUE(readPng(game.directory().path() / second.picture, read));
    EXPECT_EQ(read.pixels, shown);
}

TEST(Screenshot, AFolderThatCannotTakeItFails) {
    FrameImage tiny;
    tiny.width = 2;
    tiny.height = 2;
    tiny.pixels = {1, 2, 3, 4};
    screenshot::Files files;
    // The name must stay empty on failure, so that no file is reported that was not written.
    EXPECT_FALSE(screenshot::write("no/such/folder", tiny, 2, moment(2026, 1, 1, 0, 0, 0), files));
    EXPECT_EQ(files.picture, "");
}

} // namespace
