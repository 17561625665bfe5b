#include "tests/app/run_program.h"

#include <windows.h>

#include <fstream>
#include <iterator>

// runProgram on Windows: CreateProcessW with the child's standard output
// and error redirected into temporary files. The arguments are UTF-8, as the
// programs take their file names, and reach the child as wide characters,
// so a name outside the ANSI code page arrives as it was given.

namespace {

// Read back in text mode: a Windows program's text lines end in CR LF, and
// the tests compare the lines as a text reader sees them on every platform.
std::string slurp(const std::string& path, std::ios::openmode mode = std::ios::in) {
    std::ifstream in(path, mode);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One argument as the C runtime's command-line parser reads it back:
// quoted, with the backslashes before a quote doubled.
void appendQuoted(std::string& line, const std::string& arg) {
    line += '"';
    size_t backslashes = 0;
    for (const char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
}

std::wstring wide(const std::string& text) {
    const int count = static_cast<int>(text.size());
    const int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), count, nullptr, 0);
    std::wstring out(static_cast<size_t>(needed), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), count, out.data(), needed);
    return out;
}

HANDLE createOutput(const std::string& path) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
}

} // namespace

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args) {
    return runProgram(program, args, std::chrono::milliseconds::zero());
}

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         std::chrono::milliseconds limit) {
    ProgramResult result;
    char tempDir[MAX_PATH + 1] = {};
    char outName[MAX_PATH + 1] = {};
    char errName[MAX_PATH + 1] = {};
    if (GetTempPathA(sizeof tempDir, tempDir) == 0 ||
        GetTempFileNameA(tempDir, "kuo", 0, outName) == 0 ||
        GetTempFileNameA(tempDir, "kue", 0, errName) == 0)
        return result;

    std::string line;
    appendQuoted(line, program);
    for (const std::string& arg : args) {
        line += ' ';
        appendQuoted(line, arg);
    }

    const HANDLE out = createOutput(outName);
    const HANDLE err = createOutput(errName);
    if (out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = out;
        startup.hStdError = err;
        PROCESS_INFORMATION process{};
        std::wstring wideLine = wide(line);
        if (CreateProcessW(wide(program).c_str(), wideLine.data(), nullptr, nullptr, TRUE, 0,
                           nullptr, nullptr, &startup, &process)) {
            // A program past its limit is ended and waited for, so its
            // output files are closed before they are read and removed.
            const DWORD wait = limit > std::chrono::milliseconds::zero()
                                   ? static_cast<DWORD>(limit.count())
                                   : INFINITE;
            DWORD code = 0;
            if (WaitForSingleObject(process.hProcess, wait) == WAIT_TIMEOUT) {
                result.timedOut = true;
                TerminateProcess(process.hProcess, 1);
                WaitForSingleObject(process.hProcess, INFINITE);
            } else if (GetExitCodeProcess(process.hProcess, &code)) {
                result.status = static_cast<int>(code);
            }
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
    }
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
    result.out = slurp(outName);
    result.outBytes = slurp(outName, std::ios::in | std::ios::binary);
    result.err = slurp(errName);
    DeleteFileA(outName);
    DeleteFileA(errName);
    return result;
}

std::optional<bool> answerWithin(unsigned, const std::function<bool()>& question) {
    return question();
}
