/*
 * Writes a WAV file in one pass: open puts out a complete header from the sample count it is
 * given, recordFrame appends samples as bytes, and finish compares the bytes taken with those
 * announced and closes. No step goes back to correct the sizes, so the count must be known before
 * the first sample. The failed flag links the calls: once set, later frames are ignored and finish
 * returns false.
 */
#include "app/wav_writer.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr uint16_t kChannels = 1;
constexpr uint16_t kBitsPerSample = 16;
constexpr uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;

void put16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void put32(uint8_t* at, uint32_t value) {
    put16(at, static_cast<uint16_t>(value));
    put16(at + 2, static_cast<uint16_t>(value >> 16));
}

std::array<uint8_t, WavWriter::kHeaderSize> header(uint32_t rate, uint32_t dataBytes) {
    std::array<uint8_t, WavWriter::kHeaderSize> h{
        'R', 'I', 'F', 'F', 0, 0, 0,   0,   'W', 'A', 'V', 'E', 'f', 'm', 't',
        ' ', 16,  0,   0,   0, 1, 0,   0,   0,   0,   0,   0,   0,   0,   0,
        0,   0,   0,   0,   0, 0, 'd', 'a', 't', 'a', 0,   0,   0,   0};
    // The RIFF size leaves out its own first eight bytes: 100 samples make 200 data bytes and 236
    // here.
    put32(&h[4], WavWriter::kHeaderSize - 8 + dataBytes);
    put16(&h[20], 1); // PCM
    put16(&h[22], kChannels);
    put32(&h[24], rate);
    put32(&h[28], rate * kBlockAlign);
    put16(&h[32], kBlockAlign);
    put16(&h[34], kBitsPerSample);
    put32(&h[40], dataBytes);
    return h;
}

} // namespace

bool WavWriter::open(const std::string& path, uint32_t sampleRate, uint64_t samples,
                     std::string& why) {
    dataBytes = 0;
    // Stays set until the header is out, so a refused open leaves recordFrame idle.
    failed = true;
    if (samples > kMaxSamples) {
        why = "the run is too long for a WAV file (at most " + std::to_string(kMaxSamples) +
              " samples)";
        return false;
    }
    if (!out.open(path, why)) return false;
    // The limit checked above keeps this product, and the header's 36 more, within 32 bits.
    announced = static_cast<uint32_t>(samples * kBlockAlign);
    const auto h = header(sampleRate, announced);
    failed = std::fwrite(h.data(), 1, h.size(), out.stream()) != h.size();
    if (failed) why = "cannot be written";
    return !failed;
}

void WavWriter::recordFrame(const int16_t* samples, int32_t count) {
    if (out.stream() == nullptr || failed || count <= 0) return;
    const uint32_t bytes = static_cast<uint32_t>(count) * kBlockAlign;
    // dataBytes never passes announced, so this difference cannot wrap, as a sum could. An
    // overrunning frame is dropped whole.
    if (bytes > announced - dataBytes) {
        failed = true; // more than the header said: the file would lie
        return;
    }
    // Little-endian on the way out, a frame at a time into a fixed buffer.
    std::array<uint8_t, 2 * 4096> chunk;
    for (int32_t done = 0; done < count;) {
        const int32_t n = std::min<int32_t>(count - done, static_cast<int32_t>(chunk.size() / 2));
        for (int32_t i = 0; i < n; ++i)
            put16(&chunk[2 * static_cast<size_t>(i)], static_cast<uint16_t>(samples[done + i]));
        const size_t size = 2 * static_cast<size_t>(n);
        if (std::fwrite(chunk.data(), 1, size, out.stream()) != size) failed = true;
        done += n;
    }
    dataBytes += bytes;
}

bool WavWriter::finish() {
    // Catches a run that ended short of the announced count.
    if (dataBytes != announced) failed = true;
    if (!out.close()) failed = true;
    return !failed;
}
