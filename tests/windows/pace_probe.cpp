// The kuv engine's frame loop in a real window on the Windows back end, for
// a given number of seconds: the presenter, the message pump and the pacing
// with the multimedia timer and Sleep are the program's own, and every
// frame presents the whole FrameBuffer. It prints how many frames ran, the
// rate, and the longest gap between two frames, so the paced rate under a
// given system can be measured without a clock inside the game.
//
//   pace_probe [SECONDS]     (10 by default; prints one line, exits 0)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/entry.h"

namespace {

using Clock = std::chrono::steady_clock;

class PaceProbe : public Engine {
  public:
    PaceProbe(const EngineParams& params, double seconds) : Engine(params), seconds(seconds) {}
    // The loop has ended when the process entry destroys the application.
    ~PaceProbe() override {
        report();
        release();
    }

    int32_t init() override {
        setFps(60);
        return 0;
    }
    void release() override {}
    void beginFrame() override {}
    void endFrame() override {}
    void preUpdate() override {}
    void update() override {
        const Clock::time_point now = Clock::now();
        if (frames == 0) {
            first = now;
        } else {
            longestGap = std::max(longestGap, std::chrono::duration<double>(now - last).count());
        }
        last = now;
        ++frames;
        // A moving bar, so each present carries a changed picture.
        Color* pixels = draw2d->getPixels();
        pixels[static_cast<size_t>(frames % 240)] = Color(0xFFFF);
        if (!quitPosted && std::chrono::duration<double>(now - first).count() >= seconds) {
            quitPosted = true;
            quit(0);
        }
    }
    void postUpdate() override {}

  private:
    void report() const {
        const double elapsed = std::chrono::duration<double>(last - first).count();
        std::printf("frames %d seconds %.3f fps %.2f longest_gap_ms %.2f\n", frames, elapsed,
                    elapsed > 0 ? (frames - 1) / elapsed : 0.0, longestGap * 1000.0);
    }

    double seconds;
    int32_t frames = 0;
    bool quitPosted = false;
    Clock::time_point first;
    Clock::time_point last;
    double longestGap = 0;
};

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    if (!(seconds > 0)) {
        std::fprintf(stderr, "usage: pace_probe [SECONDS]\n");
        return 2;
    }
    return runEngine(
        [seconds](const EngineParams& params) { return new PaceProbe(params, seconds); });
}
