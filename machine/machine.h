#pragma once

#include <cstdint>

// The emulated board as the CPU sees it: every memory and I/O access of the
// Z80 goes through these operations. The base board has nothing attached to
// its bus, so reads float high (0xFF) and writes vanish.
class Machine {
  public:
    // A stretch of the address space whose bytes the CPU may read straight
    // from memory instead of calling readByte: address first + i reads
    // bytes[i] for i below size. A board opens one only over memory whose
    // reads have no side effect and give exactly what readByte would give;
    // every other address still goes through readByte. Without one (size 0,
    // the default) the CPU calls readByte for every read.
    struct ReadWindow {
        const uint8_t* bytes = nullptr;
        uint32_t first = 0;
        uint32_t size = 0;
    };

    Machine() = default;
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;
    virtual ~Machine();

    virtual uint8_t readByte(uint32_t address);
    virtual void writeByte(uint32_t address, uint8_t value);
    virtual uint8_t readPort(int32_t port);
    virtual void writePort(int32_t port, uint8_t value);
    // Called by the CPU right after it has executed RETI.
    virtual void notifyReti();

    const ReadWindow& readWindow() const { return window; }

  protected:
    // The bytes must stay where they are while the window is open.
    void setReadWindow(const uint8_t* bytes, uint32_t first, uint32_t size) {
        window = {bytes, first, size};
    }
    void clearReadWindow() { window = {}; }

  private:
    ReadWindow window;
};
