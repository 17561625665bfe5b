#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

// The header of the runner's WAV files: RIFF, the format chunk, the data
// chunk's head; the samples follow.
constexpr size_t kWavHeaderSize = 44;

// The signed 16-bit little-endian samples of a file from byte `offset` on:
// what SDL's disk audio driver played, or the samples of a WAV file.
std::vector<int16_t> readSamples16(const std::filesystem::path& path, size_t offset = 0);
