/*
 * Gives the running program's short name, from glibc where available.
 */
#include <cerrno>

#include "engine/platform/platform.h"

namespace platform {

const char* programName() {
#if defined(__GLIBC__)
    return program_invocation_short_name;
#else
    return "kuv";
#endif
}

} // namespace platform
