/*
 * Wraps the standing and the passing text into one list of lines, sizes a box around them and
 * paints both into the caller's pixels. The box and draw methods go through layOut and boxOf with
 * the same picture size, so the rectangle reported is the one painted. Nothing is cached: the
 * wrapping is worked out again on each call. A Layout holds offsets and pointers into this
 * object's two texts, so it is valid only until show or hold changes them.
 */
#include "engine/messages.h"

#include <algorithm>

#include "engine/font.h"

namespace {

// Between the box and the picture's edges, and between the box's edge and
// its text.
constexpr int32_t kMargin = 2;
constexpr int32_t kPadding = 2;

// The pixels a run of characters covers: its cells without the blank
// column after the last one.
constexpr int32_t textWidth(int32_t characters) {
    // Without the test, no characters would give a width of -1 instead of 0.
    return characters > 0 ? characters * font::kCellWidth - 1 : 0;
}
constexpr int32_t textHeight(int32_t lines) {
    return lines > 0 ? lines * font::kCellHeight - 1 : 0;
}

bool breaksAfter(char c) {
    return c == '/' || c == '\\';
}

} // namespace

void Messages::Text::assign(std::string_view text) {
    // A text of 600 characters is cut to 511, a length that fits 16 bits. Characters of an
    // earlier, longer text stay in the array, but view() ends at length.
    length = static_cast<uint16_t>(std::min(text.size(), chars.size()));
    std::copy_n(text.begin(), length, chars.begin());
}

void Messages::show(std::string_view text, int32_t frames) {
    passing.assign(text);
    // An empty message gets no frames, so empty() need not look at the passing text itself.
    passingFrames = text.empty() ? 0 : std::max(0, frames);
}

void Messages::hold(std::string_view text) {
    standing.assign(text);
}

void Messages::advance() {
    if (passingFrames > 0) --passingFrames;
}

int32_t Messages::wrap(std::string_view text, int32_t columns, std::span<Line> lines) {
    if (columns <= 0) return 0;
    const auto width = static_cast<size_t>(columns);
    int32_t count = 0;
    size_t at = 0;
    // Ends early when the caller's lines run out, and the rest of the text is then dropped.
    while (at < text.size() && static_cast<size_t>(count) < lines.size()) {
        const size_t feed = std::min(text.find('\n', at), text.size());
        size_t end = feed;
        // Steps over the line feed. At the end of the text this is size + 1, which ends the loop,
        // so a trailing line feed adds no blank line, while two in a row give one.
        size_t next = feed + 1;
        if (feed - at > width) {
            // The break that leaves the longest line: before a space (which
            // goes), after a slash, or at the edge in the middle of a word.
            end = at + width;
            next = end;
            // Starts at the character just past the line, so a space there still allows a full
            // line. With 5 columns "abc def" becomes "abc" and "def"; with 4, "ab/cde" becomes
            // "ab/" and "cde". Stopping above the line's start keeps at least one character in it,
            // so the outer loop moves on.
            for (size_t i = at + width; i > at; --i) {
                if (text[i] == ' ') {
                    end = i;
                    next = i + 1;
                    break;
                }
                if (breaksAfter(text[i - 1])) {
                    end = i;
                    next = i;
                    break;
                }
            }
        }
        lines[static_cast<size_t>(count++)] = {static_cast<uint16_t>(at),
                                               static_cast<uint16_t>(end - at)};
        at = next;
    }
    return count;
}

Messages::Layout Messages::layOut(int32_t width, int32_t height) const {
    Layout layout;
    // The last cell needs no blank column, so n characters take n * kCellWidth - 1 pixels; the
    // added 1 makes up for that. A picture too narrow gives no columns, and wrap then returns 0.
    const int32_t columns = (width - 2 * kMargin - 2 * kPadding + 1) / font::kCellWidth;
    const int32_t room = std::min<int32_t>(
        Layout::kMaxLines, (height - 2 * kMargin - 2 * kPadding + 1) / font::kCellHeight);
    for (const Text* text : {&standing, &passing}) {
        if (text == &passing && passingFrames <= 0) continue;
        // The standing text takes its rows first and the passing one gets what is left. The clamp
        // keeps a negative room from turning into a huge size_t.
        const std::span<Line> free(layout.lines.data() + layout.count,
                                   static_cast<size_t>(std::max(0, room - layout.count)));
        const int32_t added = wrap(text->view(), columns, free);
        for (int32_t i = 0; i < added; ++i) {
            layout.of[static_cast<size_t>(layout.count)] = text;
            layout.longest = std::max<int32_t>(
                layout.longest, layout.lines[static_cast<size_t>(layout.count)].length);
            ++layout.count;
        }
    }
    return layout;
}

platform::Rect Messages::boxOf(const Layout& layout, int32_t width, int32_t height) {
    if (layout.count == 0) return {};
    // A text made only of blank lines still gets a box one character wide.
    const int32_t boxWidth = textWidth(std::max(1, layout.longest)) + 2 * kPadding;
    const int32_t boxHeight = textHeight(layout.count) + 2 * kPadding;
    const int32_t left = (width - boxWidth) / 2;
    const int32_t bottom = height - kMargin;
    return {left, bottom - boxHeight, left + boxWidth, bottom};
}

platform::Rect Messages::box(int32_t width, int32_t height) const {
    if (empty()) return {};
    return boxOf(layOut(width, height), width, height);
}

void Messages::draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch) const {
    if (empty() || pixels == nullptr) return;
    const Layout layout = layOut(width, height);
    const platform::Rect area = boxOf(layout, width, height);
    // No clipping follows: layOut admits only columns and rows that fit inside the margins, so a
    // box that is not empty lies within the picture.
    if (area.right <= area.left) return;
    for (int32_t y = area.top; y < area.bottom; ++y)
        std::fill(pixels + static_cast<ptrdiff_t>(y) * pitch + area.left,
                  pixels + static_cast<ptrdiff_t>(y) * pitch + area.right, kBox);
    const int32_t innerWidth = area.right - area.left - 2 * kPadding;
    for (int32_t i = 0; i < layout.count; ++i) {
        const Line line = layout.lines[static_cast<size_t>(i)];
        const std::string_view text = layout.of[static_cast<size_t>(i)]->view();
        // Each line centred in the box.
        int32_t x = area.left + kPadding + (innerWidth - textWidth(line.length)) / 2;
        const int32_t top = area.top + kPadding + i * font::kCellHeight;
        for (uint16_t c = 0; c < line.length; ++c, x += font::kCellWidth) {
            const char character = text[line.start + c];
            for (int32_t row = 0; row < font::kGlyphHeight; ++row) {
                const uint8_t bits = font::glyphRow(character, row);
                if (bits == 0) continue;
                uint32_t* to = pixels + static_cast<ptrdiff_t>(top + row) * pitch + x;
                // The highest of the glyph's bits is its leftmost pixel; clear bits leave the box
                // colour.
                for (int32_t column = 0; column < font::kGlyphWidth; ++column)
                    if ((bits >> (font::kGlyphWidth - 1 - column) & 1) != 0) to[column] = kInk;
            }
        }
    }
}
