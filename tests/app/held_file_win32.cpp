/*
 * Opens the file with share mode 0 for the object's lifetime, creating it if absent, and closes
 * only a handle that CreateFileW really gave.
 */
#include "tests/app/held_file.h"

#include <windows.h>

#include <filesystem>

#include "app/utf8_path.h"

HeldFile::HeldFile(const std::string& utf8Path)
    : handle_(CreateFileW(pathOfUtf8(utf8Path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {}

HeldFile::~HeldFile() {
    if (held()) CloseHandle(handle_);
}

bool HeldFile::held() const {
    return handle_ != INVALID_HANDLE_VALUE;
}
