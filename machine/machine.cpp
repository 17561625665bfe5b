/*
 * Supplies default bus operations that a derived board inherits wherever it overrides nothing.
 */
#include "machine/machine.h"

Machine::~Machine() = default;

uint8_t Machine::readByte(uint32_t) {
    return 0xFF;
}

void Machine::writeByte(uint32_t, uint8_t) {}

uint8_t Machine::readPort(int32_t) {
    return 0xFF;
}

void Machine::writePort(int32_t, uint8_t) {}

// PacmanMachine does not override this, so RETI has no effect there.
void Machine::notifyReti() {}
