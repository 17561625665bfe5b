#pragma once

#include <string>
#include <vector>

struct ProgramResult {
    int status = -1; // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs a program with the given arguments in the working directory, waits
// for it and collects what it wrote.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args);
