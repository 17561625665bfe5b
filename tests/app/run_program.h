#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ProgramResult {
    int status = -1;       // exit status, or -1 when the program did not exit normally
    bool timedOut = false; // killed for running past its limit
    std::string out;
    std::string err;
    std::string outBytes; // standard output byte for byte, for a binary stream
};

// Runs a program with the given arguments in the working directory, waits
// for it and collects what it wrote.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args);

// The same, but a program still running after `limit` is killed (a hang
// fails the test instead of holding it up).
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         std::chrono::milliseconds limit);

// The answer of a piece of the test's own code that might wait for ever (an
// open of a pipe with no reader): on POSIX it runs in a forked child that an
// alarm ends after `limit` seconds, and the answer is none when the child
// did not answer in time. Windows has no such names to wait on in a folder,
// so there it simply runs.
std::optional<bool> answerWithin(unsigned limit, const std::function<bool()>& question);
