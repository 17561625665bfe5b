#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/rom_set.h"

// The true bytes of an archive's members, worked out apart from the loader:
// minizip finds the member (by the same name rule) and hands over its raw
// stored or deflated data, which is inflated here with zlib's own inflate.
// A member is the first bytes of its data, as many as its entry declares:
// they are true when the data gives that many and they have the CRC-32 the
// entry stores. The fuzz targets hold the loader's images against them, so
// a damaged member that loads is a finding.
namespace ziptruth {

// None when the member is missing, stored in another way, longer than any
// member the loader takes (1 MiB), or its bytes are not what its entry says.
std::optional<std::vector<uint8_t>> trueMemberBytes(const char* archivePath, const char* member);

// The images a set must load as: each slot holds the first bytes of its
// member's true bytes and zeros after them. None when a member has no true
// bytes, so the set must not load at all.
std::optional<romset::RomImages> trueImages(const char* archivePath);

// An empty text when the images are the archive's true ones, else which
// member differs and how.
std::string compareImages(const char* archivePath, const romset::RomImages& images);

} // namespace ziptruth
