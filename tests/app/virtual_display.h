#pragma once

#include <string>

#include "tests/app/run_program.h"

// Whether the window tests can run here: the virtual X server's wrapper, the
// tool that finds windows and types into them and the one that shoots them
// are installed, and the server starts.
bool xvfbWorks();

// Runs a bash session on a virtual screen of 1280 x 1024 x 24 that holds the
// window wherever it opens: the script gets the program as $0.
ProgramResult runSessionOnVirtualScreen(const char* session, const std::string& program);
