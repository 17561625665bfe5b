// Writes the picture a window shows for a black FrameBuffer with a
// standing message over it, as a 240 x 320 binary PPM: what the sessions
// of the Windows program under wine compare its window with.
//
//   message_picture TEXT OUT.ppm
#include <cstdio>
#include <vector>

#include "engine/messages.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: message_picture TEXT OUT.ppm\n");
        return 2;
    }
    constexpr int32_t kWidth = 240;
    constexpr int32_t kHeight = 320;
    std::vector<uint32_t> words(kWidth * kHeight, 0);
    Messages messages;
    messages.hold(argv[1]);
    messages.draw(words.data(), kWidth, kHeight, kWidth);
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) return 1;
    std::fprintf(out, "P6\n%d %d\n255\n", kWidth, kHeight);
    for (const uint32_t word : words) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(word >> 16),
                                      static_cast<unsigned char>(word >> 8),
                                      static_cast<unsigned char>(word)};
        std::fwrite(rgb, 1, sizeof rgb, out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
