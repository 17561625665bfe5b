// Writes the application tests' ROM set as PUCKMAN.PAC into the directory
// given (the working directory by default): a small busy program for trying
// the headless runner and for the fuzzing seeds.
#include <cstdio>
#include <string>

#include "tests/app/test_rom_set.h"

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ".";
    const std::string path = dir + "/PUCKMAN.PAC";
    if (!testrom::writeArchive(path)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
