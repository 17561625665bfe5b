#include <gtest/gtest.h>

#include "engine/platform/win32/audio_ring.h"

namespace {

using platform::win32::AudioRing;

// One look at the device: its cursors then, and what the ring must say.
struct Look {
    uint32_t play;
    uint32_t safe;
    uint32_t write; // bytes queued after the look (0: none)
    bool silence;   // the look reports the buffer played out
    uint32_t pending;
    uint32_t writeAt; // after the write
};

void replay(const char* name, uint32_t size, std::initializer_list<Look> looks) {
    SCOPED_TRACE(name);
    AudioRing ring(size);
    int step = 0;
    for (const Look& look : looks) {
        SCOPED_TRACE(testing::Message() << "look " << step++);
        EXPECT_EQ(ring.advance(look.play, look.safe), look.silence);
        ASSERT_LE(look.write, ring.room());
        ring.wrote(look.write);
        EXPECT_EQ(ring.pending(), look.pending);
        EXPECT_EQ(ring.writePosition(), look.writeAt);
        EXPECT_EQ(ring.room(), size - look.pending);
    }
}

TEST(AudioRing, TracksWhatIsWrittenAndNotYetPlayed) {
    replay(
        "paused: nothing plays, everything written stays queued", 1000,
        {{0, 0, 300, false, 300, 300}, {0, 0, 200, false, 500, 500}, {0, 0, 0, false, 500, 500}});
    replay("playing: the play cursor eats into the queue", 1000,
           {{0, 0, 600, false, 600, 600},
            {100, 150, 0, false, 500, 600},
            {400, 450, 100, false, 300, 700}});
    replay("the write position wraps at the end of the buffer", 1000,
           {{0, 0, 900, false, 900, 900},
            {700, 750, 300, false, 500, 200},
            {100, 150, 0, false, 100, 200}});
    replay("a full buffer leaves no room until the device plays", 1000,
           {{0, 0, 1000, false, 1000, 0}, {250, 300, 250, false, 1000, 250}});
}

TEST(AudioRing, AnUnderrunRestartsBehindTheDevicesSafePosition) {
    // Once the play cursor has passed everything written, new samples go
    // where the device may still take them, never into the part already on
    // its way out; the lead in between counts as queued (it plays as it is).
    replay("played out between two looks", 1000,
           {{0, 0, 200, false, 200, 200}, {500, 540, 100, true, 140, 640}});
    replay("a second look after the underrun reports nothing new", 1000,
           {{0, 0, 200, false, 200, 200},
            {500, 540, 0, true, 40, 540},
            {520, 560, 0, false, 40, 560}});
    replay("the device's safe position has overtaken what is left", 1000,
           {{0, 0, 300, false, 300, 300}, {280, 350, 50, false, 120, 400}});
    replay("an underrun across the end of the buffer", 1000,
           {{800, 850, 100, false, 150, 950}, {100, 130, 0, true, 30, 130}});
}

} // namespace
