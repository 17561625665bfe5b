#pragma once

#include <filesystem>
#include <string>

// A fresh directory that is the working directory for the life of the
// object; the previous one comes back and the tree is removed at the end.
// The log's place is searched anew in it, as at the start of a process.
class TempTree {
  public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // Creates the file (and its directories) with the given contents.
    void write(const std::filesystem::path& relative, const std::string& contents = "") const;
    std::string read(const std::filesystem::path& relative) const;
    bool exists(const std::filesystem::path& relative) const;
    // Every path below the root, sorted, as one string.
    std::string listing() const;

  private:
    std::filesystem::path previous_;
    std::filesystem::path root_;
};
