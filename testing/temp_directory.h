#pragma once

#include <filesystem>
#include <string>

// Creates a new, empty directory under the system's temporary directory,
// named prefix followed by a unique suffix; throws when none can be made.
std::filesystem::path makeTempDirectory(const std::string& prefix);
