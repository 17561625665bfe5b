// The portable run loop: one decode-table lookup and one indirect call per
// opcode, the same path step() and interrupt mode 0 take.

#include "z80/z80.h"

// Counting the T-states spent since entry, rather than comparing against
// cycles + budget, keeps the budget exact when the counter wraps past 2^32
// (a loaded state may hold any count).
uint32_t Z80::runSlice(uint32_t budget) {
    const uint32_t start = cycles;
    while (cycles - start < budget) {
        if (interruptState & kHalted) {
            // A halted CPU only idles until the next interrupt: the rest of
            // the budget passes at once.
            cycles = start + budget;
            break;
        }
        execute();
    }
    return cycles - start - budget;
}
