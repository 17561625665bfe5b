#pragma once

#include <cstdint>

namespace platform::win32 {

// The bookkeeping of a looping stream buffer: the device plays it round and
// round from its play cursor, and new samples go in behind the samples not
// yet played. The device also names a safe position: the bytes between the
// play cursor and it are already on their way to the speaker and must not
// be written. All counts are bytes. A play cursor that moves a whole buffer
// or more between two looks cannot be told from a smaller move; the caller
// looks far more often than that (every frame against a buffer of many).
class AudioRing {
  public:
    explicit constexpr AudioRing(uint32_t size) : size(size) {}

    // Takes the device's cursors. Returns true when everything written has
    // been played since the last look: the buffer then holds only old
    // samples, which the caller must silence before they loop back round.
    constexpr bool advance(uint32_t play, uint32_t safe) {
        const uint32_t passed = distance(lastPlay, play);
        lastPlay = play;
        const bool starved = passed >= pendingBytes;
        if (!starved) pendingBytes -= passed;
        const uint32_t lead = distance(play, safe);
        if (starved || pendingBytes < lead) {
            // Nothing of ours is left ahead of the device: go on writing
            // where it is safe. What lies before that position plays as it is.
            writeAt = safe % size;
            pendingBytes = lead;
        }
        const bool silence = starved && written;
        if (silence) written = false;
        return silence;
    }

    // Written and not yet passed by the play cursor.
    constexpr uint32_t pending() const { return pendingBytes; }
    constexpr uint32_t room() const { return size - pendingBytes; }
    constexpr uint32_t writePosition() const { return writeAt; }
    constexpr uint32_t capacity() const { return size; }

    // count bytes (at most room()) went in at writePosition().
    constexpr void wrote(uint32_t count) {
        writeAt = (writeAt + count) % size;
        pendingBytes += count;
        written = written || count > 0;
    }

  private:
    constexpr uint32_t distance(uint32_t from, uint32_t to) const {
        return (to % size + size - from % size) % size;
    }

    uint32_t size;
    uint32_t writeAt = 0;
    uint32_t pendingBytes = 0;
    uint32_t lastPlay = 0;
    bool written = false;
};

} // namespace platform::win32
