#include <emscripten/emscripten.h>

#include "engine/platform/web/web.h"

// The program's loop on the browser's animation frames. A page may not
// block, so the loop cannot wait out a frame's rest as the desktop's does:
// the browser calls once per frame of the display, and the time owed is
// counted instead. A 60 Hz display runs one pass per animation frame; a
// faster one skips frames so that passes stay at 60 a second; a slower one
// runs one pass per frame it has. A page left in the background gets no
// animation frames and so runs no passes, and does not catch up after.

namespace platform::web {
namespace {

constexpr double kPassMs = 1000.0 / 60.0;
// An animation frame early by up to this still runs its pass: display
// frames jitter around their period.
constexpr double kEarlyMs = 2.0;
// Owed time is capped at one pass: a pass never runs twice in one frame.
constexpr double kMaxOwedMs = kPassMs;

struct Loop {
    Pass pass = nullptr;
    void* context = nullptr;
    bool paused = false;
    double last = -1; // the page's clock at the last animation frame
    double owed = 0;  // milliseconds not yet covered by a pass
};

Loop& loop() {
    static Loop l;
    return l;
}

void animationFrame(void*) {
    Loop& l = loop();
    const double now = emscripten_get_now();
    if (l.last < 0)
        l.owed = kPassMs;
    else
        l.owed += now - l.last;
    l.last = now;
    if (l.owed > kPassMs + kMaxOwedMs) l.owed = kPassMs + kMaxOwedMs;
    if (l.owed < kPassMs - kEarlyMs) return;
    l.owed -= kPassMs;
    l.pass(l.context);
    showPicture();
}

} // namespace

void runOnAnimationFrames(Pass pass, void* context, bool paused) {
    Loop& l = loop();
    l.pass = pass;
    l.context = context;
    // 0 frames per second: the browser's animation frames. The call returns
    // at once; main goes on and ends, and the frames run from then on.
    emscripten_set_main_loop_arg(animationFrame, nullptr, 0, 0);
    setLoopPaused(paused);
}

void setLoopPaused(bool paused) {
    Loop& l = loop();
    if (paused == l.paused) return;
    l.paused = paused;
    if (paused) {
        emscripten_pause_main_loop();
    } else {
        // The time spent paused is owed to nobody.
        l.last = -1;
        emscripten_resume_main_loop();
    }
}

bool loopPaused() {
    return loop().paused;
}

} // namespace platform::web
