#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads a fuzz input front to back, byte by byte. Past the end every read
// gives 0, so a short input is still a complete (if dull) script.
class FuzzInput {
  public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return offset_ >= size_; }
    uint8_t byte() { return empty() ? 0 : data_[offset_++]; }
    // Most significant byte first, like the snapshot.
    uint16_t word() {
        const uint8_t high = byte();
        return static_cast<uint16_t>(high << 8 | byte());
    }
    // The unread rest, and consuming up to count bytes of it.
    const uint8_t* rest() const { return data_ + (empty() ? size_ : offset_); }
    size_t remaining() const { return empty() ? 0 : size_ - offset_; }
    void skip(size_t count) { offset_ += count < remaining() ? count : remaining(); }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
};

// A command line from a fuzz input: the arguments are the runs between NUL
// bytes (an empty run is an empty argument), at most maxArguments of them.
inline std::vector<std::string> fuzzArguments(const uint8_t* data, size_t size,
                                              size_t maxArguments) {
    std::vector<std::string> args;
    std::string current;
    for (size_t i = 0; i < size && args.size() < maxArguments; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty() && args.size() < maxArguments) args.push_back(current);
    return args;
}
