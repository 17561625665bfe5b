// formatText on any format: it must stay inside the capacity it is given,
// always terminate, and cut a long text to a prefix of the whole text.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "testing/fuzz_checks.h"
#include "testing/fuzz_input.h"

namespace fuzzcheck {
namespace {

// The argument pool. A conversion may take any argument as a number, a
// narrow string or a UTF-16 string, so every argument is a pointer that is
// valid as both kinds of string: each narrow text ends in enough zero bytes
// to hold an aligned zero UTF-16 unit, and each UTF-16 text ends in zero.
// (A number conversion reads the low 32 bits of the pointer.)
alignas(char16_t) const char kArchive[] = "PUCKMAN.PAC\0\0\0";
alignas(char16_t) const char kMember[] = "pacman.5e\0\0\0";
alignas(char16_t) const char kEmpty[] = "\0\0\0";
alignas(char16_t) const char kHigh[] = "\xC3\xA9t\xE9\0\0\0";
const char16_t kWide[] = u"log.kuvlog";
const char16_t kPair[] = u"\xD83D\xDE00 pair";
const char16_t kLoneHigh[] = u"\xD800";
const char16_t kLoneLow[] = u"x\xDC00y";
const char16_t kBmp[] = u"\x00E9\x20AC\xFFFF";
constexpr size_t kPoolSize = 12;

int32_t formatWithPool(char* buffer, size_t capacity, const char* format) {
    const void* const pool[kPoolSize] = {kArchive, kWide, kMember,  kPair,    kEmpty,  kLoneHigh,
                                         kHigh,    kBmp,  kLoneLow, kArchive, kMember, kWide};
    return ::formatText(buffer, capacity, format, pool[0], pool[1], pool[2], pool[3], pool[4],
                        pool[5], pool[6], pool[7], pool[8], pool[9], pool[10], pool[11]);
}

constexpr size_t kWholeCapacity = 1 << 16;
constexpr char kUntouched = 0x7F;

} // namespace

std::string formatText(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const size_t capacity = in.byte();
    std::string format(reinterpret_cast<const char*>(in.rest()), in.remaining());
    format.resize(std::min(format.size(), format.find('\0')));
    // Each conversion begins with '%': with no more of them than the pool
    // holds, no format can take an argument that was not passed.
    size_t percents = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && ++percents > kPoolSize) {
            format.resize(i);
            break;
        }
    }

    std::vector<char> whole(kWholeCapacity, kUntouched);
    const int32_t wholeLength = formatWithPool(whole.data(), whole.size(), format.c_str());
    if (wholeLength < 0 || static_cast<size_t>(wholeLength) >= whole.size())
        return "the length " + std::to_string(wholeLength) + " does not fit the capacity";
    if (whole[static_cast<size_t>(wholeLength)] != '\0') return "the text is not terminated";

    // Exactly the capacity, so the sanitizer sees a write past it; capacity 0
    // gets one guard byte that must stay as it was.
    const size_t allocated = std::max<size_t>(capacity, 1);
    const auto cut = std::make_unique<char[]>(allocated);
    std::memset(cut.get(), kUntouched, allocated);
    const int32_t length = formatWithPool(cut.get(), capacity, format.c_str());
    if (capacity == 0) {
        if (length != 0 || cut[0] != kUntouched) return "capacity 0 wrote something";
        return {};
    }
    const size_t want = std::min(static_cast<size_t>(wholeLength), capacity - 1);
    if (length < 0 || static_cast<size_t>(length) != want)
        return "capacity " + std::to_string(capacity) + " gave " + std::to_string(length) +
               " characters of " + std::to_string(wholeLength);
    if (cut[want] != '\0') return "a cut text is not terminated";
    if (std::memcmp(cut.get(), whole.data(), want) != 0)
        return "a cut text is not the start of the whole text";
    return {};
}

} // namespace fuzzcheck
