#include <gtest/gtest.h>

#include "app/headless_options.h"

namespace {

bool parse(std::vector<const char*> args, HeadlessOptions& options, std::string& error) {
    args.insert(args.begin(), "kuvpac-headless");
    return parseHeadlessOptions(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(HeadlessOptions, ReadsEveryOptionInAnyOrder) {
    HeadlessOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--raw", "a.raw", "--press", "3:left:2", "--frames", "120", "--bench",
                       "--press", "1:escape:1", "--png", "b.png", "--wav", "c.wav"},
                      o, error))
        << error;
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.rawPath, "a.raw");
    EXPECT_EQ(o.pngPath, "b.png");
    EXPECT_EQ(o.wavPath, "c.wav");
    EXPECT_TRUE(o.bench);
    ASSERT_EQ(o.presses.size(), 2u);
    EXPECT_EQ(o.presses[0].frame, 3);
    EXPECT_EQ(o.presses[0].virtualKey, 37);
    EXPECT_EQ(o.presses[0].count, 2);
    EXPECT_EQ(o.presses[1].virtualKey, 27);
}

TEST(HeadlessOptions, MapsTheSixKeysToTheirVirtualKeys) {
    const std::vector<std::pair<const char*, int32_t>> keys = {
        {"1:left:1", 37}, {"1:up:1", 38},    {"1:right:1", 39},
        {"1:down:1", 40}, {"1:space:1", 32}, {"1:escape:1", 27}};
    for (const auto& [press, code] : keys) {
        HeadlessOptions o;
        std::string error;
        ASSERT_TRUE(parse({"--frames", "1", "--press", press}, o, error)) << press;
        EXPECT_EQ(o.presses.at(0).virtualKey, code) << press;
    }
}

TEST(HeadlessOptions, RefusesMalformedOrOutOfRangeArguments) {
    const std::vector<std::vector<const char*>> bad = {
        {},
        {"--bench"},
        {"--frames"},
        {"--frames", "0"},
        {"--frames", "-1"},
        {"--frames", "+5"},
        {"--frames", " 5"},
        {"--frames", "5x"},
        {"--frames", "0x10"},
        {"--frames", ""},
        {"--frames", "1000000001"},
        {"--frames", "99999999999999999999"},
        {"--frames", "5", "--frames", "6"},
        {"--frames", "5", "--bench", "--bench"},
        {"--frames", "5", "--press", "1:jump:1"},
        {"--frames", "5", "--press", "1:Left:1"},
        {"--frames", "5", "--press", "0:left:1"},
        {"--frames", "5", "--press", "1:left:0"},
        {"--frames", "5", "--press", "1:left"},
        {"--frames", "5", "--press", "1:left:2:3"},
        {"--frames", "5", "--press", "::"},
        {"--frames", "5", "--press", "6:left:1"},
        {"--frames", "5", "--raw"},
        {"--frames", "5", "--raw", ""},
        {"--frames", "5", "--png", "a.png", "--png", "b.png"},
        {"--frames", "5", "--wav"},
        {"--frames", "5", "--wav", ""},
        {"--frames", "5", "--wav", "a.wav", "--wav", "b.wav"},
        {"--frames", "5", "--verbose"},
        {"--frames", "5", "extra"},
    };
    for (const auto& args : bad) {
        HeadlessOptions o;
        std::string error;
        std::string shown;
        for (const char* a : args)
            shown += std::string(a) + " ";
        EXPECT_FALSE(parse(args, o, error)) << shown;
        EXPECT_FALSE(error.empty()) << shown;
    }
}

TEST(HeadlessOptions, AcceptsTheLargestCountsWithoutOverflow) {
    HeadlessOptions o;
    std::string error;
    ASSERT_TRUE(
        parse({"--frames", "1000000000", "--press", "1000000000:down:1000000000"}, o, error))
        << error;
    EXPECT_EQ(o.presses.at(0).frame, 1000000000);
    EXPECT_EQ(o.presses.at(0).count, 1000000000);
}

} // namespace
