#include "tests/app/virtual_display.h"

#include <filesystem>

#include "tests/app/run_program.h"

bool xvfbWorks() {
    for (const char* tool : {"/usr/bin/xvfb-run", "/usr/bin/xdotool", "/usr/bin/import"})
        if (!std::filesystem::exists(tool)) return false;
    return runProgram("/usr/bin/xvfb-run", {"-a", "true"}).status == 0;
}
