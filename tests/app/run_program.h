#pragma once

#include <chrono>
#include <string>
#include <vector>

struct ProgramResult {
    int status = -1;       // exit status, or -1 when the program did not exit normally
    bool timedOut = false; // killed for running past its limit
    std::string out;
    std::string err;
};

// Runs a program with the given arguments in the working directory, waits
// for it and collects what it wrote.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args);

// The same, but a program still running after `limit` is killed (a hang
// fails the test instead of holding it up).
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         std::chrono::milliseconds limit);
