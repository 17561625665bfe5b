#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/display.h"
#include "engine/window.h"

// present through the SDL back end into a real window: the conversion, the
// texture upload, the renderer's scaling and letterbox, and its present, at
// scale 1 and 4 (a 960 x 1280 client area). Run it under xvfb-run -a for
// an X window; without a display it draws into SDL's offscreen video.
// SDL_RENDER_DRIVER picks another renderer than the back end's own.

namespace {

void BM_WindowPresent(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const int32_t scale = static_cast<int32_t>(state.range(0));
    const platform::UniqueWindow window(
        createMainWindow(kWindowWidth * scale, kWindowHeight * scale));
    if (window == nullptr) return state.SkipWithError(platform::windowError());
    Display display(window.get(), kWindowWidth, kWindowHeight);
    Color* pixels = display.getDisplayPixels();
    for (int32_t i = 0; i < kWindowWidth * kWindowHeight; ++i)
        pixels[i] = Color(static_cast<uint16_t>(i * 2654435761u >> 16));
    display.setScaled(scale > 1);
    display.beginDisplay();
    display.present();
    for (auto _ : state)
        display.present();
    state.counters["window_pixels"] = kWindowWidth * kWindowHeight * scale * scale;
}
BENCHMARK(BM_WindowPresent)->ArgName("scale")->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
