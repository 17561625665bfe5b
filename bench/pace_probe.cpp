// The kuv engine's frame loop in a real window (SDL's, or the desktop API's
// on Windows), paced as a program asks: the presenter, the event pump and
// the pacing are the program's own, and every frame presents the whole
// FrameBuffer. It notes when each frame begins and prints how many ran, the
// rate, and the intervals between frame starts (min, median, 99th
// percentile, max), so the paced rate under a system can be measured
// without a clock inside the game.
//
//   pace_probe [SECONDS] [--true-rate]     (10 s by default; one line, exits 0)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/entry.h"

namespace {

using Clock = std::chrono::steady_clock;

class PaceProbe : public Engine {
  public:
    PaceProbe(const EngineParams& params, double seconds, Pacing pacing)
        : Engine(params), seconds(seconds), pacing(pacing) {
        // A minute at 60 frames per second and then some, reserved so that
        // no frame allocates.
        starts.reserve(static_cast<size_t>(seconds * 64) + 16);
    }
    // The loop has ended when the process entry destroys the application.
    ~PaceProbe() override {
        report();
        release();
    }

    int32_t init() override {
        setFps(60);
        setPacing(pacing);
        return 0;
    }
    void release() override {}
    void beginFrame() override {}
    void endFrame() override {}
    void preUpdate() override {}
    void update() override {
        const Clock::time_point now = Clock::now();
        if (starts.empty()) first = now;
        if (starts.size() < starts.capacity()) starts.push_back(now);
        // A moving bar, so each present carries a changed picture.
        Color* pixels = draw2d->getPixels();
        pixels[starts.size() % 240] = Color(0xFFFF);
        if (!quitPosted && std::chrono::duration<double>(now - first).count() >= seconds) {
            quitPosted = true;
            quit(0);
        }
    }
    void postUpdate() override {}

  private:
    void report() const {
        std::vector<double> intervals;
        for (size_t i = 1; i < starts.size(); ++i)
            intervals.push_back(
                std::chrono::duration<double, std::milli>(starts[i] - starts[i - 1]).count());
        std::sort(intervals.begin(), intervals.end());
        const auto at = [&](double share) {
            if (intervals.empty()) return 0.0;
            const auto i = static_cast<size_t>(share * static_cast<double>(intervals.size() - 1));
            return intervals[i];
        };
        const double elapsed =
            starts.size() > 1 ? std::chrono::duration<double>(starts.back() - first).count() : 0;
        std::printf("frames %zu seconds %.3f fps %.3f interval_ms min %.3f median %.3f p99 %.3f "
                    "max %.3f\n",
                    starts.size(), elapsed,
                    elapsed > 0 ? static_cast<double>(starts.size() - 1) / elapsed : 0.0, at(0),
                    at(0.5), at(0.99), at(1));
    }

    double seconds;
    Pacing pacing;
    bool quitPosted = false;
    Clock::time_point first;
    std::vector<Clock::time_point> starts;
};

} // namespace

int main(int argc, char** argv) {
    double seconds = 10.0;
    Pacing pacing = Pacing::Designed;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--true-rate")
            pacing = Pacing::TrueRate;
        else
            seconds = std::atof(argv[i]);
    }
    if (!(seconds > 0)) {
        std::fprintf(stderr, "usage: pace_probe [SECONDS] [--true-rate]\n");
        return 2;
    }
    return runEngine([seconds, pacing](const EngineParams& params) {
        return new PaceProbe(params, seconds, pacing);
    });
}
