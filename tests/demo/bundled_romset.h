#pragma once

#include "machine/pacman_machine.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The bundled ROM set as the build made it.
std::string bundledArchivePath();

// Every member of a ROM archive by name; false when it cannot be read.
bool readArchive(const std::string& path, std::map<std::string, std::vector<uint8_t>>& members);

// The assembler's symbol table of the bundled game (its labels and
// constants by name); false when it cannot be read.
bool readGameSymbols(std::map<std::string, uint32_t>& symbols);

// Loads the bundled set into the board the way the emulator does, and
// resets it. False when a member is missing or has the wrong size.
bool loadBundledGame(PacmanMachine& machine);
