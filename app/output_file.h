#pragma once

#include <cstdio>
#include <string>

// A file the headless runner writes, a picture or its sound: a file by its
// (UTF-8) name, or standard output for "-". It is only ever written front to
// back, so a pipe serves as well as a file. A directory or a device under
// the name is refused before anything is written.
class OutputFile {
  public:
    static constexpr const char* kStandardOutput = "-";

    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Why the name cannot take the output ("a directory", "a device, not a
    // file"), or an empty text when it may. Nothing is created or opened.
    static std::string refusal(const std::string& path);

    // Creates or empties the file (or takes standard output); false with
    // the reason when it cannot.
    bool open(const std::string& path, std::string& why);
    std::FILE* stream() const { return file; }
    // Flushes, and closes a file; false when any write to it failed.
    bool close();

  private:
    std::FILE* file = nullptr;
    bool owned = false;
};
