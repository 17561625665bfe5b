#include "testing/zip_truth.h"

#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace ziptruth {
namespace {

// The loader refuses a member that inflates past this, so no true member
// that loads is longer.
constexpr uLong kLongestMember = 1u << 20;
constexpr int kIgnoreCase = 2;
constexpr int kStored = 0;

// The member's raw data, as the archive holds it.
bool rawData(unzFile archive, std::vector<uint8_t>& raw, int& method) {
    int level = 0;
    if (unzOpenCurrentFile2(archive, &method, &level, 1) != UNZ_OK) return false;
    std::array<uint8_t, 4096> chunk;
    bool good = true;
    for (;;) {
        const int n = unzReadCurrentFile(archive, chunk.data(), chunk.size());
        if (n < 0) good = false;
        if (n <= 0) break;
        raw.insert(raw.end(), chunk.begin(), chunk.begin() + n);
        if (raw.size() > 2 * kLongestMember + 1024) {
            good = false;
            break;
        }
    }
    unzCloseCurrentFile(archive);
    return good;
}

// The first `declared` bytes a raw deflate stream gives; false when it
// breaks or ends before them. What comes after them is no part of the member,
// whether the stream ends there or not: the entry's size is the member's.
bool inflateDeclared(const std::vector<uint8_t>& raw, uLong declared, std::vector<uint8_t>& out) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    out.assign(declared, 0);
    stream.next_in = const_cast<Bytef*>(raw.data());
    stream.avail_in = static_cast<uInt>(raw.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    while (stream.total_out < declared) {
        if (inflate(&stream, Z_NO_FLUSH) != Z_OK) break; // the end, an error, or no more input
    }
    const bool whole = stream.total_out == declared;
    inflateEnd(&stream);
    return whole;
}

// The eight members of the Pac-Man set, in loading order.
std::vector<romset::RomSlot> everySlot() {
    std::vector<romset::RomSlot> slots(romset::kCommonSlots.begin(), romset::kCommonSlots.end());
    slots.insert(slots.end(), romset::kPacmanSlots.begin(), romset::kPacmanSlots.end());
    return slots;
}

} // namespace

std::optional<std::vector<uint8_t>> trueMemberBytes(const char* archivePath, const char* member) {
    unzFile archive = unzOpen64(archivePath);
    if (archive == nullptr) return std::nullopt;
    std::optional<std::vector<uint8_t>> truth;
    unz_file_info64 info{};
    std::vector<uint8_t> raw;
    int method = -1;
    if (unzLocateFile(archive, member, kIgnoreCase) == UNZ_OK &&
        unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
        info.uncompressed_size <= kLongestMember && rawData(archive, raw, method)) {
        const uLong declared = static_cast<uLong>(info.uncompressed_size);
        std::vector<uint8_t> bytes;
        bool whole = false;
        if (method == kStored && raw.size() >= declared) {
            bytes.assign(raw.begin(), raw.begin() + static_cast<ptrdiff_t>(declared));
            whole = true;
        } else if (method == Z_DEFLATED) {
            whole = inflateDeclared(raw, declared, bytes);
        }
        const uLong crc = crc32(0, bytes.data(), static_cast<uInt>(bytes.size()));
        if (whole && crc == info.crc) truth = std::move(bytes);
    }
    unzClose(archive);
    return truth;
}

std::optional<romset::RomImages> trueImages(const char* archivePath) {
    romset::RomImages images;
    for (const romset::RomSlot& slot : everySlot()) {
        const std::optional<std::vector<uint8_t>> truth = trueMemberBytes(archivePath, slot.member);
        if (!truth) return std::nullopt;
        const size_t n = std::min(truth->size(), static_cast<size_t>(slot.size));
        std::copy_n(truth->begin(), n, images.bytes.begin() + slot.offset);
    }
    return images;
}

std::string compareImages(const char* archivePath, const romset::RomImages& images) {
    const std::optional<romset::RomImages> truth = trueImages(archivePath);
    if (!truth) return "a set loaded although a member's bytes are not what its entry says";
    for (const romset::RomSlot& slot : everySlot()) {
        const auto begin = images.bytes.begin() + slot.offset;
        if (!std::equal(begin, begin + slot.size, truth->bytes.begin() + slot.offset))
            return std::string("the image of ") + slot.member + " is not its member's true bytes";
    }
    return {};
}

} // namespace ziptruth
