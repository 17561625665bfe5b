#include "app/rewind_history.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <lz4.h>

namespace {

constexpr int kStateBytes = static_cast<int>(RewindHistory::kStateSize);
// LZ4's fastest setting that still finds every run of zeros.
constexpr int kAcceleration = 1;

void exclusiveOr(uint8_t* target, const uint8_t* with) {
    for (size_t i = 0; i < RewindHistory::kStateSize; ++i)
        target[i] ^= with[i];
}

} // namespace

RewindHistory::RewindHistory(const Limits& limits) : limit(limits) {
    limit.keyframeInterval = std::max<uint32_t>(limit.keyframeInterval, 1);
    // The oldest block can only go while another one is being filled.
    limit.frames = std::max(limit.frames, 2 * limit.keyframeInterval);
    compressedBound = static_cast<uint32_t>(LZ4_compressBound(kStateBytes));

    const size_t buffers = 4 * kStateSize + compressedBound + sizeof(LZ4_stream_t);
    const size_t index = size_t{limit.frames} * sizeof(Record);
    // The block being filled, incompressible at worst, must fit beside
    // whatever the ring wastes where it wraps.
    const size_t smallest = 2 * (size_t{limit.keyframeInterval} + 1) * compressedBound;
    const size_t available =
        limit.memoryBytes > buffers + index ? limit.memoryBytes - buffers - index : 0;
    storeSize =
        std::min<size_t>(std::max(available, smallest), std::numeric_limits<uint32_t>::max());
    reserved = storeSize + index + buffers;
    limit.memoryBytes = std::max(limit.memoryBytes, reserved);

    // Left uninitialised: the pages of the store are only touched as frames
    // fill them.
    store.reset(new uint8_t[storeSize]);
    records.reset(new Record[limit.frames]);
    keyframe = std::make_unique<uint8_t[]>(kStateSize);
    work = std::make_unique<uint8_t[]>(kStateSize);
    snapshot = std::make_unique<uint8_t[]>(kStateSize);
    compressed = std::make_unique<uint8_t[]>(compressedBound);
    compressor = std::make_unique<LZ4_stream_t>();
}

RewindHistory::~RewindHistory() = default;

void RewindHistory::clear() {
    total = 0;
    count = 0;
    head = 0;
    used = 0;
    keyBlock = kNoBlock;
}

void RewindHistory::push(PacmanMachine& board) {
    board.saveState(snapshot.get());
    push(snapshot.get(), board.getFrameCount());
}

void RewindHistory::push(const uint8_t* state, uint32_t frameCount) {
    const uint64_t sequence = total;
    if (count == limit.frames) dropOldestBlock();
    const uint8_t* source = state;
    if (isKeyframe(sequence)) {
        std::memcpy(keyframe.get(), state, kStateSize);
        keyBlock = blockOf(sequence);
    } else {
        if (keyBlock != blockOf(sequence) && !loadKeyframe(blockOf(sequence))) {
            // Only a fault in this process's own memory gets here: start
            // afresh rather than keep frames that cannot be rebuilt.
            clear();
            push(state, frameCount);
            return;
        }
        std::memcpy(work.get(), state, kStateSize);
        exclusiveOr(work.get(), keyframe.get());
        source = work.get();
    }
    const int packed =
        LZ4_compress_fast_extState(compressor.get(), reinterpret_cast<const char*>(source),
                                   reinterpret_cast<char*>(compressed.get()), kStateBytes,
                                   static_cast<int>(compressedBound), kAcceleration);
    const auto size = static_cast<uint32_t>(packed);
    const uint32_t offset = allocate(size);
    std::memcpy(store.get() + offset, compressed.get(), size);
    record(sequence) = Record{offset, size, frameCount};
    head = offset + size;
    used += size;
    ++total;
    ++count;
}

uint32_t RewindHistory::allocate(uint32_t size) {
    uint32_t offset = 0;
    while (count > 0 && !fits(size, offset))
        dropOldestBlock();
    return count > 0 ? offset : 0;
}

bool RewindHistory::fits(uint32_t size, uint32_t& offset) const {
    const uint32_t tail = records[oldest() % limit.frames].offset;
    if (head > tail) {
        if (storeSize - head >= size) {
            offset = head;
            return true;
        }
        // Wrap to the start; the end left unused is free again once the
        // frames before it have gone.
        offset = 0;
        return size <= tail;
    }
    // head == tail with frames kept: the store is full to the byte.
    offset = head;
    return head < tail && tail - head >= size;
}

void RewindHistory::dropOldestBlock() {
    const uint64_t first = oldest();
    const uint32_t frames = std::min(limit.keyframeInterval, count);
    for (uint64_t s = first; s < first + frames; ++s)
        used -= record(s).size;
    count -= frames;
    if (keyBlock == blockOf(first)) keyBlock = kNoBlock;
    if (count == 0) head = 0;
}

uint32_t RewindHistory::rewind(uint32_t frames) {
    if (count == 0) return 0;
    const uint32_t gone = std::min(frames, count - 1);
    for (uint32_t i = 0; i < gone; ++i)
        used -= record(total - 1 - i).size;
    total -= gone;
    count -= gone;
    const Record& newest = record(total - 1);
    head = newest.offset + newest.size;
    // A keyframe still decoded from a block rewound over is never used: the
    // block's first frame, pushed again, replaces it.
    return gone;
}

bool RewindHistory::loadKeyframe(uint64_t block) {
    keyBlock = kNoBlock;
    if (!decode(block * limit.keyframeInterval, keyframe.get())) return false;
    keyBlock = block;
    return true;
}

bool RewindHistory::decode(uint64_t sequence, uint8_t* out) {
    const Record& r = record(sequence);
    if (isKeyframe(sequence) && keyBlock == blockOf(sequence)) {
        if (out != keyframe.get()) std::memcpy(out, keyframe.get(), kStateSize);
        return true;
    }
    if (!isKeyframe(sequence) && keyBlock != blockOf(sequence) && !loadKeyframe(blockOf(sequence)))
        return false;
    const int unpacked =
        LZ4_decompress_safe(reinterpret_cast<const char*>(store.get() + r.offset),
                            reinterpret_cast<char*>(out), static_cast<int>(r.size), kStateBytes);
    if (unpacked != kStateBytes) return false;
    if (!isKeyframe(sequence)) exclusiveOr(out, keyframe.get());
    return true;
}

bool RewindHistory::peek(uint32_t back, uint8_t* state, uint32_t& frameCount) {
    if (back >= count) return false;
    const uint64_t sequence = total - 1 - back;
    if (!decode(sequence, state)) return false;
    frameCount = record(sequence).frameCount;
    return true;
}

bool RewindHistory::restoreNewest(PacmanMachine& board) {
    uint32_t frameCount = 0;
    if (!peek(0, snapshot.get(), frameCount)) return false;
    board.loadState(snapshot.get());
    board.frameCount = static_cast<int32_t>(frameCount);
    return true;
}
