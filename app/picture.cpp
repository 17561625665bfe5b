#include "app/picture.h"

#include <algorithm>
#include <cstring>

#include "app/game_engine.h"
#include "engine/display.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define KUV_PICTURE_AVX2 1
#include <immintrin.h>
#endif

namespace {

constexpr int32_t kWidth = PacmanMachine::kScreenWidth;
constexpr int32_t kHeight = PacmanMachine::kScreenHeight;
constexpr int32_t kPitch = GameEngine::kFrameWidth;
constexpr int32_t kRun = 8; // a tile's width: the cells start on multiples of it

static_assert(kWidth % (2 * kRun) == 0, "rows are whole pairs of runs");
static_assert(sizeof(Color) == sizeof(uint16_t), "a Color is one 16-bit pixel");

struct Tables {
    const uint32_t* words;
    const Color* colors;
};

inline void convertPixels(const uint8_t* index, int32_t count, Tables t, Color* frame,
                          uint32_t* picture) {
    for (int32_t x = 0; x < count; ++x) {
        const uint8_t i = index[x];
        frame[x] = t.colors[i];
        picture[x] = t.words[i];
    }
}

void convertPortable(const uint8_t* index, Tables t, Color* framebuffer, uint32_t* picture) {
    for (int32_t y = 0; y < kHeight; ++y)
        convertPixels(index + y * kWidth, kWidth, t, framebuffer + y * kPitch,
                      picture + y * kPitch);
}

#ifdef KUV_PICTURE_AVX2

// The colour set of a run when all 8 indices share it, else -1. An index is
// set * 4 + pixel value, so the set is its upper six bits.
inline int32_t runColorSet(const uint8_t* index) {
    uint64_t run;
    std::memcpy(&run, index, sizeof run);
    const uint64_t sets = (run >> 2) & 0x3F3F3F3F3F3F3F3Full;
    const uint64_t first = sets & 0x3F;
    return sets == first * 0x0101010101010101ull ? static_cast<int32_t>(first) : -1;
}

// A run of one colour set needs only that set's four entries: its four words
// are one 16-byte lane and its four Colors 8 bytes, from which each pixel's
// value v (0-3) picks bytes 4v to 4v + 3, and 2v and 2v + 1. Two runs go
// side by side: run A's pixels are bytes 0-7 of the values, run B's bytes
// 8-15, and a 256-bit register holds 8 words (4 to a lane) or 16 Colors
// (run A's in the low lane, B's in the high one, each lane holding both sets'
// Colors, A's in bytes 0-7 and B's in 8-15).
struct Shuffles {
    __m256i wordsOfA; // each value of run A to the 4 bytes of its word
    __m256i wordsOfB;
    __m256i wordByte; // + 0, 1, 2, 3 within the word
    __m256i colors;   // each value, A's in the low lane and B's in the high, to its Color's 2 bytes
    __m256i colorByte; // + 0, 1 within the Color, + 8 for B's set
};

__attribute__((target("avx2"))) inline Shuffles makeShuffles() {
    return {
        _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, //
                         4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7),
        _mm256_setr_epi8(8, 8, 8, 8, 9, 9, 9, 9, 10, 10, 10, 10, 11, 11, 11, 11, //
                         12, 12, 12, 12, 13, 13, 13, 13, 14, 14, 14, 14, 15, 15, 15, 15),
        _mm256_setr_epi8(0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, //
                         0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3),
        _mm256_setr_epi8(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, //
                         8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15),
        _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, //
                         8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9),
    };
}

__attribute__((target("avx2"))) inline __m128i setWords(Tables t, int32_t set) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(t.words + 4 * set));
}
__attribute__((target("avx2"))) inline __m128i setColors(Tables t, int32_t set) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t.colors + 4 * set));
}
// A set's four Colors in each 8 bytes of a register.
__attribute__((target("avx2"))) inline __m256i setColorsInEvery(Tables t, int32_t set) {
    int64_t colors;
    std::memcpy(&colors, t.colors + 4 * set, sizeof colors);
    return _mm256_set1_epi64x(colors);
}

// One run: in one set by the shuffles of run A, else pixel by pixel.
__attribute__((target("avx2"))) inline void
convertRun(const uint8_t* index, Tables t, const Shuffles& s, Color* frame, uint32_t* words) {
    const int32_t set = runColorSet(index);
    if (set < 0) return convertPixels(index, kRun, t, frame, words);
    const __m128i values =
        _mm_and_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(index)), _mm_set1_epi8(3));
    const __m128i times2 = _mm_add_epi8(values, values);
    const __m128i times4 = _mm_add_epi8(times2, times2);
    const __m256i pick = _mm256_add_epi8(
        _mm256_shuffle_epi8(_mm256_broadcastq_epi64(times4), s.wordsOfA), s.wordByte);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(words),
                        _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(setWords(t, set)), pick));
    const __m128i pickColor =
        _mm_add_epi8(_mm_shuffle_epi8(times2, _mm256_castsi256_si128(s.colors)),
                     _mm256_castsi256_si128(s.colorByte));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(frame),
                     _mm_shuffle_epi8(setColors(t, set), pickColor));
}

__attribute__((target("avx2"))) void convertAvx2(const uint8_t* index, Tables t, Color* framebuffer,
                                                 uint32_t* picture) {
    const Shuffles s = makeShuffles();
    const __m256i valueBits = _mm256_set1_epi8(3);
    const __m128i setBits = _mm_set1_epi8(0x3F);
    const __m128i firstOfEachRun = _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 8, 8, 8, 8, 8, 8, 8, 8);
    for (int32_t y = 0; y < kHeight; ++y) {
        const uint8_t* row = index + y * kWidth;
        Color* frame = framebuffer + y * kPitch;
        uint32_t* words = picture + y * kPitch;
        for (int32_t x = 0; x < kWidth; x += 2 * kRun) {
            // The pair in both lanes, which every shuffle below indexes.
            const __m256i pair = _mm256_broadcastsi128_si256(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)));
            // Bits that the 16-bit shift moves across bytes land in bits 6-7,
            // which the mask clears.
            const __m128i sets =
                _mm_and_si128(_mm_srli_epi16(_mm256_castsi256_si128(pair), 2), setBits);
            const __m128i same = _mm_cmpeq_epi8(sets, _mm_shuffle_epi8(sets, firstOfEachRun));
            if (_mm_movemask_epi8(same) != 0xFFFF) {
                convertRun(row + x, t, s, frame + x, words + x);
                convertRun(row + x + kRun, t, s, frame + x + kRun, words + x + kRun);
                continue;
            }
            const int32_t a = _mm_extract_epi8(sets, 0);
            const int32_t b = _mm_extract_epi8(sets, kRun);
            const __m256i values = _mm256_and_si256(pair, valueBits);
            const __m256i times2 = _mm256_add_epi8(values, values);
            const __m256i times4 = _mm256_add_epi8(times2, times2);
            const __m256i pickA =
                _mm256_add_epi8(_mm256_shuffle_epi8(times4, s.wordsOfA), s.wordByte);
            const __m256i pickB =
                _mm256_add_epi8(_mm256_shuffle_epi8(times4, s.wordsOfB), s.wordByte);
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(words + x),
                _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(setWords(t, a)), pickA));
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(words + x + kRun),
                _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(setWords(t, b)), pickB));
            // A's Colors in the even 8 bytes of the register, B's in the odd.
            const __m256i bothSets =
                _mm256_blend_epi32(setColorsInEvery(t, a), setColorsInEvery(t, b), 0b11001100);
            const __m256i pickColors =
                _mm256_add_epi8(_mm256_shuffle_epi8(times2, s.colors), s.colorByte);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(frame + x),
                                _mm256_shuffle_epi8(bothSets, pickColors));
        }
    }
}

#endif

} // namespace

bool PictureConverter::available(Path path) {
    switch (path) {
    case Path::Portable: return true;
    case Path::Avx2:
#ifdef KUV_PICTURE_AVX2
        return __builtin_cpu_supports("avx2");
#else
        return false;
#endif
    }
    return false;
}

PictureConverter::Path PictureConverter::fastest() {
    return available(Path::Avx2) ? Path::Avx2 : Path::Portable;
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
#ifdef KUV_PICTURE_AVX2
    if (path == Path::Avx2) {
        convertAvx2(indexBuffer, tables, framebuffer, picture);
        return;
    }
#endif
    convertPortable(indexBuffer, tables, framebuffer, picture);
}
