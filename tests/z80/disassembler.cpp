/*
 * Turns the bytes at an address into the text of one Z80 instruction. The opcode is split into bit
 * fields, x (bits 7-6), y (5-3) and z (2-0), with p the upper two bits of y and q its lowest, and
 * these choose a branch or index a table of names. The entry function reads five bytes and sends
 * them by prefix to the shift and bit decoder, the ED decoder or the main decoder. Instructions
 * behind DD and FD share the main decoder, where an Index value supplies the names that replace HL
 * and its halves. No state is kept between calls.
 */
#include "disassembler.h"

#include <cstdio>
#include <string>

namespace {

// Operand names by opcode field, as the data sheet's encoding has them.
constexpr const char* kReg[8] = {"B", "C", "D", "E", "H", "L", "(HL)", "A"};
constexpr const char* kPair[4] = {"BC", "DE", "HL", "SP"};
// PUSH and POP use this table: there, pair 3 is AF rather than SP.
constexpr const char* kPair2[4] = {"BC", "DE", "HL", "AF"};
constexpr const char* kCondition[8] = {"NZ", "Z", "NC", "C", "PO", "PE", "P", "M"};
// Spaces and commas are part of the names, so an operand can be appended directly.
constexpr const char* kAlu[8] = {"ADD A,", "ADC A,", "SUB ", "SBC A,",
                                 "AND ",   "XOR ",   "OR ",  "CP "};
constexpr const char* kShift[8] = {"RLC", "RRC", "RL", "RR", "SLA", "SRA", "SLL", "SRL"};
constexpr const char* kRotateA[8] = {"RLCA", "RRCA", "RLA", "RRA", "DAA", "CPL", "SCF", "CCF"};
// Rows are y - 4 and columns z: ED B0 has y = 6 and z = 0, which gives LDIR.
constexpr const char* kBlock[4][4] = {{"LDI", "CPI", "INI", "OUTI"},
                                      {"LDD", "CPD", "IND", "OUTD"},
                                      {"LDIR", "CPIR", "INIR", "OTIR"},
                                      {"LDDR", "CPDR", "INDR", "OTDR"}};
constexpr uint32_t kInterruptMode[8] = {0, 0, 1, 2, 0, 0, 1, 2};

std::string hex8(uint32_t v) {
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", v & 0xFF);
    return text;
}
std::string hex16(uint32_t v) {
    char text[8];
    // The mask keeps the text to four digits, 6 of the 8 bytes with the h and the terminator, and
    // wraps a jump target that leaves the 64 KiB range.
    std::snprintf(text, sizeof text, "%04Xh", v & 0xFFFF);
    return text;
}

// Where IX or IY stands for HL: the names of H, L, (HL) and HL change.
struct Index {
    std::string pair; // "HL", "IX" or "IY"
    uint8_t displacement = 0;

    bool indexed() const { return pair != "HL"; }
    std::string memory() const {
        if (!indexed()) return "(HL)";
        // The byte is signed: FEh is -2 and prints as (IX-02h), 80h prints as (IX-80h).
        const auto d = static_cast<int8_t>(displacement);
        const uint32_t magnitude = d < 0 ? 0U - static_cast<uint32_t>(d) : uint32_t(d);
        return "(" + pair + (d < 0 ? "-" : "+") + hex8(magnitude) + ")";
    }
    // Register field r; with `plainHL` (the instruction also names a memory
    // operand) H and L stay themselves.
    std::string reg(uint32_t r, bool plainHL = false) const {
        if (r == 6) return memory();
        if (indexed() && !plainHL && (r == 4 || r == 5)) return pair + (r == 4 ? "H" : "L");
        return kReg[r];
    }
    std::string rp(uint32_t p) const { return p == 2 ? pair : kPair[p]; }
    std::string rp2(uint32_t p) const { return p == 2 ? pair : kPair2[p]; }
};

std::string shiftOrBit(uint8_t op, const std::string& operand) {
    const uint32_t x = op >> 6, y = (op >> 3) & 7;
    // With x = 0 the y field picks the shift; otherwise it is the bit number, so 46h is BIT 0 and
    // C6h is SET 0.
    if (x == 0) return std::string(kShift[y]) + " " + operand;
    static constexpr const char* kBitOp[4] = {"", "BIT ", "RES ", "SET "};
    return kBitOp[x] + std::to_string(y) + "," + operand;
}

// `word` is the little-endian pair after the opcode; only the 16-bit loads with z = 3 use it.
std::string edInstruction(uint8_t op, uint16_t word) {
    const uint32_t x = op >> 6, y = (op >> 3) & 7, z = op & 7, p = y >> 1, q = y & 1;
    if (x == 2 && z <= 3 && y >= 4) return kBlock[y - 4][z];
    if (x != 1) return "";
    switch (z) {
    case 0: return y == 6 ? "IN (C)" : std::string("IN ") + kReg[y] + ",(C)";
    case 1: return y == 6 ? "OUT (C),0" : std::string("OUT (C),") + kReg[y];
    case 2: return std::string(q == 0 ? "SBC HL," : "ADC HL,") + kPair[p];
    case 3:
        return q == 0 ? "LD (" + hex16(word) + ")," + kPair[p]
                      : std::string("LD ") + kPair[p] + ",(" + hex16(word) + ")";
    case 4: return "NEG";
    case 5: return y == 1 ? "RETI" : "RETN";
    case 6: return "IM " + std::to_string(kInterruptMode[y]);
    default: {
        static constexpr const char* kSpecial[8] = {"LD I,A", "LD R,A", "LD A,I", "LD A,R",
                                                    "RRD",    "RLD",    "",       ""};
        return kSpecial[y];
    }
    }
}

// One unprefixed opcode, or its indexed form; `rest` are the bytes after the
// opcode (after the displacement for an (IX+d) operand).
std::string mainInstruction(uint8_t op, const uint8_t* rest, uint16_t next, const Index& ix) {
    // For example 19h is 00 011 001: x = 0, y = 3, z = 1, so p = 1 and q = 1, which reads ADD
    // HL,DE.
    const uint32_t x = op >> 6, y = (op >> 3) & 7, z = op & 7, p = y >> 1, q = y & 1;
    const uint32_t n = rest[0];
    const uint32_t nn = rest[0] | rest[1] << 8;
    // The displacement is signed and counts from `next`: 18 FE at 1000h has next = 1002h and shows
    // 1000h.
    const auto relative = [&] { return hex16(next + static_cast<int8_t>(rest[0])); };
    if (x == 1) {
        // 76h sits where LD (HL),(HL) would fall, so it must be taken out before the general LD.
        if (op == 0x76) return "HALT";
        // Beside a memory operand H and L keep their names: DD 66 05 is LD H,(IX+05h), while DD 65
        // is LD IXH,IXL.
        const bool memory = y == 6 || z == 6;
        return "LD " + ix.reg(y, memory) + "," + ix.reg(z, memory);
    }
    if (x == 2) return kAlu[y] + ix.reg(z);
    if (x == 0) {
        switch (z) {
        case 0:
            if (y == 0) return "NOP";
            if (y == 1) return "EX AF,AF'";
            if (y == 2) return "DJNZ " + relative();
            if (y == 3) return "JR " + relative();
            return std::string("JR ") + kCondition[y - 4] + "," + relative();
        case 1:
            return q == 0 ? "LD " + ix.rp(p) + "," + hex16(nn) : "ADD " + ix.pair + "," + ix.rp(p);
        case 2: {
            static constexpr const char* kPointer[2] = {"(BC)", "(DE)"};
            if (p == 2)
                return q == 0 ? "LD (" + hex16(nn) + ")," + ix.pair
                              : "LD " + ix.pair + ",(" + hex16(nn) + ")";
            // p = 2 has returned above and p = 3 takes the other arm, so kPointer is indexed with
            // 0 or 1.
            const std::string target = p == 3 ? "(" + hex16(nn) + ")" : kPointer[p];
            return q == 0 ? "LD " + target + ",A" : "LD A," + target;
        }
        case 3: return std::string(q == 0 ? "INC " : "DEC ") + ix.rp(p);
        case 4: return "INC " + ix.reg(y);
        case 5: return "DEC " + ix.reg(y);
        case 6: return "LD " + ix.reg(y) + "," + hex8(n);
        default: return kRotateA[y];
        }
    }
    switch (z) {
    case 0: return std::string("RET ") + kCondition[y];
    case 1: {
        if (q == 0) return "POP " + ix.rp2(p);
        if (p == 2) return "JP (" + ix.pair + ")";
        if (p == 3) return "LD SP," + ix.pair;
        return p == 0 ? "RET" : "EXX";
    }
    case 2: return std::string("JP ") + kCondition[y] + "," + hex16(nn);
    case 3:
        switch (y) {
        case 0: return "JP " + hex16(nn);
        case 2: return "OUT (" + hex8(n) + "),A";
        case 3: return "IN A,(" + hex8(n) + ")";
        case 4: return "EX (SP)," + ix.pair;
        case 5: return "EX DE,HL";
        case 6: return "DI";
        case 7: return "EI";
        default: return ""; // the CB prefix, handled by the caller
        }
    case 4: return std::string("CALL ") + kCondition[y] + "," + hex16(nn);
    // DD, ED and FD have the same z and q as CALL nn, but disassemble() diverts them before they
    // get here.
    case 5: return q == 0 ? "PUSH " + ix.rp2(p) : "CALL " + hex16(nn);
    case 6: return kAlu[y] + hex8(n);
    default: return "RST " + hex8(y * 8);
    }
}

} // namespace

bool hasIndexedForm(uint8_t op) {
    const uint32_t x = op >> 6, y = (op >> 3) & 7, z = op & 7, p = y >> 1, q = y & 1;
    const bool yHL = y >= 4 && y <= 6, zHL = z >= 4 && z <= 6;
    if (x == 1) return op != 0x76 && (yHL || zHL);
    if (x == 2) return zHL;
    if (x == 0) {
        // ADD HL,rr (q = 1) names HL whatever the pair is; LD rr,nn does so only for pair 2.
        if (z == 1) return q == 1 || p == 2;
        if (z == 2 || z == 3) return p == 2;
        if (z >= 4 && z <= 6) return yHL;
        return false;
    }
    return op == 0xCB || op == 0xE1 || op == 0xE3 || op == 0xE5 || op == 0xE9 || op == 0xF9;
}

std::string disassemble(uint16_t pc, const std::function<uint8_t(uint16_t)>& read) {
    // The longest instruction: DD ED 43 nn nn.
    uint8_t bytes[5];
    // All five bytes are read however short the instruction is, so `read` must accept pc to pc +
    // 4, wrapping from FFFFh to 0.
    for (uint32_t i = 0; i < 5; ++i)
        bytes[i] = read(static_cast<uint16_t>(pc + i));
    const uint8_t first = bytes[0];
    if (first == 0xCB) return shiftOrBit(bytes[1], kReg[bytes[1] & 7]);
    if (first == 0xED)
        return edInstruction(bytes[1], static_cast<uint16_t>(bytes[2] | bytes[3] << 8));
    // JR and DJNZ count from the byte after their displacement.
    if (first != 0xDD && first != 0xFD)
        return mainInstruction(first, &bytes[1], static_cast<uint16_t>(pc + 2), {"HL"});

    Index ix{first == 0xDD ? "IX" : "IY"};
    const uint8_t op = bytes[1];
    if (op == 0xCB) {
        // DD CB d op: the displacement comes before the opcode; the writing
        // forms with a register field other than 6 also load that register.
        ix.displacement = bytes[2];
        const uint8_t bitOp = bytes[3];
        std::string text = shiftOrBit(bitOp, ix.memory());
        // DD CB 05 00 reads RLC (IX+05h),B. BIT (x = 1) writes nothing back, so it names no
        // register.
        if ((bitOp & 7) != 6 && (bitOp >> 6) != 1) text += std::string(",") + kReg[bitOp & 7];
        return text;
    }
    // The DD or FD has no effect on the text here; it only moves the operand bytes one place
    // further on.
    if (op == 0xED) return edInstruction(bytes[2], static_cast<uint16_t>(bytes[3] | bytes[4] << 8));
    if (op == 0xDD || op == 0xFD) return "";
    const bool plain = !hasIndexedForm(op);
    // Going back to HL makes DD 44 read LD B,IXH but DD 47 plain LD B,A.
    if (plain) ix = {"HL"};
    // The displacement of an (IX+d) operand follows the opcode.
    const uint32_t x = op >> 6, y = (op >> 3) & 7, z = op & 7;
    // These are the opcodes with an (HL) operand. JP (HL) is not among them: its indexed form has
    // no displacement.
    const bool memory = !plain && ((x == 1 && (y == 6 || z == 6)) || (x == 2 && z == 6) ||
                                   (x == 0 && y == 6 && z >= 4 && z <= 6));
    // In DD 36 05 2A the displacement is 05 and the immediate starts at bytes[3], giving LD
    // (IX+05h),2Ah.
    if (memory) ix.displacement = bytes[2];
    return mainInstruction(op, &bytes[memory ? 3 : 2], static_cast<uint16_t>(pc + 3), ix);
}
