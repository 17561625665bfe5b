// A ROM archive of any bytes with the board's optional ninth member, the
// sound PROM "82s126.1m", loaded the way start-up loads it. When the set
// loads, the waveforms the board plays must be the member's true bytes if it
// has exactly 256 of them and they are what its entry says (worked out apart
// from the loader), and the built-in ones otherwise; and the set's checksum
// must cover the eight true images, then the sound PROM when it is played.

#include <string>
#include <vector>

#include "app/save_state.h"
#include "machine/waveforms.h"
#include "testing/fuzz_checks.h"
#include "testing/rom_host.h"
#include "testing/zip_truth.h"

namespace fuzzcheck {

std::string soundProm(const uint8_t* data, size_t size) {
    TestGameEngine& engine = romHost().engine();
    if (std::string fault = writeArchive(data, size); !fault.empty()) return fault;
    if (!engine.loadGameROM(GameEngine::kPacmanSet)) return {};
    engine.loadSoundProm();

    const std::optional<romset::RomImages> images = ziptruth::trueImages("PUCKMAN.PAC");
    if (!images) return "a set loaded although a member's bytes are not what its entry says";
    const std::optional<std::vector<uint8_t>> member =
        ziptruth::trueMemberBytes("PUCKMAN.PAC", romset::kSoundPromMember);
    const bool used =
        member.has_value() && member->size() == static_cast<size_t>(romset::kSoundPromSize);

    const std::array<uint8_t, Wsg::kPromSize>& played = engine.machine()->wsg.prom;
    if (used ? !std::equal(played.begin(), played.end(), member->begin())
             : played != builtInWaveforms)
        return used ? "a whole sound PROM is not what the board plays"
                    : "the board plays waveforms of a sound PROM it should have left out";

    uint32_t checksum = savestate::romSetChecksum(images->bytes.data(), images->bytes.size());
    if (used) checksum = savestate::romSetChecksum(member->data(), member->size(), checksum);
    if (engine.getRomSetChecksum() != checksum)
        return "the set's checksum does not cover its images and the sound PROM it plays";
    return {};
}

} // namespace fuzzcheck
