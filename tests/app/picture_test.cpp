#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/picture.h"
#include "engine/display.h"

namespace {

constexpr int32_t kWidth = PacmanMachine::kScreenWidth;   // 224
constexpr int32_t kHeight = PacmanMachine::kScreenHeight; // 288
constexpr int32_t kPitch = 240;
constexpr int32_t kRows = 320;
constexpr uint16_t kMarginColor = 0x1234;
constexpr uint32_t kMarginWord = 0xDEADBEEF;

using Path = PictureConverter::Path;
using Palette = std::array<uint32_t, PacmanMachine::kPaletteSize>;
using Index = std::vector<uint8_t>;

Palette randomPalette(uint32_t seed) {
    std::mt19937 random(seed);
    Palette palette;
    for (uint32_t& entry : palette)
        entry = random(); // bits 24-31 too, which no colour reads
    palette[0] = 0x000000;
    palette[1] = 0xFFFFFF;
    palette[2] = 0x0000FF;
    palette[3] = 0xDEFFFF;
    return palette;
}

// Pictures with what the fast path must tell apart: runs of 8 in one
// colour set (the tile layer), runs that sprites cross, and runs that differ
// from one set only at their first or last pixel or only in a set's top bit.
struct Picture {
    const char* name;
    std::function<void(Index&, std::mt19937&)> draw;
};

void tiles(Index& index, std::mt19937& random) {
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; x += 8) {
            const uint32_t set = random() % 64;
            for (int32_t k = 0; k < 8; ++k)
                index[y * kWidth + x + k] = static_cast<uint8_t>(set * 4 + random() % 4);
        }
}

const Picture kPictures[] = {
    {"tiles in one set each", tiles},
    {"every pixel its own",
     [](Index& index, std::mt19937& random) {
         for (uint8_t& i : index)
             i = static_cast<uint8_t>(random());
     }},
    {"every index in turn",
     [](Index& index, std::mt19937&) {
         for (size_t i = 0; i < index.size(); ++i)
             index[i] = static_cast<uint8_t>(i);
     }},
    {"each set's four values in one run",
     [](Index& index, std::mt19937&) {
         for (int32_t y = 0; y < kHeight; ++y)
             for (int32_t x = 0; x < kWidth; ++x)
                 index[y * kWidth + x] = static_cast<uint8_t>(((x / 8 + y) % 64) * 4 + x % 4);
     }},
    {"sprites over tiles",
     [](Index& index, std::mt19937& random) {
         tiles(index, random);
         for (int32_t sprite = 0; sprite < 8; ++sprite) {
             const int32_t left = static_cast<int32_t>(random() % (kWidth - 16));
             const int32_t top = static_cast<int32_t>(random() % (kHeight - 16));
             const uint32_t set = random() % 64;
             for (int32_t r = 0; r < 16; ++r)
                 for (int32_t c = 0; c < 16; ++c)
                     if (random() % 4 != 0)
                         index[(top + r) * kWidth + left + c] =
                             static_cast<uint8_t>(set * 4 + 1 + random() % 3);
         }
     }},
    {"one pixel off its run's set",
     [](Index& index, std::mt19937& random) {
         tiles(index, random);
         for (int32_t y = 0; y < kHeight; ++y)
             for (int32_t x = 0; x < kWidth; x += 8) {
                 uint8_t& pixel = index[y * kWidth + x + (random() % 2 == 0 ? 0 : 7)];
                 // Another set by one bit of the six, the top one included.
                 pixel = static_cast<uint8_t>(pixel ^ (4u << (random() % 6)));
             }
     }},
};

// What each pixel must become: the palette entry's bytes as a Color in the
// framebuffer, and that Color's blit word in the picture.
void expectConverted(const Index& index, const Palette& palette, const std::vector<Color>& frame,
                     const std::vector<uint32_t>& picture) {
    int32_t wrongColors = 0;
    int32_t wrongWords = 0;
    int32_t marginsTouched = 0;
    for (int32_t y = 0; y < kRows; ++y)
        for (int32_t x = 0; x < kPitch; ++x) {
            const size_t at = static_cast<size_t>(y) * kPitch + x;
            if (x >= kWidth || y >= kHeight) {
                marginsTouched += frame[at].value != kMarginColor || picture[at] != kMarginWord;
                continue;
            }
            const uint32_t rgb = palette[index[y * kWidth + x]];
            const Color color(static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                              static_cast<uint8_t>(rgb >> 16));
            wrongColors += frame[at] != color;
            wrongWords += picture[at] != toBlitWord(color);
        }
    EXPECT_EQ(wrongColors, 0);
    EXPECT_EQ(wrongWords, 0);
    EXPECT_EQ(marginsTouched, 0) << "columns 224-239 and rows 288-319 are left as they are";
}

class PictureConversion : public ::testing::TestWithParam<Path> {
  protected:
    void SetUp() override {
        if (!PictureConverter::available(GetParam()))
            GTEST_SKIP() << "this processor has no such path";
    }
    std::vector<Color> frame = std::vector<Color>(kPitch * kRows, Color(kMarginColor));
    std::vector<uint32_t> picture = std::vector<uint32_t>(kPitch * kRows, kMarginWord);
    Index index = Index(kWidth * kHeight);
};

TEST_P(PictureConversion, EveryPixelBecomesItsPaletteEntryInBothPictures) {
    PictureConverter converter(GetParam());
    EXPECT_EQ(converter.getPath(), GetParam());
    const Palette palette = randomPalette(7);
    std::mt19937 random(11);
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.name);
        p.draw(index, random);
        converter.convert(index.data(), palette.data(), frame.data(), picture.data());
        expectConverted(index, palette, frame, picture);
    }
}

// The tables follow the palette they are handed, though it is the same array
// (a loaded snapshot rewrites the board's palette in place).
TEST_P(PictureConversion, FollowsAPaletteThatChangesInPlace) {
    PictureConverter converter(GetParam());
    std::mt19937 random(3);
    tiles(index, random);
    Palette palette = randomPalette(1);
    converter.convert(index.data(), palette.data(), frame.data(), picture.data());
    for (const uint32_t entry : {0u, 17u, 255u})
        palette[entry] ^= 0x808080;
    converter.convert(index.data(), palette.data(), frame.data(), picture.data());
    expectConverted(index, palette, frame, picture);
    palette = randomPalette(2);
    converter.convert(index.data(), palette.data(), frame.data(), picture.data());
    expectConverted(index, palette, frame, picture);
}

// Every path against the portable one, pixel for pixel and margin for
// margin, on the same pictures in palettes that the tables must not confuse:
// random ones, each entry its own grey, one colour everywhere, and entries
// whose unused top byte is set.
TEST_P(PictureConversion, GivesExactlyWhatThePortablePathGives) {
    std::vector<Palette> palettes{randomPalette(5), randomPalette(6), {}, {}, {}};
    for (size_t i = 0; i < palettes[2].size(); ++i)
        palettes[2][i] = static_cast<uint32_t>(i * 0x010101u);
    palettes[3].fill(0x00F8FCF8);
    palettes[4].fill(0xFF000000);
    PictureConverter converter(GetParam());
    PictureConverter portable(Path::Portable);
    std::vector<Color> portableFrame = frame;
    std::vector<uint32_t> portablePicture = picture;
    std::mt19937 random(13);
    for (size_t k = 0; k < palettes.size(); ++k)
        for (const Picture& p : kPictures) {
            SCOPED_TRACE(std::string(p.name) + ", palette " + std::to_string(k));
            p.draw(index, random);
            converter.convert(index.data(), palettes[k].data(), frame.data(), picture.data());
            portable.convert(index.data(), palettes[k].data(), portableFrame.data(),
                             portablePicture.data());
            EXPECT_TRUE(frame == portableFrame);
            EXPECT_TRUE(picture == portablePicture);
        }
}

// Built without the vector paths there is only the portable one to test.
#ifdef KUV_PORTABLE_PIXELS
#define KUV_PICTURE_PATHS ::testing::Values(Path::Portable)
#else
#define KUV_PICTURE_PATHS ::testing::Values(Path::Portable, Path::Ssse3)
#endif
INSTANTIATE_TEST_SUITE_P(Paths, PictureConversion, KUV_PICTURE_PATHS,
                         [](const ::testing::TestParamInfo<Path>& info) {
                             return std::string(info.param == Path::Portable ? "Portable"
                                                                             : "Ssse3");
                         });

TEST(PictureConverter, TakesTheFastestPathThisProcessorHasAndFallsBackWhereItHasNone) {
    EXPECT_TRUE(PictureConverter::available(Path::Portable));
    EXPECT_EQ(PictureConverter().getPath(), PictureConverter::fastest());
#ifdef KUV_PORTABLE_PIXELS
    // Built without the vector paths: the portable one alone, on any processor.
    EXPECT_FALSE(PictureConverter::available(Path::Ssse3));
#endif
    if (!PictureConverter::available(Path::Ssse3)) {
        EXPECT_EQ(PictureConverter::fastest(), Path::Portable);
        EXPECT_EQ(PictureConverter(Path::Ssse3).getPath(), Path::Portable);
    } else {
        EXPECT_EQ(PictureConverter::fastest(), Path::Ssse3);
    }
}

} // namespace
