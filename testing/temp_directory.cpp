#include "testing/temp_directory.h"

#include <random>
#include <stdexcept>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace fs = std::filesystem;

fs::path makeTempDirectory(const std::string& prefix) {
#ifndef _WIN32
    // Private to its owner, as the log tests that drop their rights rely on.
    std::string pattern = (fs::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
#else
    // No mkdtemp here: creating a directory fails when the name is taken,
    // so a fresh random name is tried until one is new.
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path path = fs::temp_directory_path() / (prefix + std::to_string(entropy()));
        std::error_code error;
        if (fs::create_directory(path, error)) return path;
        if (error) break;
    }
    throw std::runtime_error("no new temporary directory");
#endif
}
