#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "machine/pacman_machine.h"

union LZ4_stream_u;

// The board's recent past, one snapshot per frame, for running the game
// backwards. The board is a pure function of its state and its inputs, so
// the 31423-byte snapshot taken after a frame is that frame, exactly.
//
// Frames are kept in blocks of `keyframeInterval`: the first frame of a block
// is a keyframe, the whole snapshot compressed; every other frame is the
// exclusive-or of its snapshot with the keyframe's, compressed. Between two
// frames a running game changes a few hundred bytes of RAM, registers and
// sprite positions out of 31423 (the program and graphics ROMs never
// change), so a delta is almost all zeros and shrinks to a few hundred
// bytes. Any frame is then one keyframe (kept decoded while its block is in
// use) and one delta away, and the oldest frames go a whole block at a time.
//
// Compression is LZ4's: a delta compresses in about 2 us and decompresses
// in less, about 1.3 MB per minute of play; zstd at its fastest level keeps
// about half that but costs five times the time, and both keep far more
// than ten minutes in 64 MB. LZ4 also compresses with a state its caller
// owns, so a frame never allocates.
//
// Everything the history uses (the compressed frames, their index and the
// working buffers) is allocated by the constructor within the memory limit;
// pushing and rewinding never allocate. The pages of the store are only
// touched as frames fill them.
class RewindHistory {
  public:
    static constexpr size_t kStateSize = PacmanMachine::kStateSize;

    struct Limits {
        // Everything the history allocates, index and buffers included. A
        // limit too small for two blocks of incompressible frames is raised
        // to that.
        size_t memoryBytes = size_t{64} << 20;
        // The most frames kept: an hour at 60 frames per second.
        uint32_t frames = 60 * 60 * 60;
        // Frames per block, the first of them a keyframe; at least 1.
        uint32_t keyframeInterval = 120;
    };

    RewindHistory() : RewindHistory(Limits{}) {}
    explicit RewindHistory(const Limits& limits);
    ~RewindHistory();
    RewindHistory(const RewindHistory&) = delete;
    RewindHistory& operator=(const RewindHistory&) = delete;

    // Keeps the state after a frame as the newest frame; when the store or
    // the frame limit is full, the oldest block goes first.
    void push(const uint8_t* snapshot, uint32_t frameCount);
    // The board's snapshot and its frame count (which the snapshot leaves
    // out) after the frame.
    void push(PacmanMachine& board);

    // Forgets the newest `count` frames, never the oldest one kept: the
    // frame before them is the newest now. Returns how many went.
    uint32_t rewind(uint32_t count);
    // The state `back` frames before the newest (0: the newest) into a
    // buffer of kStateSize bytes; false when no such frame is kept.
    bool peek(uint32_t back, uint8_t* snapshot, uint32_t& frameCount);
    // Loads the newest frame into the board, its frame count too; false when
    // the history is empty.
    bool restoreNewest(PacmanMachine& board);

    void clear();
    uint32_t frames() const { return count; }
    // The compressed frames kept, in bytes.
    size_t bytesUsed() const { return used; }
    // What the constructor allocated: the store, the index and the buffers.
    size_t bytesReserved() const { return reserved; }
    // The part of it that holds compressed frames.
    size_t storeBytes() const { return storeSize; }
    const Limits& limits() const { return limit; }

  private:
    struct Record {
        uint32_t offset;     // of the compressed bytes in the store
        uint32_t size;       // compressed
        uint32_t frameCount; // the board's, after the frame
    };

    Record& record(uint64_t sequence) { return records[sequence % limit.frames]; }
    uint64_t oldest() const { return total - count; }
    bool isKeyframe(uint64_t sequence) const { return sequence % limit.keyframeInterval == 0; }
    uint64_t blockOf(uint64_t sequence) const { return sequence / limit.keyframeInterval; }

    // A place for `size` compressed bytes at the head of the store, dropping
    // the oldest blocks until it fits.
    uint32_t allocate(uint32_t size);
    bool fits(uint32_t size, uint32_t& offset) const;
    void dropOldestBlock();
    // Decodes frame `sequence` into out; false on bytes that do not decode.
    bool decode(uint64_t sequence, uint8_t* out);
    bool loadKeyframe(uint64_t block);

    Limits limit;
    size_t storeSize = 0;
    size_t reserved = 0;
    std::unique_ptr<uint8_t[]> store;
    std::unique_ptr<Record[]> records;
    std::unique_ptr<uint8_t[]> keyframe;   // the decoded keyframe of block keyBlock
    std::unique_ptr<uint8_t[]> work;       // a delta before compression
    std::unique_ptr<uint8_t[]> compressed; // compressor output
    std::unique_ptr<uint8_t[]> snapshot;   // push(board) and restoreNewest
    std::unique_ptr<LZ4_stream_u> compressor;
    uint32_t compressedBound = 0;

    static constexpr uint64_t kNoBlock = ~uint64_t{0};
    uint64_t keyBlock = kNoBlock;
    uint64_t total = 0; // frames pushed since clear, minus those rewound
    uint32_t count = 0; // frames kept: sequences oldest() .. total - 1
    uint32_t head = 0;  // where the next compressed bytes go
    size_t used = 0;
};
