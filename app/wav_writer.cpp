#include "app/wav_writer.h"

#include <algorithm>
#include <array>

namespace {

constexpr uint32_t kMaxDataBytes = 0xFFFFFFFFu - WavWriter::kHeaderSize;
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

WavWriter::~WavWriter() {
    if (file != nullptr) std::fclose(file);
}

bool WavWriter::open(const std::string& path, uint32_t sampleRate) {
    if (file != nullptr) std::fclose(file);
    file = std::fopen(path.c_str(), "wb");
    rate = sampleRate;
    dataBytes = 0;
    failed = file == nullptr;
    if (failed) return false;
    const auto h = header(rate, 0);
    failed = std::fwrite(h.data(), 1, h.size(), file) != h.size();
    return !failed;
}

void WavWriter::recordFrame(const int16_t* samples, int32_t count) {
    if (file == nullptr || failed || count <= 0) return;
    const uint32_t bytes = static_cast<uint32_t>(count) * kBlockAlign;
    if (bytes > kMaxDataBytes - dataBytes) {
        failed = true;
        return;
    }
    // Little-endian on the way out, a frame at a time into a fixed buffer.
    std::array<uint8_t, 2 * 4096> chunk;
    for (int32_t done = 0; done < count;) {
        const int32_t n = std::min<int32_t>(count - done, static_cast<int32_t>(chunk.size() / 2));
        for (int32_t i = 0; i < n; ++i)
            put16(&chunk[2 * static_cast<size_t>(i)], static_cast<uint16_t>(samples[done + i]));
        const size_t size = 2 * static_cast<size_t>(n);
        if (std::fwrite(chunk.data(), 1, size, file) != size) failed = true;
        done += n;
    }
    dataBytes += bytes;
}

bool WavWriter::finish() {
    if (file == nullptr) return false;
    const auto h = header(rate, dataBytes);
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file) != h.size())
        failed = true;
    if (std::fclose(file) != 0) failed = true;
    file = nullptr;
    return !failed;
}
