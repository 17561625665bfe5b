#pragma once

#include <array>
#include <cstdint>

#include "machine/machine.h"

class Z80;

// One slot of a decode table: the operation that executes an opcode and the
// base cost of the whole instruction in T-states. The handler may be empty in
// the ED, DD and FD tables.
template <typename Handler> struct BasicOpcodeEntry {
    Handler handler;
    uint32_t tstates;
};

// Handlers are plain functions taking the CPU: one indirect call per opcode.
using OpcodeHandler = void (*)(Z80&);
using OpcodeEntry = BasicOpcodeEntry<OpcodeHandler>;
// DD CB d op and FD CB d op: the handler receives the effective address.
using IndexedBitHandler = void (*)(Z80&, uint16_t address);
using IndexedBitEntry = BasicOpcodeEntry<IndexedBitHandler>;

// The six decode tables, shared by every CPU and built at compile time.
extern const std::array<OpcodeEntry, 256> mainOps;
extern const std::array<OpcodeEntry, 256> cbOps;
extern const std::array<OpcodeEntry, 256> edOps;
extern const std::array<OpcodeEntry, 256> ddOps;
extern const std::array<OpcodeEntry, 256> fdOps;
extern const std::array<IndexedBitEntry, 256> xxcbOps;

// Zilog Z80 interpreter. The CPU reaches memory and ports only through its
// Machine, and counts time in T-states per instruction.
class Z80 {
  public:
    explicit Z80(Machine& machine);
    Z80(const Z80&) = delete;
    Z80& operator=(const Z80&) = delete;
    virtual ~Z80();

    virtual void reset();
    // Runs whole instructions until the budget is spent; returns the T-states
    // the last instruction ran past it.
    virtual uint32_t run(uint32_t budget);
    // One instruction (or 4 idle T-states while halted); advances R.
    virtual void step();
    // Low byte at address, high byte at address + 1 (mod 65536).
    virtual void writeWord(uint32_t address, uint32_t value);

    void interrupt(uint8_t vector);
    void setCycles(uint32_t value) { cycles = value; }
    int32_t getInterruptMode() const { return static_cast<int32_t>(interruptState & kModeMask); }

    static constexpr int32_t kStateSize = 34;
    int32_t getStateSize() const { return kStateSize; }
    int32_t saveState(uint8_t* buffer) const;
    // Accepts any 34 bytes: undefined interruptState bits are dropped and an
    // interrupt-mode field of 3 (no such mode) reads as mode 0.
    int32_t loadState(const uint8_t* buffer);

    // Flag bits of F.
    static constexpr uint8_t kFlagS = 0x80;
    static constexpr uint8_t kFlagZ = 0x40;
    static constexpr uint8_t kFlagH = 0x10;
    static constexpr uint8_t kFlagPV = 0x04;
    static constexpr uint8_t kFlagN = 0x02;
    static constexpr uint8_t kFlagC = 0x01;

    // Bits of interruptState.
    static constexpr uint32_t kModeMask = 0x03;
    static constexpr uint32_t kHalted = 0x10;
    static constexpr uint32_t kIff2 = 0x20;
    static constexpr uint32_t kIff1 = 0x40;
    static constexpr uint32_t kStateMask = kModeMask | kHalted | kIff2 | kIff1;

    // The register file, open to the board and to tests like the front panel
    // of the chip. Pairs are composed from their bytes when needed.
    uint8_t B = 0, C = 0, D = 0, E = 0, H = 0, L = 0, A = 0, F = 0;
    uint8_t altB = 0, altC = 0, altD = 0, altE = 0, altH = 0, altL = 0, altA = 0, altF = 0;
    uint32_t IX = 0;
    uint32_t IY = 0;
    uint32_t PC = 0;
    uint32_t SP = 0;
    uint8_t I = 0;
    uint8_t R = 0;
    uint32_t interruptState = 0;
    uint32_t cycles = 0;

    // Bus access, forwarded to the machine. A read inside the machine's read
    // window comes straight from the memory behind it.
    uint8_t readByte(uint32_t address) {
        const Machine::ReadWindow& window = machine.readWindow();
        const uint32_t offset = address - window.first;
        if (offset < window.size) [[likely]]
            return window.bytes[offset];
        return machine.readByte(address);
    }
    void writeByte(uint32_t address, uint8_t value) { machine.writeByte(address, value); }
    uint8_t readPort(uint8_t port) { return machine.readPort(port); }
    void writePort(uint8_t port, uint8_t value) { machine.writePort(port, value); }
    void notifyReti() { machine.notifyReti(); }

    // Shared micro-operations of the instruction groups.
    uint8_t fetchByte() {
        const uint8_t value = readByte(PC);
        PC = (PC + 1) & 0xFFFF;
        return value;
    }
    uint16_t readWord(uint32_t address) {
        const uint8_t low = readByte(address);
        const uint8_t high = readByte((address + 1) & 0xFFFF);
        return static_cast<uint16_t>(low | (high << 8));
    }
    uint16_t fetchWord() {
        const uint16_t value = readWord(PC);
        PC = (PC + 2) & 0xFFFF;
        return value;
    }
    uint16_t getBC() const { return static_cast<uint16_t>(B << 8 | C); }
    uint16_t getDE() const { return static_cast<uint16_t>(D << 8 | E); }
    uint16_t getHL() const { return static_cast<uint16_t>(H << 8 | L); }
    void setBC(uint32_t v) { B = static_cast<uint8_t>(v >> 8), C = static_cast<uint8_t>(v); }
    void setDE(uint32_t v) { D = static_cast<uint8_t>(v >> 8), E = static_cast<uint8_t>(v); }
    void setHL(uint32_t v) { H = static_cast<uint8_t>(v >> 8), L = static_cast<uint8_t>(v); }
    void pushAndJump(uint32_t target) {
        SP = (SP - 2) & 0xFFFF;
        writeWord(SP, PC);
        PC = target & 0xFFFF;
    }
    void popPc() {
        PC = readWord(SP);
        SP = (SP + 2) & 0xFFFF;
    }
    void jumpRelative(uint8_t displacement) {
        PC = (PC + static_cast<uint32_t>(static_cast<int8_t>(displacement))) & 0xFFFF;
        cycles += 1;
    }

    // ALU and flag operations (defined in z80/alu.h).
    inline void add8(uint8_t value, uint32_t carryIn);
    inline uint8_t sub8(uint8_t value, uint32_t carryIn);
    inline void compare8(uint8_t value);
    inline uint8_t inc8(uint8_t value);
    inline uint8_t dec8(uint8_t value);
    inline void setAndFlags();
    inline void setOrXorFlags();
    inline uint8_t rlc8(uint8_t x);
    inline uint8_t rrc8(uint8_t x);
    inline uint8_t rl8(uint8_t x);
    inline uint8_t rr8(uint8_t x);
    inline uint8_t sla8(uint8_t x);
    inline uint8_t sra8(uint8_t x);
    inline uint8_t srl8(uint8_t x);
    inline void bitTest(uint32_t n, uint8_t value);
    inline uint8_t inFromPortC();
    void setInterruptMode(uint32_t mode) {
        if (mode <= 2) interruptState = (interruptState & ~kModeMask) | mode;
    }

    // Prefix decoding (defined in z80/dispatch.h).
    inline void dispatchCB();
    inline void dispatchED();
    inline void dispatchIndexed(const std::array<OpcodeEntry, 256>& table);
    inline void dispatchIndexedCB(uint16_t index);

  private:
    // One instruction through the decode table.
    void execute() {
        const OpcodeEntry& entry = mainOps[fetchByte()];
        cycles += entry.tstates;
        entry.handler(*this);
    }
    // The run loop for a budget of at most 2^31 T-states. Two forms, chosen
    // when the interpreter is built: one that dispatches through the table
    // (z80/run_table.cpp) and one threaded through labels as values
    // (z80/run_threaded.cpp), which compilers with that extension build.
    uint32_t runSlice(uint32_t budget);

    Machine& machine;
};
