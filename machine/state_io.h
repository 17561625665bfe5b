#pragma once

#include <cstdint>
#include <cstring>

// Snapshot fields are stored most significant byte first, signed values in
// two's complement. These two cursors walk a snapshot buffer field by field;
// the caller guarantees the buffer is large enough.
class StateWriter {
  public:
    explicit StateWriter(uint8_t* buffer) : start(buffer), cursor(buffer) {}

    void bytes(const uint8_t* data, int32_t count) {
        std::memcpy(cursor, data, static_cast<size_t>(count));
        cursor += count;
    }
    void u8(uint8_t value) { *cursor++ = value; }
    void u32(uint32_t value) {
        for (int32_t shift = 24; shift >= 0; shift -= 8)
            *cursor++ = static_cast<uint8_t>(value >> shift);
    }
    void s32(int32_t value) { u32(static_cast<uint32_t>(value)); }
    int32_t written() const { return static_cast<int32_t>(cursor - start); }

  private:
    uint8_t* start;
    uint8_t* cursor;
};

class StateReader {
  public:
    explicit StateReader(const uint8_t* buffer) : start(buffer), cursor(buffer) {}

    void bytes(uint8_t* data, int32_t count) {
        std::memcpy(data, cursor, static_cast<size_t>(count));
        cursor += count;
    }
    // The next count bytes where they lie in the snapshot, for a reader that
    // compares them before it copies them.
    const uint8_t* view(int32_t count) {
        const uint8_t* at = cursor;
        cursor += count;
        return at;
    }
    uint8_t u8() { return *cursor++; }
    uint32_t u32() {
        uint32_t value = 0;
        for (int32_t i = 0; i < 4; ++i)
            value = value << 8 | *cursor++;
        return value;
    }
    int32_t s32() { return static_cast<int32_t>(u32()); }
    int32_t read() const { return static_cast<int32_t>(cursor - start); }

  private:
    const uint8_t* start;
    const uint8_t* cursor;
};
