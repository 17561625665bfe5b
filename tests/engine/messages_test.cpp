/*
 * Checks the glyphs of the bitmap font, how text splits into lines, how long messages last and
 * which pixels they change. glyphOf() and wrapped() turn raw results into values that can be
 * compared whole. The drawing tests typically fill a picture with a colour the message doesn't
 * use, ask box() where the message goes, call draw(), then check the text with expectText() and
 * the surroundings with touchedOutside(). box() and draw() must agree, since the rectangle from
 * the first judges the pixels of the second.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/font.h"
#include "engine/messages.h"

// The engine's font and the messages it draws with it over a picture.

namespace {

using Glyph = std::vector<uint8_t>;

Glyph glyphOf(char c) {
    Glyph rows;
    for (int32_t row = 0; row < font::kGlyphHeight; ++row)
        rows.push_back(font::glyphRow(c, row));
    return rows;
}

TEST(Font, EveryPrintableCharacterHasAGlyphOfItsOwnWithinItsCell) {
    std::set<Glyph> seen;
    // The loop can end only while kLast is below the largest char: with a signed char and a kLast
    // of 127, c would wrap to -128 and go on.
    for (char c = font::kFirst; c <= font::kLast; ++c) {
        const Glyph glyph = glyphOf(c);
        for (const uint8_t bits : glyph)
            EXPECT_EQ(bits & ~0x1Fu, 0u) << "'" << c << "' is five pixels wide";
        // The space is the one glyph allowed to be blank. It still goes into the set, so a second
        // blank glyph would fail there too.
        const bool lit = glyph != Glyph(font::kGlyphHeight, 0);
        EXPECT_EQ(lit, c != ' ') << "'" << c << "'";
        // Two characters drawn alike would be a slip of the art.
        EXPECT_TRUE(seen.insert(glyph).second) << "'" << c << "' looks like another character";
        // Below the line only the characters that reach there.
        const bool descends = glyph[7] != 0 || glyph[8] != 0;
        // Rows 7 and 8 lie below the line the letters stand on, so a lit pixel there must belong
        // to a comma, an underscore or a letter with a tail.
        EXPECT_EQ(descends, std::string_view(",_gjpqy").find(c) != std::string_view::npos)
            << "'" << c << "'";
    }
}

// 0xE9 is negative where char is signed and 233 where it is not; the range check must turn it away
// in both cases.
TEST(Font, CharactersOutsideTheFontShowAsAQuestionMark) {
    for (const char c : {'\0', '\t', '\x7f', static_cast<char>(0xE9)})
        EXPECT_EQ(glyphOf(c), glyphOf('?')) << static_cast<int>(c);
    // A row above or below the glyph reads as blank instead of reaching into a neighbouring
    // glyph's rows.
    EXPECT_EQ(font::glyphRow('A', -1), 0);
    EXPECT_EQ(font::glyphRow('A', font::kGlyphHeight), 0);
}

// wrap() gives offsets and lengths into the text, not copies, so the lines are cut from the same
// text here. At most eight come back; a case with more lines needs a larger array.
std::vector<std::string> wrapped(std::string_view text, int32_t columns) {
    Messages::Line lines[8];
    const int32_t count = Messages::wrap(text, columns, lines);
    std::vector<std::string> out;
    for (int32_t i = 0; i < count; ++i)
        out.emplace_back(text.substr(lines[i].start, lines[i].length));
    return out;
}

TEST(Messages, WrapBreaksAtFeedsSpacesAndFoldersOrElseInAWord) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* text;
        int32_t columns;
        Lines lines;
    };
    // The space or feed at a break belongs to neither line, while a slash stays at the end of its
    // line. "C:\Games\kuvpac\" is exactly 16 characters and so still fits 16 columns. An empty
    // line between two feeds is kept, but a feed at the very end starts no further line.
    const Case cases[] = {
        {"PAUSED", 38, {"PAUSED"}},
        {"", 38, {}},
        {"Saved to slot 3", 15, {"Saved to slot 3"}},
        {"Saved to slot 3", 14, {"Saved to slot", "3"}},
        {"one two three", 7, {"one two", "three"}},
        {"first\nsecond", 38, {"first", "second"}},
        {"a\n\nb\n", 38, {"a", "", "b"}},
        // A path breaks after the folder that leaves the longest line.
        {"/home/player/games/PUCKMAN.PAC", 20, {"/home/player/games/", "PUCKMAN.PAC"}},
        {"C:\\Games\\kuvpac\\PUCKMAN.PAC", 16, {"C:\\Games\\kuvpac\\", "PUCKMAN.PAC"}},
        // A space later in the line beats a slash earlier in it.
        {"in /a/b here now", 12, {"in /a/b here", "now"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"abc", 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrapped(c.text, c.columns), c.lines) << c.text << " in " << c.columns;
}

TEST(Messages, WrapFillsNoMoreLinesThanItIsGiven) {
    Messages::Line lines[2];
    EXPECT_EQ(Messages::wrap("a\nb\nc\nd", 10, lines), 2);
    // Starts count from the beginning of the whole text, feeds included: in "a\nb" the b is at 2.
    EXPECT_EQ(lines[1].start, 2);
}

TEST(Messages, APassingMessageLastsItsFramesAndTheNextReplacesIt) {
    Messages messages;
    EXPECT_TRUE(messages.empty());
    messages.show("Slot 2", 3);
    for (int32_t frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(messages.passingText(), "Slot 2") << "frame " << frame;
        messages.advance();
    }
    EXPECT_EQ(messages.passingText(), "");
    EXPECT_TRUE(messages.empty());

    messages.show("Slot 2", 10);
    messages.advance();
    // "Slot 2" still has nine frames left here. They are dropped, not added to the two of "Slot
    // 3".
    messages.show("Slot 3", 2);
    EXPECT_EQ(messages.passingText(), "Slot 3");
    messages.advance();
    messages.advance();
    EXPECT_TRUE(messages.empty()) << "the new one has only its own frames";

    // An empty text or a count of zero frames starts no message at all.
    messages.show("", 10);
    messages.show("never", 0);
    EXPECT_TRUE(messages.empty());
}

TEST(Messages, AStandingTextStaysUntilTakenBack) {
    Messages messages;
    messages.hold("PAUSED");
    // advance() counts down the passing message only, so no number of frames ends a standing one;
    // holding an empty text does.
    for (int32_t frame = 0; frame < 1000; ++frame)
        messages.advance();
    EXPECT_EQ(messages.standingText(), "PAUSED");
    EXPECT_FALSE(messages.empty());
    messages.hold("");
    EXPECT_TRUE(messages.empty());
}

TEST(Messages, KeepsTheFirstCharactersOfALongText) {
    Messages messages;
    const std::string text(600, 'x');
    messages.hold(text);
    EXPECT_EQ(messages.standingText(), text.substr(0, Messages::kMaxText));
}

constexpr uint32_t kPicture = 0x123456; // no colour of the box or its ink

struct Canvas {
    int32_t width, height;
    std::vector<uint32_t> pixels;
    Canvas(int32_t width, int32_t height)
        : width(width), height(height), pixels(static_cast<size_t>(width) * height, kPicture) {}
    uint32_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The characters' lit pixels, cell by cell from (left, top).
void expectText(const Canvas& canvas, std::string_view text, int32_t left, int32_t top) {
    for (size_t i = 0; i < text.size(); ++i) {
        for (int32_t row = 0; row < font::kGlyphHeight; ++row) {
            const uint8_t bits = font::glyphRow(text[i], row);
            for (int32_t column = 0; column < font::kCellWidth; ++column) {
                // The highest of the five bits is the leftmost pixel, so column 0 shifts by 4.
                // Column 5 is the gap between characters and must show the box colour; testing the
                // column first also keeps the shift from becoming -1.
                const bool lit = column < font::kGlyphWidth &&
                                 (bits >> (font::kGlyphWidth - 1 - column) & 1) != 0;
                const int32_t x = left + static_cast<int32_t>(i) * font::kCellWidth + column;
                EXPECT_EQ(canvas.at(x, top + row), lit ? Messages::kInk : Messages::kBox)
                    << "'" << text[i] << "' at " << x << "," << top + row;
            }
        }
    }
}

// Everything outside the box is the picture as it was.
int32_t touchedOutside(const Canvas& canvas, const platform::Rect& box) {
    int32_t touched = 0;
    for (int32_t y = 0; y < canvas.height; ++y)
        for (int32_t x = 0; x < canvas.width; ++x) {
            // Right and bottom are exclusive. An empty box therefore has no inside, and the whole
            // canvas must be unchanged.
            const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
            if (!inside) touched += canvas.at(x, y) != kPicture;
        }
    return touched;
}

TEST(Messages, DrawsOneLineCentredAtTheBottomInItsOwnFont) {
    Canvas canvas(240, 320);
    Messages messages;
    messages.show("Slot 2", 120);
    // Six characters: 35 pixels of text and 2 of padding each side; 9 rows
    // of glyph and 2 above, 2 below; 2 pixels above the picture's edge.
    const platform::Rect box = messages.box(240, 320);
    // The box is 35 + 4 = 39 wide, and (240 - 39) / 2 rounds down to 100. It ends at 320 - 2 = 318
    // and starts 13 rows higher, at 305.
    EXPECT_EQ(box, (platform::Rect{100, 305, 139, 318}));
    messages.draw(canvas.pixels.data(), 240, 320, 240);
    expectText(canvas, "Slot 2", 102, 307);
    EXPECT_EQ(touchedOutside(canvas, box), 0);
    // The box is black where there is no ink.
    EXPECT_EQ(canvas.at(box.left, box.top), Messages::kBox);
    EXPECT_EQ(canvas.at(box.right - 1, box.bottom - 1), Messages::kBox);
}

TEST(Messages, TheStandingTextSitsAboveThePassingOne) {
    Canvas canvas(224, 288);
    Messages messages;
    messages.hold("PAUSED");
    messages.show("Saved to slot 1", 120);
    const platform::Rect box = messages.box(224, 288);
    // The longer line sets the width; two lines of ten rows.
    EXPECT_EQ(box, (platform::Rect{65, 263, 158, 286}));
    messages.draw(canvas.pixels.data(), 224, 288, 224);
    expectText(canvas, "Saved to slot 1", 67, 275);
    // Lines are centred separately: 15 characters take 89 pixels and 6 take 35, so the shorter
    // line starts 27 further right.
    expectText(canvas, "PAUSED", 67 + (89 - 35) / 2, 265);
    EXPECT_EQ(touchedOutside(canvas, box), 0);
}

TEST(Messages, DrawsIntoARowPitchAndWrapsToThePictureWidth) {
    // A 100 x 60 picture inside rows of 130 words: 15 columns a line.
    std::vector<uint32_t> rows(130 * 60, kPicture);
    Messages messages;
    messages.hold("/home/player/PUCKMAN.PAC");
    const platform::Rect box = messages.box(100, 60);
    // The path breaks after "/home/player/", whose 13 characters take 13 * 6 - 1 = 77 pixels, or
    // 81 with the padding. Two lines make 2 * 10 - 1 + 4 = 23 rows, from 35 to 58.
    EXPECT_EQ(box, (platform::Rect{(100 - 81) / 2, 35, (100 - 81) / 2 + 81, 58}));
    messages.draw(rows.data(), 100, 60, 130);
    // The 30 words after the picture in each row would be overwritten if draw() took the width for
    // the pitch or ran past the right edge.
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 100; x < 130; ++x)
            ASSERT_EQ(rows[static_cast<size_t>(y) * 130 + x], kPicture) << "beyond the width";
}

TEST(Messages, ATextTooLongForThePictureKeepsItsFirstLinesInside) {
    Messages messages;
    messages.hold(std::string(Messages::kMaxText, 'W'));
    for (const auto& [width, height] : {std::pair{240, 320}, {40, 40}, {20, 20}, {11, 17}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        Canvas canvas(width, height);
        const platform::Rect box = messages.box(width, height);
        messages.draw(canvas.pixels.data(), width, height, width);
        // A picture too small for a single character may give an empty box, which has no edges to
        // check. The count below then requires that draw() changed nothing.
        if (box.right > box.left) {
            EXPECT_GE(box.left, 0);
            EXPECT_GE(box.top, 0);
            EXPECT_LE(box.right, width);
            EXPECT_LE(box.bottom, height);
        }
        EXPECT_EQ(touchedOutside(canvas, box), 0);
    }
    // 240 wide: 38 columns; 320 high: 31 lines, the first ones.
    const platform::Rect box = messages.box(240, 320);
    EXPECT_EQ(box.right - box.left, 38 * 6 - 1 + 4);
    // Without spaces the text breaks inside the word: 13 full lines hold 494 characters and the
    // last 17 go on a 14th.
    EXPECT_EQ(box.bottom - box.top, 14 * 10 - 1 + 4) << "511 characters make 14 lines";
    // 240 x 100 has room for 9 lines: the first 9.
    EXPECT_EQ(messages.box(240, 100).bottom - messages.box(240, 100).top, 9 * 10 - 1 + 4);
}

TEST(Messages, NothingIsDrawnWithoutAMessage) {
    Canvas canvas(240, 320);
    Messages messages;
    messages.show("gone", 1);
    messages.advance();
    EXPECT_EQ(messages.box(240, 320), platform::Rect{});
    messages.draw(canvas.pixels.data(), 240, 320, 240);
    EXPECT_EQ(touchedOutside(canvas, {}), 0);
}

} // namespace
