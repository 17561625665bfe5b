// Execution loop, interrupts, reset and the saved CPU state.

#include "z80/z80.h"

Z80::Z80(Machine& machine) : machine(machine) {
    Z80::reset();
}

Z80::~Z80() = default;

void Z80::reset() {
    B = C = D = E = H = L = A = F = 0;
    altB = altC = altD = altE = altH = altL = altA = altF = 0;
    IX = IY = PC = 0;
    SP = 0xF000;
    I = R = 0;
    interruptState = 0;
    cycles = 0;
}

void Z80::writeWord(uint32_t address, uint32_t value) {
    machine.writeByte(address & 0xFFFF, static_cast<uint8_t>(value));
    machine.writeByte((address + 1) & 0xFFFF, static_cast<uint8_t>(value >> 8));
}

uint32_t Z80::run(uint32_t budget) {
    // Slices of at most 2^31 keep "spent" well clear of wrapping even with
    // the last instruction's overrun.
    constexpr uint32_t kSlice = 0x80000000U;
    while (budget > kSlice) {
        const uint32_t spent = kSlice + runSlice(kSlice);
        if (spent >= budget) return spent - budget;
        budget -= spent;
    }
    return runSlice(budget);
}

void Z80::step() {
    // The refresh counter keeps 7 bits and counts whole instructions.
    R = static_cast<uint8_t>((R + 1) & 0x7F);
    if (interruptState & kHalted)
        cycles += mainOps[0x00].tstates;
    else
        execute();
}

void Z80::interrupt(uint8_t vector) {
    if ((interruptState & kIff1) == 0) return;
    interruptState &= ~(kHalted | kIff1 | kIff2);
    switch (interruptState & kModeMask) {
    case 0:
        // The device's byte executes as an opcode (normally an RST); its own
        // cost is not charged, acceptance is.
        mainOps[vector].handler(*this);
        cycles += 11;
        break;
    case 1:
        pushAndJump(0x0038);
        cycles += 11;
        break;
    default: {
        // The vector table entry is read before anything is pushed.
        const uint16_t target = readWord((uint32_t{I} << 8) | (vector & 0xFEU));
        pushAndJump(target);
        cycles += 19;
        break;
    }
    }
}

namespace {

void put16(uint8_t* out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value >> 8);
    out[1] = static_cast<uint8_t>(value);
}
void put32(uint8_t* out, uint32_t value) {
    put16(out, value >> 16);
    put16(out + 2, value);
}
uint32_t get16(const uint8_t* in) {
    return uint32_t{in[0]} << 8 | in[1];
}
uint32_t get32(const uint8_t* in) {
    return get16(in) << 16 | get16(in + 2);
}

} // namespace

// Layout: A A' B B' C C' D D' E E' H H' L L' F F', I, R, then IX IY PC SP as
// 16-bit values and interruptState, cycles as 32-bit values, all big-endian.
int32_t Z80::saveState(uint8_t* buffer) const {
    const uint8_t pairs[16] = {A, altA, B, altB, C, altC, D, altD,
                               E, altE, H, altH, L, altL, F, altF};
    for (int32_t i = 0; i < 16; ++i)
        buffer[i] = pairs[i];
    buffer[16] = I;
    buffer[17] = R;
    put16(buffer + 18, IX);
    put16(buffer + 20, IY);
    put16(buffer + 22, PC);
    put16(buffer + 24, SP);
    put32(buffer + 26, interruptState);
    put32(buffer + 30, cycles);
    return kStateSize;
}

int32_t Z80::loadState(const uint8_t* buffer) {
    uint8_t* const pairs[16] = {&A, &altA, &B, &altB, &C, &altC, &D, &altD,
                                &E, &altE, &H, &altH, &L, &altL, &F, &altF};
    for (int32_t i = 0; i < 16; ++i)
        *pairs[i] = buffer[i];
    I = buffer[16];
    R = buffer[17];
    IX = get16(buffer + 18);
    IY = get16(buffer + 20);
    PC = get16(buffer + 22);
    SP = get16(buffer + 24);
    // A state this CPU cannot reach is brought back to one it can: bits
    // without a meaning are dropped, and mode 3 (no such mode) becomes mode 0,
    // the mode after reset.
    interruptState = get32(buffer + 26) & kStateMask;
    if ((interruptState & kModeMask) == 3) interruptState &= ~kModeMask;
    cycles = get32(buffer + 30);
    return kStateSize;
}
