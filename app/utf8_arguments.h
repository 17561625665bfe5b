#pragma once

#include <string>
#include <vector>

// The command line as UTF-8 text, the encoding of the program's own file
// names. Windows hands main its arguments in the ANSI code page, where a
// name outside it arrives as question marks ("????.state"); there they are
// read again from the wide-character command line. Elsewhere they are
// main's own, UTF-8 already.
class Utf8Arguments {
  public:
    Utf8Arguments(int argc, char** argv);
    // The pointers lead into the texts of this very object.
    Utf8Arguments(const Utf8Arguments&) = delete;
    Utf8Arguments& operator=(const Utf8Arguments&) = delete;
    int count() const { return static_cast<int>(pointers.size()); }
    const char* const* values() const { return pointers.data(); }

  private:
    std::vector<std::string> texts;
    std::vector<const char*> pointers;
};
