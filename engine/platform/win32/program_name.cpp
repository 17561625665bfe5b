#include <windows.h>

#include <cstring>

#include "engine/platform/platform.h"

namespace platform {

// The file name of the running module without its folder or ".exe": the
// same "kuvpac-headless" a POSIX shell shows, however it was started.
const char* programName() {
    static char name[MAX_PATH + 1] = {};
    if (name[0] == '\0') {
        char path[MAX_PATH + 1] = {};
        const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return "kuv";
        const char* base = path;
        for (const char* at = path; *at != '\0'; ++at)
            if (*at == '\\' || *at == '/') base = at + 1;
        size_t size = std::strlen(base);
        if (size > 4 && _stricmp(base + size - 4, ".exe") == 0) size -= 4;
        std::memcpy(name, base, size);
        name[size] = '\0';
    }
    return name;
}

} // namespace platform
