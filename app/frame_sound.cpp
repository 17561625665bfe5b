/*
 * Mixes a frame into 32-bit sums, then scales them into the 16-bit buffer it returns.
 */
#include "app/frame_sound.h"

const int16_t* FrameSound::render(PacmanMachine* machine, int32_t count) {
    rendered = std::clamp(count, 1, kMaxSamples);
    if (machine == nullptr) {
        std::fill_n(out.begin(), rendered, int16_t{0});
        return out.data();
    }
    // 800 samples give a rate of 48000, 400 give 24000.
    machine->renderSound(mixed.data(), rendered,
                         static_cast<uint32_t>(rendered) * static_cast<uint32_t>(kFramesPerSecond));
    for (int32_t i = 0; i < rendered; ++i)
        out[i] = toSample16(mixed[i]);
    return out.data();
}
