#pragma once

// Single-step cases recorded from a real Z80: the state before one
// instruction, the state after it, the port traffic and the T-states it took.
// They come as one JSON object per line in a gzip-compressed file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The CPU state a case records, field by field, in the order a difference is
// reported. Halted is this core's own halted bit: the recordings have none
// (they start running), so it reads as 0 from a case.
enum class Field : uint8_t {
    A,
    F,
    B,
    C,
    D,
    E,
    H,
    L,
    AF2,
    BC2,
    DE2,
    HL2,
    IX,
    IY,
    SP,
    PC,
    I,
    R,
    IM,
    IFF1,
    IFF2,
    Halted
};
inline constexpr size_t kFieldCount = 22;
// The names of the case format, which also name a field in a report.
inline constexpr std::array<const char*, kFieldCount> kFieldNames = {
    "a",   "f",  "b",  "c",  "d",  "e", "h", "l",  "af_",  "bc_",  "de_",
    "hl_", "ix", "iy", "sp", "pc", "i", "r", "im", "iff1", "iff2", "halted"};

struct MemoryCell {
    uint16_t address;
    uint8_t value;
    bool operator==(const MemoryCell&) const = default;
};

struct PortAccess {
    uint32_t port; // a recording has all 16 address lines of the chip
    uint8_t value;
    bool write;
    bool operator==(const PortAccess&) const = default;
};

struct CpuRecord {
    std::array<uint32_t, kFieldCount> fields{};
    // Every memory byte the case names: before, what the instruction reads;
    // after, those bytes and every one it wrote.
    std::vector<MemoryCell> ram;

    uint32_t& operator[](Field f) { return fields[static_cast<size_t>(f)]; }
    uint32_t operator[](Field f) const { return fields[static_cast<size_t>(f)]; }
    // The byte at an address as the record holds it (0 where it names none).
    uint8_t memory(uint32_t address) const;
};

struct SiliconCase {
    std::string file; // the opcode bytes, e.g. "dd cb __ 06"
    std::string name;
    CpuRecord initial;
    CpuRecord final;
    std::vector<PortAccess> ports;
    uint32_t tstates = 0;
};

// Reads every case of a .jsonl.gz file. On a failure (no file, a damaged
// stream, a line that is not a case) returns false and says why in `error`.
bool readSiliconCases(const std::string& path, std::vector<SiliconCase>& cases, std::string& error);

// Reads one line of the format into `out`; false when it is not a case.
bool parseSiliconCase(const std::string& line, SiliconCase& out);
