/*
 * Formats text in the manner of printf into a buffer of fixed size, with its own rules for width,
 * precision and flags. formatTextV walks the format once: plain characters go straight out, while
 * a conversion is parsed into a Conversion, its argument turned into text, and then fill, prefix
 * and text are written in that order. All writing goes through one Output, which holds the
 * position and drops what does not fit, so the walk needs no bounds checks of its own.
 */
#include <algorithm>
#include <cstring>

#include "engine/log.h"
#include "engine/platform/platform.h"

namespace {

// Collects output up to the buffer's capacity, keeping room for the
// terminating zero; what does not fit is dropped.
class Output {
  public:
    Output(char* buffer, size_t capacity)
        : buffer(buffer), limit(capacity > 0 ? capacity - 1 : 0) {}

    void put(char c) {
        if (length < limit) buffer[length++] = c;
    }
    void put(const char* text, size_t count) {
        // length never passes limit, so this subtraction cannot wrap around.
        const size_t room = limit - length;
        const size_t n = count < room ? count : room;
        std::memcpy(buffer + length, text, n);
        length += n;
    }
    // The system's conversion of a wide string, cut to count bytes.
    void putNarrow(const char16_t* text, size_t count) {
        const size_t n = std::min(count, limit - length);
        platform::narrowText(text, buffer + length, n);
        length += n;
    }
    void fill(char c, int64_t count) {
        // A zero or negative count writes nothing, so callers may pass a width less a length
        // without checking it.
        for (int64_t i = 0; i < count && length < limit; ++i)
            buffer[length++] = c;
    }
    size_t finish(size_t capacity) {
        // With capacity 0 not even the terminator is written. The result counts the characters
        // stored, not those a larger buffer would have taken.
        if (capacity > 0) buffer[length] = '\0';
        return length;
    }

  private:
    char* buffer;
    size_t limit;
    size_t length = 0;
};

// Decimal, octal or hexadecimal digits of a 32-bit value, capitals for hex.
size_t digits(char* out, uint32_t value, uint32_t base) {
    // Octal needs the most digits for 32 bits, 11. They come out lowest first, hence the reversal
    // below.
    char reversed[12];
    size_t n = 0;
    // The body runs at least once, so 0 gives "0" and not an empty text.
    do {
        reversed[n++] = "0123456789ABCDEF"[value % base];
        value /= base;
    } while (value != 0);
    for (size_t i = 0; i < n; ++i)
        out[i] = reversed[n - 1 - i];
    return n;
}

// Field fill by type: zeros for d, spaces for x, X, o and s, nothing at all
// for i, u and S.
char fillFor(char type) {
    switch (type) {
    case 'd': return '0';
    case 'x':
    case 'X':
    case 'o':
    case 's': return ' ';
    default: return 0;
    }
}

struct Conversion {
    // The has flags tell an explicit 0 from none given: "%.0s" shows nothing, "%s" the whole
    // string.
    char flag = 0;
    bool hasWidth = false;
    bool hasPrecision = false;
    int64_t width = 0;
    int64_t precision = 0;
};

// Reads decimal digits, saturating far beyond any buffer.
const char* readNumber(const char* p, int64_t& value) {
    value = 0;
    while (*p >= '0' && *p <= '9') {
        // Growth stops at seven digits, but the loop still steps over the rest, so none of them is
        // taken for the type letter.
        if (value < 1000000) value = value * 10 + (*p - '0');
        ++p;
    }
    return p;
}

} // namespace

int32_t formatTextV(char* buffer, size_t capacity, const char* format, va_list arguments) {
    if (buffer == nullptr || format == nullptr) return 0;
    Output out(buffer, capacity);
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            out.put(*p);
            continue;
        }
        ++p;
        if (*p == '\0') break; // a trailing "%" ends the text
        if (*p == '%') {
            out.put('%');
            continue;
        }
        Conversion field;
        // At most one flag is read. strchr would also match the terminating zero, which the check
        // above has already ruled out.
        if (std::strchr("#+-0 ", *p) != nullptr) field.flag = *p++;
        if (*p >= '0' && *p <= '9') {
            field.hasWidth = true;
            p = readNumber(p, field.width);
        }
        if (*p == '.') {
            ++p;
            if (*p >= '0' && *p <= '9') {
                field.hasPrecision = true;
                p = readNumber(p, field.precision);
            }
        }
        const char type = *p;
        if (type == '\0') break;

        char number[16];
        const char* text = number;
        size_t length = 0;
        const char16_t* wide = nullptr;
        switch (type) {
        case 'd':
        case 'i': {
            const int32_t value = va_arg(arguments, int32_t);
            // Negating as unsigned gives the lowest value, -2147483648, its magnitude without
            // signed overflow.
            const uint32_t magnitude =
                value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
            if (value < 0) number[length++] = '-';
            length += digits(number + length, magnitude, 10);
            break;
        }
        case 'u': length = digits(number, va_arg(arguments, uint32_t), 10); break;
        case 'x':
        case 'X': length = digits(number, va_arg(arguments, uint32_t), 16); break;
        case 'o': length = digits(number, va_arg(arguments, uint32_t), 8); break;
        // Width, precision and flag do not apply to a character.
        case 'c': out.put(static_cast<char>(va_arg(arguments, int32_t) & 0xFF)); continue;
        case 's':
            text = va_arg(arguments, const char*);
            if (text == nullptr) text = "";
            length = std::strlen(text);
            break;
        case 'S':
            wide = va_arg(arguments, const char16_t*);
            if (wide == nullptr) wide = u"";
            // Only the length is asked for here; the text is converted once it is known how much
            // of it to show.
            length = platform::narrowText(wide, nullptr, 0);
            break;
        // Length modifiers land here too: "%ld" drops the "%l", prints "d" and leaves the argument
        // to the next conversion.
        default: continue; // no conversion, no argument
        }

        const char fill = fillFor(type);
        const int64_t textLength = static_cast<int64_t>(length);
        // A precision stands in for the text's length here: "%8.3s" of "abcdef" gives five spaces,
        // then "abc".
        if (field.hasWidth && fill != 0)
            out.fill(fill, field.width - (field.hasPrecision ? field.precision : textLength));
        // Prefix and plus sign come after the width's fill and are not counted in it: "%#6x" of
        // 255 gives four spaces and "0xFF", eight characters.
        if (field.flag == '#') {
            if (type == 'x') out.put("0x", 2);
            if (type == 'X') out.put("0X", 2);
            if (type == 'o') out.put('0');
        }
        if (field.flag == '+' && type == 'd' && text[0] != '-') out.put('+');
        if (field.hasPrecision && fill != 0) out.fill(fill, field.precision - textLength);
        // Without a precision the width is also a maximum: "%5d" of 42 gives "00042", but "%2d" of
        // 12345 gives "12".
        int64_t shown = textLength;
        if (field.hasPrecision)
            shown = std::min(shown, field.precision);
        else if (field.hasWidth)
            shown = std::min(shown, field.width);
        if (wide != nullptr) {
            out.putNarrow(wide, static_cast<size_t>(shown));
        } else {
            out.put(text, static_cast<size_t>(shown));
        }
    }
    return static_cast<int32_t>(out.finish(capacity));
}

int32_t formatText(char* buffer, size_t capacity, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int32_t length = formatTextV(buffer, capacity, format, arguments);
    va_end(arguments);
    return length;
}
