#pragma once

#include <string>

// Windows only: a file held open the way another program holds it when it
// shares it with no one. Every open by someone else is then refused (POSIX
// has no such lock on plain opens).
class HeldFile {
  public:
    explicit HeldFile(const std::string& utf8Path);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool held() const;

  private:
    void* handle_;
};
