#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The properties the fuzz targets check on one input each. A check returns
// an empty string when the input kept every promise, otherwise a description
// of the first one broken. The fuzz targets stop on a description; the
// corpus replay test runs every committed seed and regression input through
// the same checks in the ordinary and the sanitizer build.
namespace fuzzcheck {

// The ROM loader: the input is written as PUCKMAN.PAC and loaded; a set that
// loads holds its members' true bytes (checked against their entries' sizes
// and CRCs apart from the loader) and runs for a drawn frame. The first call
// moves the process into a private working directory for good.
std::string romLoader(const uint8_t* data, size_t size);

// The optional sound PROM member, in an archive loaded as start-up loads it:
// the board plays its true bytes when it is whole, else the built-in
// waveforms, and the set's checksum covers exactly what is played.
std::string soundProm(const uint8_t* data, size_t size);

// A save-state file, read, checked and loaded as F9 does it.
//
// Input: a flags byte, then the file's bytes.
std::string saveState(const uint8_t* data, size_t size);
// Flags: make the file's checksum right before it is checked (so the fuzzer
// gets past it), and take the ROM-set checksum in the header as the running
// set's (so it gets past that too).
constexpr uint8_t kSealChecksum = 1;
constexpr uint8_t kOwnRomSet = 2;
std::vector<uint8_t> saveStateInput(const std::vector<uint8_t>& file, uint8_t flags);

// A board snapshot of any bytes, loaded, run, drawn and sounded.
//
// Input: a 4-byte header (frames to run and input bits to toggle, the sound
// output rate), then the snapshot's bytes rotated so that it starts with the
// small fields at its end (ports, latch, coin count, sprites, sound, CPU)
// and continues with memory from address 0; missing bytes are zero.
std::string machineState(const uint8_t* data, size_t size);
// The input whose snapshot is the given 31423 bytes.
std::vector<uint8_t> machineStateInput(const std::vector<uint8_t>& snapshot, uint8_t frames,
                                       uint16_t sampleRate, uint8_t toggles);

// The Z80 on its own, on a bus that checks every address and port.
//
// Input: the 34-byte CPU state, a script length n and n script bytes, then
// a memory image repeated over all 64 KiB (zeros when there is none).
std::string z80Script(const uint8_t* data, size_t size);
std::vector<uint8_t> z80ScriptInput(const std::vector<uint8_t>& state,
                                    const std::vector<uint8_t>& script,
                                    const std::vector<uint8_t>& memory);
// Script operations: an operation byte (taken modulo Count), then its operands.
enum class Z80Op : uint8_t {
    Run,       // budget: 2 bytes, up to 16383 T-states
    Step,      // no operand
    Steps,     // count: 1 byte, 1-64 steps
    Interrupt, // vector: 1 byte
    SaveLoad,  // no operand: continue on a second CPU loaded from a snapshot of the first
    Load,      // 34 bytes: load them as a state, whatever they are
    RunLong,   // budget: 2 bytes, over 2^31 T-states; only while halted, else a short run
    Count
};

// The headless runner's command line: the input is its arguments, each
// ended by a zero byte.
std::string headlessOptions(const uint8_t* data, size_t size);

// kuvpac's own command line, as headlessOptions.
std::string kuvpacOptions(const uint8_t* data, size_t size);

// formatText with any format over a fixed pool of arguments.
//
// Input: the output capacity (1 byte), then the format.
std::string formatText(const uint8_t* data, size_t size);

// An input movie of any bytes, read against a ROM set.
//
// Input: a mode byte (bit 0: the file's checksum is appended, made right;
// bit 1: the running ROM set is the one the file names, else another), then
// the file's bytes.
std::string movieReader(const uint8_t* data, size_t size);
// The input for a movie file (its checksum taken off and sealed again).
std::vector<uint8_t> movieReaderInput(const std::vector<uint8_t>& file, bool ownRomSet);

} // namespace fuzzcheck
