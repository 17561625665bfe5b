#include "app/save_state.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <zlib.h>

#include "engine/platform/platform.h"
#include "machine/state_io.h"

namespace savestate {
namespace {

constexpr size_t kVersionAt = 8;
constexpr size_t kChecksumAt = 20;

uint32_t crcOf(uint32_t crc, const uint8_t* data, size_t size) {
    return static_cast<uint32_t>(::crc32(crc, data, static_cast<uInt>(size)));
}

// The checksum covers the file without its own four bytes.
uint32_t fileChecksum(const uint8_t* file) {
    const uint32_t head = crcOf(0, file, kChecksumAt);
    return crcOf(head, file + kHeaderSize, kFileSize - kHeaderSize);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueStdFile = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

const char* describe(Problem problem) {
    switch (problem) {
    case Problem::None: return "no problem";
    case Problem::NoMachine: return "no ROM set is loaded";
    case Problem::Unreadable: return "cannot read the file";
    case Problem::NotASaveState: return "not a save state";
    case Problem::OtherVersion: return "made by another version";
    case Problem::WrongSize: return "wrong size";
    case Problem::Damaged: return "damaged";
    case Problem::OtherRomSet: return "made on another ROM set";
    case Problem::Unwritable: return "cannot write the file";
    }
    return "unknown problem";
}

uint32_t romSetChecksum(const uint8_t* images, size_t size) {
    return crcOf(0, images, size);
}

void encode(PacmanMachine& machine, uint32_t romSet, std::array<uint8_t, kFileSize>& file) {
    StateWriter header(file.data());
    header.bytes(reinterpret_cast<const uint8_t*>(kMagic.data()), kMagic.size());
    header.u32(kFormatVersion);
    header.u32(romSet);
    header.u32(machine.getFrameCount());
    machine.saveState(file.data() + kHeaderSize);
    header.u32(fileChecksum(file.data()));
}

Problem check(const std::vector<uint8_t>& file, uint32_t romSet, uint32_t& frameCount) {
    // The magic and the version come first: a later version may have
    // another size, and saying so beats calling it damaged.
    if (file.size() < kVersionAt + 4 || std::memcmp(file.data(), kMagic.data(), kMagic.size()) != 0)
        return Problem::NotASaveState;
    StateReader header(file.data() + kVersionAt);
    if (header.u32() != kFormatVersion) return Problem::OtherVersion;
    if (file.size() != kFileSize) return Problem::WrongSize;
    const uint32_t storedRomSet = header.u32();
    const uint32_t storedFrameCount = header.u32();
    if (header.u32() != fileChecksum(file.data())) return Problem::Damaged;
    if (storedRomSet != romSet) return Problem::OtherRomSet;
    frameCount = storedFrameCount;
    return Problem::None;
}

Problem readFile(const std::string& path, std::vector<uint8_t>& bytes) {
    // A pipe or device under the slot's name is refused at once, never waited on.
    const UniqueStdFile file(platform::openRegularFileForReading(path.c_str()));
    if (file == nullptr) return Problem::Unreadable;
    bytes.resize(kFileSize + 1);
    const size_t read = std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (std::ferror(file.get()) != 0) return Problem::Unreadable;
    bytes.resize(read);
    return Problem::None;
}

bool writeFileWhole(const std::string& path, const uint8_t* data, size_t size) {
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(data, 1, size, file) == size && std::fflush(file) == 0;
    // fclose reports a write the buffer still held; either fault drops the
    // temporary and leaves the target as it was.
    if (std::fclose(file) != 0 || !written) {
        std::remove(temporary.c_str());
        return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace savestate
