#pragma once

// A Z80 disassembler for test reports: Zilog mnemonics, numbers in hex with
// an h suffix, relative jumps shown with their target address.

#include <cstdint>
#include <functional>
#include <string>

// The instruction at address `pc`, its bytes read through `read`. An ED pair
// without an instruction, and a doubled prefix, give an empty string; a DD or
// FD prefix before an opcode without an indexed form is shown as that opcode
// alone, which is what it executes.
std::string disassemble(uint16_t pc, const std::function<uint8_t(uint16_t)>& read);

// The opcodes that DD or FD turn into an indexed form: those that name H, L,
// (HL) or HL (but not EX DE,HL or HALT), and CB. After DD or FD any other
// opcode executes as it does alone.
bool hasIndexedForm(uint8_t op);
