#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One member of a ROM archive: its name inside the zip and its bytes.
struct PacMember {
    std::string name;
    std::vector<uint8_t> data;
};

// Writes a zip archive holding the members in the given order, deflated,
// with zeroed time stamps so that the same members always give the same
// bytes. Returns false (and leaves no half-written promise of success) when
// the archive cannot be created or a member cannot be written.
bool writePacArchive(const std::string& path, const std::vector<PacMember>& members);
