/*
 * Forks a child process and turns the way it ended into a value. runProgram sends the child's
 * output streams to temporary files, waits, then reads the files back and removes them.
 * answerWithin runs a callback in the child, whose exit status carries the yes or no back.
 */
#include "tests/app/run_program.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args) {
    // A zero limit selects the blocking wait, with no deadline.
    return runProgram(program, args, std::chrono::milliseconds::zero());
}

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         std::chrono::milliseconds limit) {
    ProgramResult result;
    // mkstemp overwrites the X's in place, so this must be a writable array; it then holds the
    // real name for slurp and remove.
    char outName[] = "/tmp/kuvpac-out-XXXXXX";
    char errName[] = "/tmp/kuvpac-err-XXXXXX";
    const int outFd = mkstemp(outName);
    const int errFd = mkstemp(errName);
    if (outFd < 0 || errFd < 0) return result;

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        dup2(outFd, 1);
        dup2(errFd, 2);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails; the caller then sees status 127.
        _exit(127);
    }
    close(outFd);
    close(errFd);
    int wstatus = 0;
    if (pid > 0 && limit > std::chrono::milliseconds::zero()) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // WNOHANG yields 0 while the child still runs, so the deadline is checked about every 5
        // ms.
        while (waitpid(pid, &wstatus, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                kill(pid, SIGKILL);
                result.timedOut = true;
                // Reaps the killed child; status stays -1.
                waitpid(pid, &wstatus, 0);
                break;
            }
            usleep(5000);
        }
        if (WIFEXITED(wstatus) && !result.timedOut) result.status = WEXITSTATUS(wstatus);
    } else if (pid > 0 && waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) {
        result.status = WEXITSTATUS(wstatus);
    }
    result.out = slurp(outName);
    result.outBytes = result.out;
    result.err = slurp(errName);
    std::remove(outName);
    std::remove(errName);
    return result;
}

std::optional<bool> answerWithin(unsigned limit, const std::function<bool()>& question) {
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        // SIGALRM's default action kills the child, so WIFEXITED is false and the answer is
        // nullopt.
        alarm(limit);
        _exit(question() ? 10 : 20);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return std::nullopt;
    // An exit with, say, 1 is no answer.
    if (WEXITSTATUS(status) != 10 && WEXITSTATUS(status) != 20) return std::nullopt;
    return WEXITSTATUS(status) == 10;
}
