#pragma once

#include "app/kuvpac_options.h"

// Everything kuvpac does before its window: the command line, then the
// settings file under it (the command line wins), or the requests that
// end the program there (--help, --version, --write-config) and the faults
// that do (a bad command line or settings file). What it has to say goes
// to standard output or standard error.
struct KuvpacStart {
    bool run = false; // else the program ends with status
    int status = 0;
    KuvpacOptions options;
};
KuvpacStart startKuvpac(int argc, const char* const* argv);

// Exit statuses besides 0.
inline constexpr int kKuvpacBadArguments = 2; // a bad command line or settings file
inline constexpr int kKuvpacCannotWrite = 1;  // --write-config could not write its file
