#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <climits>
#include <cwchar>
#include <string>

#include "engine/platform/platform.h"

// Files on the Windows file functions. "No sharing" is the system's own:
// a second opener of a file this layer holds is refused by CreateFileA.
// Only a disk file is ever written: a device or pipe under a file's name
// (a write to either may wait on its other end) is refused, and so is a
// reparse point (a symbolic link or junction), which is opened as itself
// and never followed to whatever it names.

struct platform::FileObject {
    HANDLE handle = INVALID_HANDLE_VALUE;
};

namespace platform {
namespace {

constexpr DWORD kLinkAttribute = FILE_ATTRIBUTE_REPARSE_POINT;

// A plain file on a disk: neither a directory nor a reparse point.
bool isPlainDiskFile(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
           (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | kLinkAttribute)) == 0;
}

} // namespace

bool getCurrentDirectory(char* buffer, size_t capacity) {
    if (buffer == nullptr || capacity == 0 || capacity > MAXDWORD) return false;
    const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(capacity), buffer);
    // A directory that does not fit reports the size it needs instead.
    return length != 0 && length < capacity;
}

bool setFileAttributesNormal(const char* path) {
    if (path == nullptr) return false;
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | kLinkAttribute)) != 0)
        return false;
    return SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL) != 0;
}

File openFile(const char* path, bool write, bool create) {
    if (path == nullptr) return nullptr;
    HANDLE handle = CreateFileA(path, write ? GENERIC_WRITE : GENERIC_READ, 0, nullptr,
                                create ? CREATE_ALWAYS : OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    if (!isPlainDiskFile(handle)) {
        CloseHandle(handle);
        return nullptr;
    }
    return new FileObject{handle};
}

int32_t writeFile(File file, const void* data, int32_t count) {
    if (file == nullptr || data == nullptr || count <= 0) return 0;
    DWORD written = 0;
    if (!WriteFile(file->handle, data, static_cast<DWORD>(count), &written, nullptr)) return 0;
    return static_cast<int32_t>(written);
}

bool seekToEnd(File file) {
    return file != nullptr &&
           SetFilePointer(file->handle, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER;
}

void closeFile(File file) {
    if (file == nullptr) return;
    CloseHandle(file->handle);
    delete file;
}

std::FILE* openRegularFileForReading(const char* path) {
    if (path == nullptr) return nullptr;
    // The name is followed (the archive may be a link to a file), and the
    // file may be read by others meanwhile. A pipe or device is refused
    // before it is ever read from.
    HANDLE handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        return nullptr;
    }
    const int descriptor =
        _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* stream = _fdopen(descriptor, "rb");
    if (stream == nullptr) _close(descriptor); // closes the handle too
    return stream;
}

size_t narrowText(const char16_t* text, char* out, size_t capacity) {
    if (text == nullptr) return 0;
    const auto* wide = reinterpret_cast<const wchar_t*>(text);
    const size_t wideLength = std::wcslen(wide);
    if (wideLength == 0 || wideLength > INT_MAX) return 0;
    const int count = static_cast<int>(wideLength);
    // Characters without an ANSI form become the code page's default one.
    const int whole = WideCharToMultiByte(CP_ACP, 0, wide, count, nullptr, 0, nullptr, nullptr);
    if (whole <= 0) return 0;
    const auto length = static_cast<size_t>(whole);
    if (out == nullptr || capacity == 0) return length;
    if (length <= capacity) {
        WideCharToMultiByte(CP_ACP, 0, wide, count, out, whole, nullptr, nullptr);
        return length;
    }
    // Only a part fits: convert aside and keep the first bytes.
    std::string converted(length, '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, count, converted.data(), whole, nullptr, nullptr);
    converted.copy(out, capacity);
    return length;
}

} // namespace platform
