/*
 * Edits zip headers directly in a byte buffer, without a zip library. Each operation first scans
 * for the member's local header and central directory entry, and returns false with the archive
 * untouched when either is missing. Changes to a header field go to both records, so the two agree
 * on the new value; scrambling alters only the data bytes and leaves both headers as they were.
 * The buffer keeps its length throughout.
 */
#include "tests/app/zip_surgery.h"

#include <cstring>

namespace zipsurgery {
namespace {

constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kCentralSignature = 0x02014B50;

// Zip fields are little-endian. The top byte is cast before the shift because a byte of 0x80 or
// more, promoted to int, would run into the sign bit.
uint32_t read32(const std::vector<uint8_t>& z, size_t at) {
    return z[at] | z[at + 1] << 8 | z[at + 2] << 16 | static_cast<uint32_t>(z[at + 3]) << 24;
}
uint16_t read16(const std::vector<uint8_t>& z, size_t at) {
    return static_cast<uint16_t>(z[at] | z[at + 1] << 8);
}
void write32(std::vector<uint8_t>& z, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        z[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Offsets of the member's local header and central directory entry.
struct Found {
    size_t local = 0;
    size_t central = 0;
};

// Matches whole names by length and bytes, and keeps the first hit of each kind. The offsets in
// found are complete only when this returns true.
bool find(const std::vector<uint8_t>& z, const std::string& member, Found& found) {
    bool haveLocal = false;
    bool haveCentral = false;
    // 46 bytes is the fixed part of a central entry, so every fixed field read below stays inside
    // the buffer, for the shorter 30-byte local header too.
    for (size_t at = 0; at + 46 <= z.size(); ++at) {
        const uint32_t sig = read32(z, at);
        if (sig == kLocalSignature && !haveLocal) {
            const uint16_t nameLength = read16(z, at + 26);
            if (at + 30 + nameLength <= z.size() && nameLength == member.size() &&
                std::memcmp(&z[at + 30], member.data(), nameLength) == 0) {
                found.local = at;
                haveLocal = true;
            }
        } else if (sig == kCentralSignature && !haveCentral) {
            const uint16_t nameLength = read16(z, at + 28);
            if (at + 46 + nameLength <= z.size() && nameLength == member.size() &&
                std::memcmp(&z[at + 46], member.data(), nameLength) == 0) {
                found.central = at;
                haveCentral = true;
            }
        }
    }
    return haveLocal && haveCentral;
}

// Local header: CRC at 14, compressed size at 18, uncompressed size at 22.
// Central entry: at 16, 20 and 24.
constexpr size_t kLocalCrc = 14;
constexpr size_t kLocalCompressed = 18;
constexpr size_t kLocalUncompressed = 22;
constexpr size_t kCentralCrc = 16;
constexpr size_t kCentralCompressed = 20;
constexpr size_t kCentralUncompressed = 24;

} // namespace

// Rewrites one 32-bit field of the member in both of its headers.
template <typename Change>
bool changeField(std::vector<uint8_t>& zip, const std::string& member, size_t localField,
                 size_t centralField, Change change) {
    Found f;
    if (!find(zip, member, f)) return false;
    // The new value is computed once, from the local header's copy, and then stored in both
    // places.
    const uint32_t value = change(read32(zip, f.local + localField));
    write32(zip, f.local + localField, value);
    write32(zip, f.central + centralField, value);
    return true;
}

bool corruptCrc(std::vector<uint8_t>& zip, const std::string& member) {
    return changeField(zip, member, kLocalCrc, kCentralCrc,
                       [](uint32_t crc) { return crc ^ 0x5A5A5A5A; });
}

bool truncateCompressed(std::vector<uint8_t>& zip, const std::string& member) {
    return changeField(zip, member, kLocalCompressed, kCentralCompressed,
                       [](uint32_t size) { return size / 2; });
}

bool scrambleData(std::vector<uint8_t>& zip, const std::string& member) {
    Found f;
    if (!find(zip, member, f)) return false;
    // The data follows the 30 fixed bytes, the name and the extra field, both of variable length:
    // a header at 0 with an 8-byte name and no extra field puts it at 38.
    const size_t data = f.local + 30 + read16(zip, f.local + 26) + read16(zip, f.local + 28);
    const uint32_t size = read32(zip, f.local + kLocalCompressed);
    // Covers the second quarter of the data: for 100 compressed bytes, 25 to 49. The start of the
    // stream stays intact.
    for (uint32_t i = size / 4; i < size / 2; ++i)
        zip[data + i] ^= static_cast<uint8_t>(0xA5 + i);
    return true;
}

bool declareSize(std::vector<uint8_t>& zip, const std::string& member, uint32_t size) {
    return changeField(zip, member, kLocalUncompressed, kCentralUncompressed,
                       [size](uint32_t) { return size; });
}

bool setCrc(std::vector<uint8_t>& zip, const std::string& member, uint32_t crc) {
    return changeField(zip, member, kLocalCrc, kCentralCrc, [crc](uint32_t) { return crc; });
}

} // namespace zipsurgery
