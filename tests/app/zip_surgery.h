#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Damage done to one member of a zip archive held in memory, to build the
// broken archives the loader must survive. Both the local header and the
// central directory entry are changed, so the archive still opens and the
// member is still found: the damage only shows when the member is read.
namespace zipsurgery {

// Flips the stored CRC-32: the data inflates cleanly but fails its check.
bool corruptCrc(std::vector<uint8_t>& zip, const std::string& member);

// Declares only the first half of the compressed data: the inflater runs out
// of input before the stream ends.
bool truncateCompressed(std::vector<uint8_t>& zip, const std::string& member);

// Overwrites the middle of the compressed data with garbage.
bool scrambleData(std::vector<uint8_t>& zip, const std::string& member);

// Declares another uncompressed size than the data holds.
bool declareSize(std::vector<uint8_t>& zip, const std::string& member, uint32_t size);

// Stores another CRC-32 for the member.
bool setCrc(std::vector<uint8_t>& zip, const std::string& member, uint32_t crc);

} // namespace zipsurgery
