#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <unzip.h>

#include "app/game_engine.h"
#include "engine/log.h"
#include "engine/platform/platform.h"

namespace {

// The rest of a member longer than its slot is inflated and thrown away so
// that minizip reaches the member's end and checks its CRC. A member that
// inflates past this many bytes (a zip bomb, or a size field that lies) is
// refused instead of stalling start-up; the largest real slot is 4 KB.
constexpr uint32_t kMaxMemberBytes = 1u << 20;
constexpr int32_t kMemberTooLong = UNZ_BADZIPFILE;

// minizip's own stdio io layer, except that the archive is opened through
// the platform: a name that leads to a pipe, a directory or a device is
// refused at once, like a missing archive, instead of blocking in the open.
voidpf openArchive(voidpf, const void* filename, int mode) {
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
    return platform::openRegularFileForReading(static_cast<const char*>(filename));
}

unzFile openArchiveFile(const char* path) {
    zlib_filefunc64_def io;
    fill_fopen64_filefunc(&io);
    io.zopen64_file = openArchive;
    return unzOpen2_64(path, &io);
}

// Inflates what is left of the open member into a scratch buffer; the
// count of bytes thrown away, or minizip's negative code, or kMemberTooLong.
int32_t discardRest(unzFile archive, uint32_t alreadyRead) {
    std::array<uint8_t, 4096> scratch;
    uint32_t total = alreadyRead;
    for (;;) {
        const int n = unzReadCurrentFile(archive, scratch.data(), scratch.size());
        if (n <= 0) return n;
        total += static_cast<uint32_t>(n);
        if (total > kMaxMemberBytes) return kMemberTooLong;
    }
}

// Reads the open member's first `size` bytes into buffer and inflates the
// rest into nothing, so that minizip reaches the member's end and checks its
// CRC when it is closed: the count read, or a negative code.
int readMemberHead(unzFile archive, uint8_t* buffer, int32_t size) {
    const int read = unzReadCurrentFile(archive, buffer, static_cast<unsigned>(size));
    if (read != size) return read;
    const int32_t rest = discardRest(archive, static_cast<uint32_t>(read));
    return rest < 0 ? rest : read;
}

// minizip's third comparison mode: names equal up to the case of ASCII
// letters, on every platform (its default is case-sensitive outside Windows).
constexpr int kIgnoreCase = 2;

// The ROM images of one set, end to end in loading order. The four program
// ROMs are adjacent so that they form the board's 16 KB program image.
struct RomSlot {
    const char* member;
    size_t offset;
    int32_t size;
};

constexpr size_t kColorPromAt = 0;
constexpr size_t kPalettePromAt = 256;
constexpr size_t kProgramAt = 288;
constexpr size_t kTilesAt = kProgramAt + 16384;
constexpr size_t kSpritesAt = kTilesAt + 4096;
constexpr size_t kImagesSize = kSpritesAt + 4096;
static_assert(kProgramAt - kPalettePromAt == PacmanMachine::kPalettePromSize);
static_assert(kPalettePromAt - kColorPromAt == PacmanMachine::kColorPromSize);
static_assert(kTilesAt - kProgramAt == PacmanMachine::kProgramRomSize);
static_assert(kImagesSize - kSpritesAt == PacmanMachine::kGraphicsRomSize);

// Every set starts with the two colour PROMs.
constexpr std::array<RomSlot, 2> kCommonSlots{{
    {"82s126.4a", kColorPromAt, 256},
    {"82s123.7f", kPalettePromAt, 32},
}};

constexpr std::array<RomSlot, 6> kPacmanSlots{{
    {"namcopac.6e", kProgramAt + 0x0000, 4096},
    {"namcopac.6f", kProgramAt + 0x1000, 4096},
    {"namcopac.6h", kProgramAt + 0x2000, 4096},
    {"namcopac.6j", kProgramAt + 0x3000, 4096},
    {"pacman.5e", kTilesAt, 4096},
    {"pacman.5f", kSpritesAt, 4096},
}};

} // namespace

bool GameEngine::loadGameROM(int32_t type) {
    writeLog("Start_loadGameROM\n");
    writeLog("Filepath '%s'\n", archivePath);
    romFault = {};

    // Fresh, zeroed images for every load: a member shorter than its slot
    // leaves zeros behind it, never the previous set's bytes.
    const auto images = std::make_unique<uint8_t[]>(kImagesSize);
    for (const RomSlot& slot : kCommonSlots) {
        if (!UnzipFile(slot.member, images.get() + slot.offset, slot.size)) {
            writeLog("cannot load common Files\n");
            return false;
        }
    }
    writeLog("Files common loaded\n");

    std::unique_ptr<PacmanMachine> machine;
    bool loaded = false;
    if (type == kPacmanSet) {
        machine = std::make_unique<PacmanMachine>();
        loaded = true;
        for (const RomSlot& slot : kPacmanSlots) {
            if (!UnzipFile(slot.member, images.get() + slot.offset, slot.size)) {
                loaded = false;
                break;
            }
        }
    }

    if (type != kPacmanSet) romFault = {RomFault::UnknownType, nullptr, type};

    if (loaded) {
        machine->loadProgramROM(images.get() + kProgramAt);
        machine->loadGraphicsROM(images.get() + kTilesAt, images.get() + kSpritesAt);
        machine->loadColorPROM(images.get() + kPalettePromAt, images.get() + kColorPromAt);
        currentMachine = std::move(machine);
        currentMachine->reset();
        currentMachine->setDipSwitches(options.dipSwitches);
        romSetChecksum = savestate::romSetChecksum(images.get(), kImagesSize);
        gameType = type;
        writeLog("romsLoaded\n");
    } else {
        writeLog("rom not Loaded\n");
    }
    writeLog("End_loadGameROM\n");
    return loaded;
}

bool GameEngine::UnzipFile(const char* member, uint8_t* buffer, int32_t size) {
    writeLog("load file '%s' from zip!\n", member);
    unzFile archive = openArchiveFile(archivePath);
    if (archive == nullptr) {
        writeLog("Cannot open file '%s' !\n", archivePath);
        romFault = {RomFault::Archive, member, 0};
        return false;
    }

    writeLog("unzLocateFile\n");
    if (unzLocateFile(archive, member, kIgnoreCase) != UNZ_OK) {
        writeLog("Can not find '%s' inside the zipfile !\n", member);
        romFault = {RomFault::MissingMember, member, 0};
        unzCloseCurrentFile(archive);
        unzClose(archive);
        return false;
    }

    writeLog("unzOpenCurrentFile\n");
    if (unzOpenCurrentFile(archive) != UNZ_OK) {
        writeLog("Can not open '%s' inside the zipfile !\n", member);
        romFault = {RomFault::UnopenableMember, member, 0};
        unzCloseCurrentFile(archive);
        unzClose(archive);
        return false;
    }

    // A member longer than its slot gives only its first `size` bytes; the
    // rest is read and dropped, so that its CRC is checked all the same.
    writeLog("unzReadCurrentFile\n");
    const int read = readMemberHead(archive, buffer, size);
    if (read < 0) {
        writeLog("Error reading %s %d!\n", member, read);
        romFault = {RomFault::DamagedMember, member, read};
        unzCloseCurrentFile(archive);
        unzClose(archive);
        return false;
    }

    // minizip checks the member's CRC only here, once the whole member has
    // been inflated; a mismatch means the bytes read are corrupt, so the
    // member fails like any other read error instead of counting as loaded.
    writeLog("unzCloseCurrentFile\n");
    const int closed = unzCloseCurrentFile(archive);
    unzClose(archive);
    if (closed != UNZ_OK) {
        writeLog("Error reading %s %d!\n", member, closed);
        romFault = {RomFault::DamagedMember, member, closed};
        return false;
    }
    writeLog("End_UnzipFile=true\n");
    return true;
}

GameEngine::MemberRead GameEngine::readQuietly(const char* member, uint8_t* buffer, int32_t size,
                                               uint32_t& length) {
    unzFile archive = openArchiveFile(archivePath);
    if (archive == nullptr) return MemberRead::Absent;
    const auto read = [&] {
        if (unzLocateFile(archive, member, kIgnoreCase) != UNZ_OK) return MemberRead::Absent;
        unz_file_info info{};
        if (unzGetCurrentFileInfo(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return MemberRead::Unreadable;
        length = static_cast<uint32_t>(info.uncompressed_size);
        // Only a member of the expected size is read; its check is made when
        // it is closed, as for the set's own members.
        if (length != static_cast<uint32_t>(size)) return MemberRead::WrongSize;
        if (unzOpenCurrentFile(archive) != UNZ_OK) return MemberRead::Unreadable;
        const bool whole = readMemberHead(archive, buffer, size) == size;
        const bool checked = unzCloseCurrentFile(archive) == UNZ_OK;
        return whole && checked ? MemberRead::Read : MemberRead::Unreadable;
    };
    const MemberRead result = read();
    unzClose(archive);
    return result;
}
