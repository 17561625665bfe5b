/*
 * Pins down the project's own printf-like formatter, which departs from the standard one in fill,
 * width and precision. Most tests go through a helper that formats into a large buffer and returns
 * a string; the last two call formatText directly with small capacities and marker bytes to see
 * exactly which bytes are touched.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/log.h"

namespace {

// formatText into a roomy buffer, as a string.
std::string format(const char* pattern, ...) {
    char buffer[512];
    va_list arguments;
    va_start(arguments, pattern);
    const int32_t length = formatTextV(buffer, sizeof buffer, pattern, arguments);
    va_end(arguments);
    // The returned length must match the text stored, without its terminator. A negative result
    // would turn into a huge size_t and fail here too.
    EXPECT_EQ(static_cast<size_t>(length), std::strlen(buffer)) << pattern;
    return buffer;
}

struct Case {
    std::string expected;
    std::string actual;
};

// Differences from printf worth knowing: d fills with zeros, even ahead of a minus sign ("00-5"),
// while s, o and x fill with spaces; i and u ignore the width. A width also cuts strings, so "%2s"
// gives "ab", and a precision cuts digits, so 12345 under "%.2d" gives "12". For c only the low
// byte counts: 0x179 becomes 0x79, "y".
TEST(FormatText, ShapesFieldsByTypeFlagWidthAndPrecision) {
    const Case cases[] = {
        {"00042", format("%5d", 42)},
        {"   ab", format("%5s", "ab")},
        {"ab", format("%2s", "abcdef")},
        {"abc", format("%.3s", "abcdef")},
        {"0xFF", format("%#x", 255)},
        {"0XFF", format("%#X", 255)},
        {"FF", format("%x", 255)},
        {"0", format("%x", 0)},
        {"+7", format("%+d", 7)},
        {"-7", format("%+d", -7)},
        {"42", format("%5i", 42)},
        {"42", format("%5u", 42u)},
        {"100%", format("100%%")},
        {"00-5", format("%4d", -5)},
        {"-2147483648", format("%d", INT32_MIN)},
        {"4294967295", format("%u", UINT32_MAX)},
        {"17", format("%o", 15)},
        {"017", format("%#o", 15)},
        {"    7", format("%5o", 7)},
        {"    0xFF", format("%#6x", 255)}, // the fill comes before the prefix
        {"00042", format("%5.2d", 42)},    // fill W - P, then P - L
        {"12", format("%.2d", 12345)},
        {"a", format("%.s", "a")}, // "." without digits: no precision
        {"x-y", format("%c-%c", 'x', 0x179)},
        {"line 7 'PUCKMAN.PAC'\n", format("line %d '%s'\n", 7, "PUCKMAN.PAC")},
        {"ab", format("ab%")}, // a trailing "%" ends the text
        {"", format("%s", static_cast<const char*>(nullptr))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
TEST(FormatText, UnknownTypesWriteNothingAndConsumeNoArgument) {
    // Had q consumed an argument, the 5 would be gone before d could print it.
    EXPECT_EQ(format("[%q]%d", 5), "[]5");
    EXPECT_EQ(format("%5q%s", "z"), "z");
}

TEST(FormatText, WideStringsBecomeNarrowText) {
    EXPECT_EQ(format("%S", u"log"), "log");
#ifndef _WIN32
    // UTF-8 is POSIX's narrow text; Windows takes its ANSI code page
    // (win32_files_test.cpp).
    EXPECT_EQ(format("%S", u"\u00e9\u20ac"), "\xc3\xa9\xe2\x82\xac");
#endif
    EXPECT_EQ(format("%5S|", u"ab"), "ab|") << "no fill for S";
    EXPECT_EQ(format("%.1S", u"ab"), "a");
}
#pragma GCC diagnostic pop

TEST(FormatText, CutsAtTheBufferCapacity) {
    // A long member name in the 264-byte log line: the text is cut at 263
    // characters and terminated; nothing beyond the line is touched.
    const std::string longName(1000, 'n');
    char area[300];
    std::memset(area, '#', sizeof area);
    const int32_t length =
        formatText(area, kLogLineSize, "load file '%s' from zip!\n", longName.c_str());
    // 263 is the 11 characters of "load file '" plus 252 of the name; the closing quote and the
    // rest of the pattern are lost.
    EXPECT_EQ(length, 263);
    EXPECT_EQ(area[263], '\0');
    EXPECT_EQ(std::string(area, 11), "load file '");
    for (size_t i = kLogLineSize; i < sizeof area; ++i)
        ASSERT_EQ(area[i], '#') << i;
}

TEST(FormatText, CutsFillsAndSmallBuffersToo) {
    char area[8];
    std::memset(area, '#', sizeof area);
    // The fill alone uses up the three usable characters, so the digit 1 never appears. The fourth
    // byte holds the terminator.
    EXPECT_EQ(formatText(area, 4, "%100000d", 1), 3);
    EXPECT_STREQ(area, "000");
    EXPECT_EQ(area[4], '#');
    EXPECT_EQ(formatText(area, 1, "abc"), 0);
    EXPECT_EQ(area[0], '\0');
    // The previous call left a terminator here, so the marker is put back to make a stray write at
    // capacity 0 visible.
    area[0] = '#';
    EXPECT_EQ(formatText(area, 0, "abc"), 0);
    EXPECT_EQ(area[0], '#') << "capacity 0 writes nothing";
}

} // namespace
