#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "testing/scoped_environment.h"

// A fresh directory that becomes the working directory for the life of the
// object: the archive is opened relative to it and the log is looked for
// below it. The previous working directory comes back and the directory is
// removed at the end. kuvpac's settings are looked for in a folder of it
// too (configHome: XDG_CONFIG_HOME, or APPDATA on Windows), so that no
// test, nor any program a test starts, reads the settings of the user
// running the tests.
class ScopedWorkDir {
  public:
    ScopedWorkDir();
    ~ScopedWorkDir();
    ScopedWorkDir(const ScopedWorkDir&) = delete;
    ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;

    const std::filesystem::path& path() const { return dir_; }
    const std::filesystem::path& configHome() const { return configHome_; }
    // Where kuvpac looks for its settings file.
    std::filesystem::path settingsFile() const { return configHome_ / "kuvpac" / "kuvpac.toml"; }

    // Creates an empty log.kuvlog here, which switches the log on (the log's
    // place is searched anew, as at the start of a process).
    void enableLog() const;
    // The lines logged so far, each with its line feed.
    std::vector<std::string> logLines() const;
    void clearLog() const;

  private:
    std::filesystem::path previous_;
    std::filesystem::path dir_;
    std::filesystem::path configHome_;
    ScopedEnvironment environment_;
};

std::vector<uint8_t> readFileBytes(const std::filesystem::path& path);
