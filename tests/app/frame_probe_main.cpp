// kuvpac as a test sees it in a real window: the real program (SDL window,
// the bundled game in the working directory) with kuvpac's own command
// line, counting its frames. It notes the frame whose pass took the first
// press of Space and the first frame after that whose presented picture
// shows a new credit count (the "CREDIT n" digit at the foot of the
// attract screen), and writes both when the program ends:
//
//   kuvpac_frame_probe OUT_FILE [KUVPAC OPTIONS...]
//
// OUT_FILE then holds "key K shown C frames N".
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/game_engine.h"
#include "app/kuvpac_options.h"
#include "engine/entry.h"

namespace {

// The credit count's digit: cell (9, 35) of the upright screen.
constexpr int32_t kDigitX = 9 * 8;
constexpr int32_t kDigitY = 35 * 8;
constexpr int32_t kCell = 8;

class FrameProbe : public GameEngine {
  public:
    FrameProbe(const EngineParams& params, const GameOptions& options, std::string outPath)
        : GameEngine(params, options), outPath(std::move(outPath)) {}
    ~FrameProbe() override {
        if (std::FILE* out = std::fopen(outPath.c_str(), "w"); out != nullptr) {
            std::fprintf(out, "key %u shown %u frames %u\n", keyFrame, shownFrame, frames);
            std::fclose(out);
        }
    }

    // The main loop hands over its events before the frame they belong to
    // runs: the frame about to run is the one that took the key.
    void keyEvent(platform::Key key, uint8_t modifiers, bool down) override {
        if (key == platform::Key::Space && down && keyFrame == 0) {
            keyFrame = frames + 1;
            digitBefore = digit;
        }
        GameEngine::keyEvent(key, modifiers, down);
    }

    // After the present: what the window was handed.
    void endFrame() override {
        ++frames;
        const uint32_t* shown = display->getPresentedPixels();
        for (int32_t y = 0; y < kCell; ++y)
            for (int32_t x = 0; x < kCell; ++x)
                digit[x + y * kCell] = shown[kDigitX + x + (kDigitY + y) * kFrameWidth];
        if (keyFrame != 0 && shownFrame == 0 && digit != digitBefore) shownFrame = frames;
    }

  private:
    std::string outPath;
    uint32_t frames = 0;
    uint32_t keyFrame = 0;
    uint32_t shownFrame = 0;
    std::array<uint32_t, kCell * kCell> digit{};
    std::array<uint32_t, kCell * kCell> digitBefore{};
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kuvpac_frame_probe OUT_FILE [KUVPAC OPTIONS...]\n");
        return 2;
    }
    // The options after the file, as kuvpac's own command line.
    std::vector<const char*> args{"kuvpac"};
    for (int i = 2; i < argc; ++i)
        args.push_back(argv[i]);
    KuvpacOptions options;
    std::string error;
    if (!parseKuvpacOptions(static_cast<int>(args.size()), args.data(), options, error)) {
        std::fprintf(stderr, "kuvpac_frame_probe: %s\n", error.c_str());
        return 2;
    }
    const std::string out = argv[1];
    return runEngine(
        [&](const EngineParams& params) -> Engine* {
            return new FrameProbe(params, options.game, out);
        },
        options.display);
}
