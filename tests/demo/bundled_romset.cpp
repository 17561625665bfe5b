/*
 * Finds the bundled game's files in the build directory, parses its symbol table, and unpacks its
 * archive into memory to fill the board's ROMs. loadBundledGame() ties the archive steps together,
 * while the symbol table is read separately by the caller.
 */
#include "bundled_romset.h"

#include <minizip/unzip.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

std::string bundledArchivePath() {
    return KUV_DEMO_BINARY_DIR "/PUCKMAN.PAC";
}

// pasmo writes one "NAME EQU 0ABCDH" line per symbol.
bool readGameSymbols(std::map<std::string, uint32_t>& symbols) {
    // A file that does not open yields no lines, so an empty map stays empty and the result is
    // false. Entries already in the map are kept, so the caller clears it first.
    std::ifstream in(KUV_DEMO_BINARY_DIR "/romset/game.sym");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, equ, value;
        if (!(fields >> name >> equ >> value) || equ != "EQU" || value.back() != 'H') return false;
        char* end = nullptr;
        const unsigned long number = std::strtoul(value.c_str(), &end, 16);
        // Parsing must stop exactly at the final H: 04C00H gives 0x4C00, while 12G4H stops at the
        // G and is refused.
        if (end != value.c_str() + value.size() - 1) return false;
        symbols[name] = static_cast<uint32_t>(number);
    }
    return !symbols.empty();
}

bool readArchive(const std::string& path, std::map<std::string, std::vector<uint8_t>>& members) {
    unzFile zip = unzOpen(path.c_str());
    if (zip == nullptr) return false;
    bool ok = unzGoToFirstFile(zip) == UNZ_OK;
    while (ok) {
        char name[256];
        unz_file_info info{};
        ok = unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) ==
                 UNZ_OK &&
             unzOpenCurrentFile(zip) == UNZ_OK;
        if (!ok) break;
        std::vector<uint8_t> data(info.uncompressed_size);
        // An empty member skips the read and counts as complete, with 0 bytes wanted and 0 read.
        const int read =
            data.empty() ? 0
                         : unzReadCurrentFile(zip, data.data(), static_cast<unsigned>(data.size()));
        unzCloseCurrentFile(zip);
        // A short read or a negative error code differs from the size and makes the whole archive
        // fail.
        ok = read == static_cast<int>(data.size());
        members[name] = std::move(data);
        if (!ok || unzGoToNextFile(zip) != UNZ_OK) break;
    }
    unzClose(zip);
    return ok;
}

bool loadBundledGame(PacmanMachine& machine) {
    std::map<std::string, std::vector<uint8_t>> members;
    if (!readArchive(bundledArchivePath(), members)) return false;
    auto sized = [&](const char* name, size_t size) {
        const auto found = members.find(name);
        return found != members.end() && found->second.size() == size;
    };
    // The loaders receive bare pointers without lengths, so each size is checked beforehand. Every
    // check comes before the first load, so a failure leaves the board as it was.
    if (!sized("82s126.4a", 256) || !sized("82s123.7f", 32) || !sized("pacman.5e", 4096) ||
        !sized("pacman.5f", 4096)) {
        return false;
    }
    std::vector<uint8_t> program;
    for (const char* name : {"namcopac.6e", "namcopac.6f", "namcopac.6h", "namcopac.6j"}) {
        if (!sized(name, 4096)) return false;
        // The order of the names sets the layout: four 4096-byte parts make one block of 16384
        // bytes.
        program.insert(program.end(), members[name].begin(), members[name].end());
    }
    machine.loadProgramROM(program.data());
    machine.loadGraphicsROM(members["pacman.5e"].data(), members["pacman.5f"].data());
    machine.loadColorPROM(members["82s123.7f"].data(), members["82s126.4a"].data());
    machine.reset();
    return true;
}
