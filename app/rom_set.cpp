#include "app/rom_set.h"

#include <unzip.h>

#include <array>
#include <system_error>

#include "app/utf8_path.h"
#include "engine/log.h"
#include "engine/platform/platform.h"

namespace romset {

const std::array<RomSlot, 2> kCommonSlots{{
    {"82s126.4a", RomImages::kColorPromAt, PacmanMachine::kColorPromSize},
    {"82s123.7f", RomImages::kPalettePromAt, PacmanMachine::kPalettePromSize},
}};

const std::array<RomSlot, 6> kPacmanSlots{{
    {"namcopac.6e", RomImages::kProgramAt + 0x0000, 4096},
    {"namcopac.6f", RomImages::kProgramAt + 0x1000, 4096},
    {"namcopac.6h", RomImages::kProgramAt + 0x2000, 4096},
    {"namcopac.6j", RomImages::kProgramAt + 0x3000, 4096},
    {"pacman.5e", RomImages::kTilesAt, PacmanMachine::kGraphicsRomSize},
    {"pacman.5f", RomImages::kSpritesAt, PacmanMachine::kGraphicsRomSize},
}};

namespace {

// The rest of a member longer than its slot is inflated and thrown away so
// that minizip reaches the member's end and checks its CRC. A member that
// inflates past this many bytes (a zip bomb, or a size field that lies) is
// refused instead of stalling start-up; the largest real slot is 4 KB.
constexpr uint32_t kMaxMemberBytes = 1u << 20;
constexpr int32_t kMemberTooLong = UNZ_BADZIPFILE;
// The member's data ended before the size its entry declares. minizip
// checks the CRC only once that size has been read, so bytes that end early
// would otherwise pass unchecked, damaged or not.
constexpr int32_t kMemberEndsEarly = UNZ_BADZIPFILE;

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
// CRC when it is closed: the count read, or a negative code. A member
// shorter than its slot is read whole as it is, if it is as long as its
// entry says.
int readMemberHead(unzFile archive, uint8_t* buffer, int32_t size) {
    const int read = unzReadCurrentFile(archive, buffer, static_cast<unsigned>(size));
    if (read < 0) return read;
    if (read == size) {
        const int32_t rest = discardRest(archive, static_cast<uint32_t>(read));
        if (rest < 0) return rest;
    }
    // The data has ended; it must end where its entry says it does.
    if (unzeof(archive) != 1) return kMemberEndsEarly;
    return read;
}

// minizip's third comparison mode: names equal up to the case of ASCII
// letters, on every platform (its default is case-sensitive outside Windows).
constexpr int kIgnoreCase = 2;

} // namespace

std::string describe(const RomFaultReport& fault, const char* archivePath) {
    std::error_code ignored;
    const std::string archive =
        utf8OfPath(std::filesystem::absolute(pathOfUtf8(archivePath), ignored));
    const std::string member = fault.member != nullptr ? fault.member : "";
    const std::string in = "'" + member + "' in the ROM archive " + archive;
    switch (fault.fault) {
    case RomFault::Archive: {
        // minizip does not say why it refused; what the name leads to tells.
        const char* why = "it cannot be read";
        switch (platform::pathKind(archivePath)) {
        case platform::PathKind::Missing: why = "there is no such file"; break;
        case platform::PathKind::Directory:
        case platform::PathKind::Pipe: why = "it is not a regular file"; break;
        case platform::PathKind::Device: why = "a device, not a file"; break;
        case platform::PathKind::InUse: why = "in use by another program"; break;
        case platform::PathKind::File: why = "it is not a zip archive"; break;
        case platform::PathKind::Unknown: break;
        }
        return "cannot read the ROM archive " + archive + ": " + why;
    }
    case RomFault::MissingMember: return "the ROM archive " + archive + " has no '" + member + "'";
    case RomFault::UnopenableMember: return "cannot open " + in;
    case RomFault::DamagedMember:
        return "cannot read " + in + ": damaged (error " + std::to_string(fault.code) + ")";
    case RomFault::UnknownType:
        return "no board for ROM set type " + std::to_string(fault.code) + " (archive " + archive +
               ")";
    case RomFault::None: break;
    }
    return "the ROM set in " + archive + " was not loaded";
}

bool unzipMember(const char* archivePath, const char* member, uint8_t* buffer, int32_t size,
                 RomFaultReport& fault, int32_t* length) {
    writeLog("load file '%s' from zip!\n", member);
    unzFile archive = openArchiveFile(archivePath);
    if (archive == nullptr) {
        writeLog("Cannot open file '%s' !\n", archivePath);
        fault = {RomFault::Archive, member, 0};
        return false;
    }

    writeLog("unzLocateFile\n");
    if (unzLocateFile(archive, member, kIgnoreCase) != UNZ_OK) {
        writeLog("Can not find '%s' inside the zipfile !\n", member);
        fault = {RomFault::MissingMember, member, 0};
        unzCloseCurrentFile(archive);
        unzClose(archive);
        return false;
    }

    writeLog("unzOpenCurrentFile\n");
    if (unzOpenCurrentFile(archive) != UNZ_OK) {
        writeLog("Can not open '%s' inside the zipfile !\n", member);
        fault = {RomFault::UnopenableMember, member, 0};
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
        fault = {RomFault::DamagedMember, member, read};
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
        fault = {RomFault::DamagedMember, member, closed};
        return false;
    }
    writeLog("End_UnzipFile=true\n");
    if (length != nullptr) *length = read;
    return true;
}

RomSetRead readSet(const char* archivePath, int32_t type) {
    RomSetRead read;
    // Fresh, zeroed images for every load: a member shorter than its slot
    // leaves zeros behind it, never the previous set's bytes.
    auto images = std::make_unique<RomImages>();
    const auto readSlot = [&](const RomSlot& slot) {
        int32_t length = 0;
        if (!unzipMember(archivePath, slot.member, images->bytes.data() + slot.offset, slot.size,
                         read.fault, &length))
            return false;
        if (length < slot.size) read.shortMembers.push_back({slot.member, length, slot.size});
        return true;
    };
    for (const RomSlot& slot : kCommonSlots) {
        if (!readSlot(slot)) {
            writeLog("cannot load common Files\n");
            return read;
        }
    }
    writeLog("Files common loaded\n");
    read.commonFilesRead = true;

    if (type != kPacmanSet) {
        read.fault = {RomFault::UnknownType, nullptr, type};
        return read;
    }
    for (const RomSlot& slot : kPacmanSlots)
        if (!readSlot(slot)) return read;
    read.images = std::move(images);
    return read;
}

MemberRead readMemberQuietly(const char* archivePath, const char* member, uint8_t* buffer,
                             int32_t size, uint32_t& length) {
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

} // namespace romset
