#include "app/save_state.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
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

// Attempts at a temporary name before a save gives up: each name is new
// with all but certainty, so only a folder full of planted names runs out.
constexpr int32_t kTemporaryNameAttempts = 64;

Problem problemOf(platform::FileError error) {
    switch (error) {
    case platform::FileError::Device: return Problem::Device;
    case platform::FileError::InUse: return Problem::InUse;
    default: return Problem::Unwritable;
    }
}

// Writes all the bytes, or says it could not.
bool writeAll(platform::File file, const uint8_t* data, size_t size) {
    while (size > 0) {
        const int32_t chunk = static_cast<int32_t>(std::min<size_t>(size, 1u << 20));
        const int32_t written = platform::writeFile(file, data, chunk);
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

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
    case Problem::Device: return "a device, not a file";
    case Problem::InUse: return "in use by another program";
    }
    return "unknown problem";
}

// The target's own name leads, so that a leftover says whose it was.
std::string temporaryName(const std::string& path) {
    thread_local std::mt19937_64 generator{(static_cast<uint64_t>(std::random_device{}()) << 32) ^
                                           std::random_device{}()};
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp",
                  static_cast<unsigned long long>(generator()));
    return path + suffix;
}

uint32_t romSetChecksum(const uint8_t* images, size_t size, uint32_t sofar) {
    return crcOf(sofar, images, size);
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
    if (file == nullptr) {
        switch (platform::pathKind(path.c_str())) {
        case platform::PathKind::Device: return Problem::Device;
        case platform::PathKind::InUse: return Problem::InUse;
        default: return Problem::Unreadable;
        }
    }
    bytes.resize(kFileSize + 1);
    const size_t read = std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (std::ferror(file.get()) != 0) return Problem::Unreadable;
    bytes.resize(read);
    return Problem::None;
}

Problem writeFileWhole(const std::string& path, const uint8_t* data, size_t size,
                       const TemporaryNames& names) {
    // Renaming over a device would take its name from it; a link to one
    // is refused too, though only the link would be replaced.
    if (platform::pathKind(path.c_str()) == platform::PathKind::Device) return Problem::Device;

    std::string temporary;
    platform::UniqueFile file;
    platform::FileError error = platform::FileError::Exists;
    for (int32_t attempt = 0; attempt < kTemporaryNameAttempts && file == nullptr &&
                              error == platform::FileError::Exists;
         ++attempt) {
        temporary = names(path);
        file.reset(platform::createNewFile(temporary.c_str(), error));
    }
    if (file == nullptr) return problemOf(error);

    const bool written = writeAll(file.get(), data, size);
    file.reset();
    // Either fault drops the temporary and leaves the target as it was.
    if (!written) {
        platform::removeFile(temporary.c_str());
        return Problem::Unwritable;
    }
    if (!platform::replaceFile(temporary.c_str(), path.c_str(), error)) {
        platform::removeFile(temporary.c_str());
        return problemOf(error);
    }
    return Problem::None;
}

} // namespace savestate
