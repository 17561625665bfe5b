#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/platform/platform.h"

// Short texts the engine draws over the picture it presents: a passing
// message, shown for a number of frames and replaced by the next one, and
// a standing one, shown until it is taken back ("PAUSED" while paused, or
// why there is no game to show). They are drawn into the 32-bit picture on
// its way to the window, never into the FrameBuffer, so the application's
// picture, and every file made from it, stays as it is.
//
// Both sit in one black box at the bottom of the picture, centred, the
// standing text above the passing one, in the engine's own font and
// wrapped to the picture's width. A designed 240 x 320 window has a blank
// band below a 288-row picture, where a line or two stay clear of it.
class Messages {
  public:
    // The longest text kept, room for a long path; the rest of a longer one
    // is dropped.
    static constexpr size_t kMaxText = 511;
    // Ink and box: the white the window shows for RGB565 white, on black.
    static constexpr uint32_t kInk = 0xF8FCF8;
    static constexpr uint32_t kBox = 0x000000;

    // The passing message for the next `frames` presented frames (none for
    // 0 or less), in place of the one showing.
    void show(std::string_view text, int32_t frames);
    // The standing text until the next hold; "" takes it back.
    void hold(std::string_view text);
    // One presented frame has gone by.
    void advance();

    // Nothing to draw: presenting costs nothing more.
    bool empty() const { return standing.length == 0 && passingFrames <= 0; }
    std::string_view standingText() const { return standing.view(); }
    // "" once the message has had its frames.
    std::string_view passingText() const {
        return passingFrames > 0 ? passing.view() : std::string_view{};
    }

    // Where the box goes in a width x height picture; empty when there is
    // nothing to draw or no room for a line.
    platform::Rect box(int32_t width, int32_t height) const;
    // Draws the box into the width x height picture whose row y starts at
    // pixels + y * pitch.
    void draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch) const;

    // One line of wrapped text: where it starts in the text and how long
    // it is.
    struct Line {
        uint16_t start = 0;
        uint16_t length = 0;
    };
    // Breaks text into lines of at most `columns` characters: at a line
    // feed, else after the last space (which is dropped), slash or
    // backslash that keeps the line longest (a path breaks between its
    // folders), else within a word. Fills at most lines.size() lines and
    // returns how many.
    static int32_t wrap(std::string_view text, int32_t columns, std::span<Line> lines);

  private:
    struct Text {
        std::array<char, kMaxText> chars{};
        uint16_t length = 0;
        void assign(std::string_view text);
        std::string_view view() const { return {chars.data(), length}; }
    };

    // The lines of both texts wrapped for a picture width x height, the
    // standing ones first, as many as fit.
    struct Layout {
        static constexpr int32_t kMaxLines = 32;
        std::array<Line, kMaxLines> lines{};
        std::array<const Text*, kMaxLines> of{};
        int32_t count = 0;
        int32_t longest = 0;
    };
    Layout layOut(int32_t width, int32_t height) const;
    static platform::Rect boxOf(const Layout& layout, int32_t width, int32_t height);

    Text standing;
    Text passing;
    int32_t passingFrames = 0;
};
