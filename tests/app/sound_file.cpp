/*
 * Decodes samples from a file's bytes by shifts, whatever the host's byte order.
 */
#include "tests/app/sound_file.h"

#include "testing/temp_dir.h"

std::vector<int16_t> readSamples16(const std::filesystem::path& path, size_t offset) {
    const std::vector<uint8_t> bytes = readFileBytes(path);
    // Without the check a larger offset would wrap the unsigned subtraction; an odd last byte is
    // dropped: 47 bytes from 44 give one sample.
    std::vector<int16_t> samples(bytes.size() > offset ? (bytes.size() - offset) / 2 : 0);
    for (size_t i = 0; i < samples.size(); ++i) {
        const size_t at = offset + 2 * i;
        samples[i] = static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8);
    }
    return samples;
}
