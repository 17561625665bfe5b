/*
 * Moves the whole process into a fresh directory and back, and restarts the log search whenever
 * the place a log would be found changes. The working directory is shared by the process, so
 * nested objects must end in reverse order.
 */
#include "testing/temp_dir.h"

#include "testing/temp_directory.h"

#include <fstream>
#include <iterator>

#include "engine/log.h"

ScopedWorkDir::ScopedWorkDir()
    : previous_(std::filesystem::current_path()), dir_(makeTempDirectory("kuvpac-app-")),
      configHome_(dir_ / "config") {
    std::filesystem::current_path(dir_);
    resetLogSearch();
#ifdef _WIN32
    environment_.set("APPDATA", configHome_.string());
#else
    environment_.set("XDG_CONFIG_HOME", configHome_.string());
#endif
}

ScopedWorkDir::~ScopedWorkDir() {
    std::error_code ignored;
    // Leaving comes before removing, since Windows will not delete a process's working directory.
    // The error_code overloads report failures without throwing out of the destructor.
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(dir_, ignored);
    resetLogSearch();
}

void ScopedWorkDir::enableLog() const {
    std::ofstream(dir_ / "log.kuvlog", std::ios::trunc);
    // As a process started now would find it.
    resetLogSearch();
}

void ScopedWorkDir::clearLog() const {
    enableLog();
}

std::vector<std::string> ScopedWorkDir::logLines() const {
    std::ifstream in(dir_ / "log.kuvlog", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // One past the line feed, so that the line keeps it. A last line without one runs to the
        // end: "a\nb" gives "a\n" and "b".
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

std::vector<uint8_t> readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}
