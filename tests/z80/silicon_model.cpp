#include "silicon_model.h"

#include <bit>

#include "disassembler.h"

namespace {

constexpr uint32_t kS = 0x80, kZ = 0x40, kBits53 = 0x28, kH = 0x10, kPV = 0x04, kN = 0x02,
                   kC = 0x01;

// The instruction a case runs, as this core decodes it.
struct Instruction {
    enum class Space : uint8_t { Main, CB, ED, Indexed, IndexedBit } space = Space::Main;
    uint8_t op = 0;
    // DD or FD before an opcode without an indexed form: the opcode runs
    // as if unprefixed.
    bool prefixIgnored = false;
    uint16_t indexedAddress = 0; // DD CB d op: the index register plus d

    uint32_t x() const { return op >> 6; }
    uint32_t y() const { return (op >> 3) & 7; }
    uint32_t z() const { return op & 7; }
    bool is(Space s, uint8_t o) const { return space == s && op == o; }
};
using Space = Instruction::Space;

Instruction decode(const CpuRecord& initial) {
    const uint32_t pc = initial[Field::PC];
    const auto at = [&](uint32_t offset) { return initial.memory((pc + offset) & 0xFFFF); };
    Instruction in;
    const uint8_t first = at(0);
    if (first == 0xCB || first == 0xED) {
        in.space = first == 0xCB ? Space::CB : Space::ED;
        in.op = at(1);
    } else if (first == 0xDD || first == 0xFD) {
        const uint32_t index = initial[first == 0xDD ? Field::IX : Field::IY];
        in.op = at(1);
        if (in.op == 0xCB) {
            in.space = Space::IndexedBit;
            in.indexedAddress = static_cast<uint16_t>(index + static_cast<int8_t>(at(2)));
            in.op = at(3);
        } else if (in.op == 0xED) {
            in.space = Space::ED;
            in.op = at(2);
            in.prefixIgnored = true;
        } else {
            in.space = hasIndexedForm(in.op) ? Space::Indexed : Space::Main;
            in.prefixIgnored = in.space == Space::Main;
        }
    } else {
        in.op = first;
    }
    return in;
}

uint32_t signZeroParity(uint32_t v) {
    v &= 0xFF;
    return (v & kS) | (v == 0 ? kZ : 0) | (std::popcount(v) % 2 == 0 ? kPV : 0);
}

bool conditionHolds(uint32_t cc, uint32_t f) {
    constexpr uint32_t kFlag[8] = {kZ, kZ, kC, kC, kPV, kPV, kS, kS};
    const bool set = (f & kFlag[cc]) != 0;
    return (cc & 1) != 0 ? set : !set;
}

bool edHasInstruction(const Instruction& in) {
    if (in.x() == 1) return in.op != 0x77 && in.op != 0x7F;
    return in.x() == 2 && in.z() <= 3 && in.y() >= 4;
}
bool isBlockIo(const Instruction& in) {
    return in.space == Space::ED && in.x() == 2 && in.y() >= 4 && (in.z() == 2 || in.z() == 3);
}

// How an instruction treats flag bits 5 and 3.
enum class FlagEffect : uint8_t { Kept, Built, Loaded };
FlagEffect flagEffect(const Instruction& in) {
    const uint32_t x = in.x(), y = in.y(), z = in.z();
    switch (in.space) {
    case Space::Main:
    case Space::Indexed:
        if (in.op == 0x08 || in.op == 0xF1) return FlagEffect::Loaded;      // EX AF,AF', POP AF
        if (x == 2 || (x == 3 && z == 6)) return FlagEffect::Built;         // 8-bit ALU
        if (x == 0 && (z == 4 || z == 5)) return FlagEffect::Built;         // INC, DEC
        if (x == 0 && z == 1 && (y & 1) == 1) return FlagEffect::Built;     // ADD HL,rr
        if (x == 0 && z == 7 && y >= 4 && y != 5) return FlagEffect::Built; // DAA SCF CCF
        return FlagEffect::Kept; // RLCA RRCA RLA RRA CPL change some flags only
    case Space::CB:
    case Space::IndexedBit: return x <= 1 ? FlagEffect::Built : FlagEffect::Kept;
    case Space::ED:
        if (x == 1)
            return z == 0 || z == 2 || z == 4 || in.op == 0x57 || in.op == 0x5F || in.op == 0x67 ||
                           in.op == 0x6F
                       ? FlagEffect::Built
                       : FlagEffect::Kept;
        if (edHasInstruction(in)) return z == 0 ? FlagEffect::Kept : FlagEffect::Built;
        return FlagEffect::Kept;
    }
    return FlagEffect::Kept;
}

// The core's cost of the instruction, from the chip's where they agree.
uint32_t designTstates(const Instruction& in, const CpuRecord& initial, uint32_t silicon) {
    const uint32_t x = in.x(), y = in.y(), z = in.z();
    // A DD or FD prefix before an opcode without an indexed form costs
    // nothing: the opcode costs what it costs alone.
    const uint32_t base = in.prefixIgnored ? silicon - 4 : silicon;
    switch (in.space) {
    case Space::IndexedBit:
        // Every DD CB and FD CB instruction costs 20, those that write
        // memory included.
        return 20;
    case Space::ED:
        // An ED pair without an instruction is a 4 T-state no-operation.
        return edHasInstruction(in) ? base : 4;
    case Space::Indexed: {
        // An instruction on IXH, IXL, IYH or IYL costs 9, LD IXH,n included.
        const bool halves = y == 4 || y == 5 || z == 4 || z == 5;
        const bool eightBit = (x == 1 && y != 6 && z != 6 && halves) ||
                              (x == 2 && (z == 4 || z == 5)) ||
                              (x == 0 && (y == 4 || y == 5) && z >= 4 && z <= 6);
        return eightBit ? 9 : base;
    }
    case Space::CB: return base;
    case Space::Main: break;
    }
    // Branches: JR e costs 13; a taken JR cc 8, a taken DJNZ 9, a taken
    // RET cc 7 and a taken CALL cc 12. Not taken, they cost the chip's.
    const uint32_t f = initial[Field::F];
    if (in.op == 0x18) return 13;
    if (x == 0 && z == 0 && y >= 4) return conditionHolds(y - 4, f) ? 8 : base;
    if (in.op == 0x10) return initial[Field::B] != 1 ? 9 : base;
    if (x == 3 && z == 0) return conditionHolds(y, f) ? 7 : base;
    if (x == 3 && z == 4) return conditionHolds(y, f) ? 12 : base;
    return base;
}

// The byte a CB or DD CB instruction works on, before it runs.
uint8_t bitOperand(const Instruction& in, const CpuRecord& initial) {
    if (in.space == Space::IndexedBit) return initial.memory(in.indexedAddress);
    constexpr Field kRegister[8] = {Field::B, Field::C, Field::D, Field::E,
                                    Field::H, Field::L, Field::F, Field::A};
    if (in.z() == 6) return initial.memory((initial[Field::H] << 8) | initial[Field::L]);
    return static_cast<uint8_t>(initial[kRegister[in.z()]]);
}

} // namespace

Expectation designExpectation(const SiliconCase& c) {
    const CpuRecord& initial = c.initial;
    const Instruction in = decode(initial);
    Expectation e{c.final, c.ports, c.tstates, 0};
    CpuRecord& out = e.final;
    const auto apply = [&](Rule rule, Field field, uint32_t value) {
        if (out[field] != value) e.rules |= 1U << static_cast<uint32_t>(rule);
        out[field] = value;
    };
    const bool bitGroup = in.space == Space::CB || in.space == Space::IndexedBit;

    // R counts whole instructions in 7 bits: a step adds one, whatever the
    // prefixes, and bit 7 does not survive it. LD R,A loads all eight bits
    // after that count.
    const uint32_t counted = (initial[Field::R] + 1) & 0x7F;
    apply(Rule::Refresh, Field::R, in.is(Space::ED, 0x4F) ? initial[Field::A] : counted);

    // LD A,R reads the count as the core keeps it; S and Z follow that value.
    if (in.is(Space::ED, 0x5F)) {
        apply(Rule::LoadAFromR, Field::A, counted);
        apply(Rule::LoadAFromR, Field::F,
              (initial[Field::F] & kC) | (signZeroParity(counted) & (kS | kZ)) |
                  (initial[Field::IFF2] != 0 ? kPV : 0));
    }

    // BIT keeps S as it was; Z and P/V both say whether the bit is clear.
    if (bitGroup && in.x() == 1)
        apply(Rule::BitSign, Field::F, (out[Field::F] & ~kS) | (initial[Field::F] & kS));

    // SLL takes its flags from the value shifted left, before bit 0 is set.
    if (bitGroup && in.x() == 0 && in.y() == 6) {
        const uint32_t v = bitOperand(in, initial);
        apply(Rule::SllFlags, Field::F, (v >> 7) | signZeroParity(v << 1));
    }

    // INI, IND, OUTI, OUTD and their repeats take their flags from the
    // decrement of B, as DEC B sets them.
    if (isBlockIo(in)) {
        const uint32_t b = initial[Field::B];
        const uint32_t result = (b - 1) & 0xFF;
        apply(Rule::BlockIoFlags, Field::F,
              (initial[Field::F] & kC) | kN | (signZeroParity(result) & (kS | kZ)) |
                  ((b & 0x0F) == 0 ? kH : 0) | (result == 0x7F ? kPV : 0));
    }

    // RETI leaves both interrupt flip-flops as they were.
    if (in.is(Space::ED, 0x4D)) apply(Rule::RetiFlipFlops, Field::IFF1, initial[Field::IFF1]);

    // HALT sets the core's halted bit; PC stays at the byte after it.
    if (in.space == Space::Main && in.op == 0x76) apply(Rule::Halted, Field::Halted, 1);

    // Flag bits 5 and 3 come out of no operation: an instruction that builds
    // its flags leaves them 0, one that changes some flags or none keeps
    // them, and F loaded as data (POP AF, EX AF,AF') carries them in.
    switch (flagEffect(in)) {
    case FlagEffect::Built: apply(Rule::FlagBits53, Field::F, out[Field::F] & ~kBits53); break;
    case FlagEffect::Kept:
        apply(Rule::FlagBits53, Field::F,
              (out[Field::F] & ~kBits53) | (initial[Field::F] & kBits53));
        break;
    case FlagEffect::Loaded: break;
    }

    // Only the 8-bit port number (n or C) reaches the port lines; the core
    // drives nothing on the upper address lines.
    for (PortAccess& access : e.ports) {
        if (access.port > 0xFF) e.rules |= 1U << static_cast<uint32_t>(Rule::PortLines);
        access.port &= 0xFF;
    }

    const uint32_t tstates = designTstates(in, initial, c.tstates);
    if (tstates != e.tstates) e.rules |= 1U << static_cast<uint32_t>(Rule::Tstates);
    e.tstates = tstates;
    return e;
}
