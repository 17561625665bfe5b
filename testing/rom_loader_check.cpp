// A ROM archive of any bytes, loaded the way the process loads it. The
// archive is untrusted input: whatever it holds, loading must end in a clean
// failure that leaves the board as it was, or in a new board that runs; and
// a set that loads must hold its members' true bytes, each checked against
// its entry's size and CRC apart from the loader, so a damaged member that
// loads is a finding.

#include <string>

#include "testing/fuzz_checks.h"
#include "testing/rom_host.h"
#include "testing/zip_truth.h"

namespace fuzzcheck {

std::string romLoader(const uint8_t* data, size_t size) {
    TestGameEngine& engine = romHost().engine();
    if (std::string fault = writeArchive(data, size); !fault.empty()) return fault;

    // The reading alone first, for the images it hands over.
    const romset::RomSetRead read = romset::readSet("PUCKMAN.PAC", GameEngine::kPacmanSet);
    if (read.images != nullptr) {
        if (std::string fault = ziptruth::compareImages("PUCKMAN.PAC", *read.images);
            !fault.empty())
            return fault;
    }

    const PacmanMachine* before = engine.machine();
    const int32_t typeBefore = engine.getGameType();
    const bool loaded = engine.loadGameROM(GameEngine::kPacmanSet);
    if (loaded != (read.images != nullptr)) return "two loads of one archive disagree";
    if (!loaded) {
        if (engine.machine() != before || engine.getGameType() != typeBefore)
            return "a failed load changed the loaded board";
        return {};
    }
    // The new board is built while the old one still exists, so a new
    // board never has the old one's address.
    if (engine.machine() == nullptr || engine.machine() == before ||
        engine.getGameType() != GameEngine::kPacmanSet)
        return "a load that succeeded installed no new board";
    if (engine.getRomSetChecksum() !=
        savestate::romSetChecksum(read.images->bytes.data(), read.images->bytes.size()))
        return "the set's checksum is not that of its images";
    // A set that loads is hostile input too: run it for a drawn frame.
    romHost().tick();
    romHost().tick();
    return {};
}

} // namespace fuzzcheck
