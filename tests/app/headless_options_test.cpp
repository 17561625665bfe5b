/*
 * Feeds argument lists to parseHeadlessOptions and checks the options it fills in, or that it
 * refuses them with a message; the runner itself is not started. Each test goes through the parse
 * helper, which supplies the program name, and then reads the returned flag first, since the
 * options are looked at only after a success. Together the cases fix the grammar: --frames is
 * required, --press may be repeated while options such as --frames may not, and numbers are plain
 * decimal digits within a range. Tables pair an input with its expected result, so a new rule
 * usually means a new row.
 */
#include <gtest/gtest.h>

#include "app/headless_options.h"

namespace {

// The list is taken by value because the program name has to go in front, where argv[0] stands,
// and the caller's list must stay as it was. Only the pointers are copied, so the strings behind
// them must outlive the call.
bool parse(std::vector<const char*> args, HeadlessOptions& options, std::string& error) {
    args.insert(args.begin(), "kuvpac-headless");
    return parseHeadlessOptions(static_cast<int>(args.size()), args.data(), options, error);
}

// Presses keep the order of the command line and are not sorted by frame: the one for frame 3
// comes first and stays at index 0. Both the first press and --raw come before --frames, so
// whether a press lies within the run can be decided only once the whole line has been read.
TEST(HeadlessOptions, ReadsEveryOptionInAnyOrder) {
    HeadlessOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--raw", "a.raw", "--press", "3:left:2", "--save-state", "out.state",
                       "--frames", "120", "--bench", "--press", "1:escape:1", "--png", "b.png",
                       "--load-state", "in.state", "--wav", "c.wav"},
                      o, error))
        << error;
    EXPECT_EQ(o.loadStatePath, "in.state");
    EXPECT_EQ(o.saveStatePath, "out.state");
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.rawPath, "a.raw");
    EXPECT_EQ(o.pngPath, "b.png");
    EXPECT_EQ(o.wavPath, "c.wav");
    EXPECT_TRUE(o.bench);
    ASSERT_EQ(o.presses.size(), 2u);
    EXPECT_EQ(o.presses[0].frame, 3);
    EXPECT_EQ(o.presses[0].key, platform::Key::Left);
    EXPECT_EQ(o.presses[0].count, 2);
    EXPECT_EQ(o.presses[1].key, platform::Key::Escape);
    EXPECT_EQ(o.timing, FrameTiming{}) << "the designed frame unless asked";
}

// An explicit --run-ahead 0 must equal the default timing, and 4 is the largest value accepted, as
// 5 is among the refused arguments further down. The row with "004" shows that leading zeros do
// not matter here either.
TEST(HeadlessOptions, ReadsTheFrameTiming) {
    const std::vector<std::pair<std::vector<const char*>, FrameTiming>> cases = {
        {{"--low-latency"}, {.lowLatency = true}},
        {{"--run-ahead", "0"}, {}},
        {{"--run-ahead", "1"}, {.runAhead = 1}},
        {{"--run-ahead", "004"}, {.runAhead = 4}},
        {{"--run-ahead", "2", "--low-latency"}, {.lowLatency = true, .runAhead = 2}},
    };
    for (const auto& [timing, expected] : cases) {
        // The run length is needed in every row, because a line without --frames is refused
        // whatever else it holds.
        std::vector<const char*> args{"--frames", "9"};
        args.insert(args.end(), timing.begin(), timing.end());
        HeadlessOptions o;
        std::string error;
        ASSERT_TRUE(parse(args, o, error)) << error;
        EXPECT_EQ(o.timing, expected) << error;
    }
}

TEST(HeadlessOptions, OneOutputMayBeStandardOutput) {
    for (const char* option : {"--raw", "--png", "--wav"}) {
        HeadlessOptions o;
        std::string error;
        // Two dashes pass here because only the picture and sound outputs compete for standard
        // output; for --save-state the dash is an ordinary file name.
        ASSERT_TRUE(parse({"--frames", "2", option, "-", "--save-state", "-"}, o, error))
            << option << ": " << error;
        const std::string& path = std::string(option) == "--raw"   ? o.rawPath
                                  : std::string(option) == "--png" ? o.pngPath
                                                                   : o.wavPath;
        EXPECT_EQ(path, "-");
        EXPECT_EQ(o.saveStatePath, "-") << "a state file may be named -";
    }
}

TEST(HeadlessOptions, MapsEveryKeyNameToItsKey) {
    using platform::Key;
    // Frame 1 in a run of one frame is the smallest press that can be accepted, so a failure here
    // points to the key name. Names are lower case only: "P" and "F5" are refused below.
    const std::vector<std::pair<const char*, Key>> keys = {
        {"1:left:1", Key::Left},   {"1:up:1", Key::Up},
        {"1:right:1", Key::Right}, {"1:down:1", Key::Down},
        {"1:space:1", Key::Space}, {"1:escape:1", Key::Escape},
        {"1:p:1", Key::P},         {"1:f5:1", Key::F5},
        {"1:f9:1", Key::F9},       {"1:backspace:1", Key::Backspace},
        {"1:tab:1", Key::Tab},     {"1:f6:1", Key::F6},
        {"1:f12:1", Key::F12}};
    for (const auto& [press, code] : keys) {
        HeadlessOptions o;
        std::string error;
        ASSERT_TRUE(parse({"--frames", "1", "--press", press}, o, error)) << press;
        EXPECT_EQ(o.presses.at(0).key, code) << press;
    }
}

TEST(HeadlessOptions, TakesTheMoviesButAPlaybackWithoutAStateToStartFrom) {
    HeadlessOptions o;
    std::string error;
    ASSERT_TRUE(
        parse({"--frames", "9", "--record", "out.kuvmovie", "--play", "in.kuvmovie"}, o, error))
        << error;
    EXPECT_EQ(o.recordPath, "out.kuvmovie");
    EXPECT_EQ(o.playPath, "in.kuvmovie");
    // The first list spells out its type because the element type of the braced range is deduced
    // from it; the bare lists after it are converted to that type. The rows are a playback
    // combined with a loaded state, an empty path, a missing value and a repeated option.
    for (const std::vector<const char*>& bad :
         {std::vector<const char*>{"--frames", "9", "--play", "a", "--load-state", "b"},
          {"--frames", "9", "--record", ""},
          {"--frames", "9", "--play"},
          {"--frames", "9", "--record", "a", "--record", "a"}}) {
        EXPECT_FALSE(parse(bad, o, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(HeadlessOptions, RefusesMalformedOrOutOfRangeArguments) {
    // Apart from the rows that lack --frames or spoil its value, each row starts from a valid
    // "--frames 5", so the refusal comes from what is added. Signs, leading blanks and 0x are
    // listed because the C library's number parsers can accept them. "6:left:1" is well formed but
    // starts after the last of 5 frames.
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
        {"--frames", "5", "--press", "1:P:1"},
        {"--frames", "5", "--press", "1:F5:1"},
        {"--frames", "5", "--load-state"},
        {"--frames", "5", "--load-state", ""},
        {"--frames", "5", "--save-state", ""},
        {"--frames", "5", "--load-state", "a", "--load-state", "a"},
        {"--frames", "5", "--save-state", "a", "--save-state", "b"},
        {"--frames", "5", "--help"},
        {"--version", "--frames", "5"},
        {"--frames", "5", "--wav"},
        {"--frames", "5", "--wav", ""},
        {"--frames", "5", "--wav", "a.wav", "--wav", "b.wav"},
        {"--frames", "5", "--low-latency", "--low-latency"},
        {"--frames", "5", "--run-ahead"},
        {"--frames", "5", "--run-ahead", "5"},
        {"--frames", "5", "--run-ahead", "-1"},
        {"--frames", "5", "--run-ahead", "1", "--run-ahead", "1"},
        {"--frames", "5", "--true-rate"},
        {"--frames", "5", "--arcade"},
        {"--frames", "5", "--verbose"},
        {"--frames", "5", "extra"},
        // Standard output takes one file, and no --bench line beside it.
        {"--frames", "5", "--raw", "-", "--png", "-"},
        {"--frames", "5", "--wav", "-", "--raw", "-"},
        {"--frames", "5", "--wav", "-", "--bench"},
        {"--frames", "5", "--bench", "--png", "-"},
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

// Counts are judged by value: any number of leading zeros is still plain
// digits, and a long run of digits is refused for its value, not its length.
TEST(HeadlessOptions, NumbersAreJudgedByTheirValue) {
    struct NumberCase {
        const char* text;
        // Zero is free to mark a refusal because a count of 0 is itself refused, so no accepted
        // row needs it.
        int32_t value; // 0: refused
    };
    const NumberCase cases[] = {
        {"1", 1},
        {"00000000001", 1},
        {"007", 7},
        {"0000000000000000000000000000001000000000", 1000000000},
        {"01000000000", 1000000000},
        {"0", 0},
        {"00000000000", 0},
        {"01000000001", 0},
        {"000000000000000000000000000000000000000099999999999999999999", 0},
        {"18446744073709551617", 0}, // 2^64 + 1: wraps a 64-bit parse to 1
        {"0x1", 0},
        {"1e3", 0},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The same text serves as both frame and count: "007" becomes "007:left:007", and both
        // fields must read 7.
        const std::string press = std::string(c.text) + ":left:" + c.text;
        HeadlessOptions o;
        std::string error;
        const bool framesOk = parse({"--frames", c.text}, o, error);
        EXPECT_EQ(framesOk, c.value != 0) << error;
        if (framesOk) {
            EXPECT_EQ(o.frames, c.value);
        }
        // The run has the largest length allowed, so that no valid press frame is refused for
        // lying past its end. The options object is used again, so having --frames from the
        // earlier call must not count as giving it twice.
        const bool pressOk = parse({"--frames", "1000000000", "--press", press.c_str()}, o, error);
        EXPECT_EQ(pressOk, c.value != 0) << error;
        if (pressOk) {
            EXPECT_EQ(o.presses.at(0).frame, c.value);
            EXPECT_EQ(o.presses.at(0).count, c.value);
        }
    }
}

// Start and count at their limits add up to 2000000000, which still fits a signed 32-bit integer
// (at most 2147483647). The press starts on the last frame, so a key may be held beyond the end of
// the run.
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
