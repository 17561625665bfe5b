/*
 * Converts zero-terminated UTF-16 to UTF-8 in one pass, joining surrogate pairs before each code
 * point is emitted as one to four bytes.
 */
#include "engine/platform/platform.h"

// The narrow text of a POSIX system is UTF-8. A lone surrogate becomes '?'.

namespace platform {

size_t narrowText(const char16_t* text, char* out, size_t capacity) {
    if (text == nullptr) return 0;
    size_t length = 0;
    auto emit = [&](uint32_t byte) {
        // Bytes past capacity are counted but not stored, so a null out just measures the text. No
        // terminator is written, and a cut can fall inside a character.
        if (out != nullptr && length < capacity) out[length] = static_cast<char>(byte);
        ++length;
    };
    for (size_t i = 0; text[i] != 0; ++i) {
        uint32_t code = text[i];
        if (code >= 0xD800 && code < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code < 0xE000) {
            code = '?';
        }
        if (code < 0x80) {
            emit(code);
        } else if (code < 0x800) {
            emit(0xC0 | code >> 6);
            emit(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            emit(0xE0 | code >> 12);
            emit(0x80 | ((code >> 6) & 0x3F));
            emit(0x80 | (code & 0x3F));
        } else {
            emit(0xF0 | code >> 18);
            emit(0x80 | ((code >> 12) & 0x3F));
            emit(0x80 | ((code >> 6) & 0x3F));
            emit(0x80 | (code & 0x3F));
        }
    }
    return length;
}

} // namespace platform
