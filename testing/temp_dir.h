#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A fresh directory that becomes the working directory for the life of the
// object: the archive is opened relative to it and the log is looked for
// below it. The previous working directory comes back and the directory is
// removed at the end.
class ScopedWorkDir {
  public:
    ScopedWorkDir();
    ~ScopedWorkDir();
    ScopedWorkDir(const ScopedWorkDir&) = delete;
    ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;

    const std::filesystem::path& path() const { return dir_; }

    // Creates an empty log.kuvlog here, which switches the log on (the log's
    // place is searched anew, as at the start of a process).
    void enableLog() const;
    // The lines logged so far, each with its line feed.
    std::vector<std::string> logLines() const;
    void clearLog() const;

  private:
    std::filesystem::path previous_;
    std::filesystem::path dir_;
};

std::vector<uint8_t> readFileBytes(const std::filesystem::path& path);
