/*
 * Gives window tests a throwaway X server through xvfb-run, one per call.
 */
#include "tests/app/virtual_display.h"

#include <filesystem>

bool xvfbWorks() {
    for (const char* tool : {"/usr/bin/xvfb-run", "/usr/bin/xdotool", "/usr/bin/import"})
        if (!std::filesystem::exists(tool)) return false;
    // true does nothing itself, so a nonzero status means the wrapper failed.
    return runProgram("/usr/bin/xvfb-run", {"-a", "true"}).status == 0;
}

ProgramResult runSessionOnVirtualScreen(const char* session, const std::string& program) {
    // -a picks a free display number, so servers already running do not clash.
    return runProgram("/usr/bin/xvfb-run",
                      {"-a", "-s", "-screen 0 1280x1024x24", "bash", "-c", session, program});
}
