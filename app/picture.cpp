#include "app/picture.h"

#include <algorithm>
#include <cstring>

#include "app/game_engine.h"
#include "engine/display.h"

// The shuffles are built where the compiler targets x86 and can build one
// function for a later processor than the rest of the program (which stays
// baseline x86); whether this processor has SSSE3 is asked at run time.
// KUV_PORTABLE_PIXELS leaves them out, as a compiler for any other processor
// does.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__)) &&     \
    !defined(KUV_PORTABLE_PIXELS)
#define KUV_PICTURE_SSSE3 1
#include <tmmintrin.h>
#endif

namespace {

constexpr int32_t kWidth = PacmanMachine::kScreenWidth;
constexpr int32_t kHeight = PacmanMachine::kScreenHeight;
constexpr int32_t kPitch = GameEngine::kFrameWidth;
constexpr int32_t kRun = 8; // a tile's width: the cells start on multiples of it

static_assert(kWidth % kRun == 0, "rows are whole runs");
static_assert(sizeof(Color) == sizeof(uint16_t), "a Color is one 16-bit pixel");

struct Tables {
    const uint32_t* words;
    const Color* colors;
};

inline void convertPixels(const uint8_t* index, int32_t count, const Tables& t, Color* frame,
                          uint32_t* picture) {
    for (int32_t x = 0; x < count; ++x) {
        const uint8_t i = index[x];
        frame[x] = t.colors[i];
        picture[x] = t.words[i];
    }
}

void convertPortable(const uint8_t* index, const Tables& t, Color* framebuffer, uint32_t* picture) {
    for (int32_t y = 0; y < kHeight; ++y)
        convertPixels(index + y * kWidth, kWidth, t, framebuffer + y * kPitch,
                      picture + y * kPitch);
}

#ifdef KUV_PICTURE_SSSE3

// The colour set of a run when all 8 indices share it, else -1. An index is
// set * 4 + pixel value, so the set is its upper six bits.
inline int32_t runColorSet(const uint8_t* index) {
    uint64_t run;
    std::memcpy(&run, index, sizeof run);
    const uint64_t sets = (run >> 2) & 0x3F3F3F3F3F3F3F3Full;
    const uint64_t first = sets & 0x3F;
    return sets == first * 0x0101010101010101ull ? static_cast<int32_t>(first) : -1;
}

// A run of one colour set: its four 32-bit words are one 16-byte register and
// its four Colors 8 bytes, and each pixel's value v (0-3) picks bytes 4v to
// 4v + 3 of the one and 2v, 2v + 1 of the other.
__attribute__((target("ssse3"))) void convertSsse3(const uint8_t* index, const Tables& t,
                                                   Color* framebuffer, uint32_t* picture) {
    const __m128i valueBits = _mm_set1_epi8(3);
    // Each pixel's value to the 4 bytes of its word, the first 4 and the last
    // 4 pixels of the run, and to the 2 bytes of its Color.
    const __m128i wordsLow = _mm_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
    const __m128i wordsHigh = _mm_setr_epi8(4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
    const __m128i colorBytes = _mm_setr_epi8(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
    const __m128i wordLane = _mm_setr_epi8(0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3);
    const __m128i colorLane = _mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1);
    for (int32_t y = 0; y < kHeight; ++y) {
        const uint8_t* row = index + y * kWidth;
        Color* frame = framebuffer + y * kPitch;
        uint32_t* words = picture + y * kPitch;
        for (int32_t x = 0; x < kWidth; x += kRun) {
            const int32_t set = runColorSet(row + x);
            if (set < 0) {
                convertPixels(row + x, kRun, t, frame + x, words + x);
                continue;
            }
            const __m128i values = _mm_and_si128(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + x)), valueBits);
            const __m128i times2 = _mm_add_epi8(values, values);
            const __m128i times4 = _mm_add_epi8(times2, times2);
            const __m128i setWords =
                _mm_load_si128(reinterpret_cast<const __m128i*>(t.words + 4 * set));
            const __m128i setColors =
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t.colors + 4 * set));
            const __m128i low = _mm_add_epi8(_mm_shuffle_epi8(times4, wordsLow), wordLane);
            const __m128i high = _mm_add_epi8(_mm_shuffle_epi8(times4, wordsHigh), wordLane);
            const __m128i pick = _mm_add_epi8(_mm_shuffle_epi8(times2, colorBytes), colorLane);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(words + x),
                             _mm_shuffle_epi8(setWords, low));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(words + x + 4),
                             _mm_shuffle_epi8(setWords, high));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(frame + x),
                             _mm_shuffle_epi8(setColors, pick));
        }
    }
}

#endif

} // namespace

bool PictureConverter::available(Path path) {
    switch (path) {
    case Path::Portable: return true;
    case Path::Ssse3:
#ifdef KUV_PICTURE_SSSE3
        // Idempotent, and needed where this may run before the runtime's
        // own initialisation (a static object's constructor).
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3");
#else
        return false;
#endif
    }
    return false;
}

PictureConverter::Path PictureConverter::fastest() {
    return available(Path::Ssse3) ? Path::Ssse3 : Path::Portable;
}

PictureConverter::PictureConverter(Path path) : path(available(path) ? path : Path::Portable) {}

void PictureConverter::takePalette(const uint32_t* palette) {
    if (built && std::equal(palette, palette + kColors, source.begin())) return;
    std::copy_n(palette, kColors, source.begin());
    for (int32_t i = 0; i < kColors; ++i) {
        const uint32_t rgb = palette[i];
        colors[i] = Color(static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                          static_cast<uint8_t>(rgb >> 16));
        words[i] = toBlitWord(colors[i]);
    }
    built = true;
}

void PictureConverter::convert(const uint8_t* indexBuffer, const uint32_t* palette,
                               Color* framebuffer, uint32_t* picture) {
    takePalette(palette);
    const Tables tables{words.data(), colors.data()};
#ifdef KUV_PICTURE_SSSE3
    if (path == Path::Ssse3) {
        convertSsse3(indexBuffer, tables, framebuffer, picture);
        return;
    }
#endif
    convertPortable(indexBuffer, tables, framebuffer, picture);
}
