#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <climits>
#include <cstring>
#include <cwchar>
#include <string>

#include "engine/platform/platform.h"

// Files on the Windows file functions. "No sharing" is the system's own:
// a second opener of a file this layer holds is refused by CreateFileA.
// Only a disk file is ever written: a device or pipe under a file's name
// (a write to either may wait on its other end) is refused, and so is a
// reparse point (a symbolic link or junction), which is opened as itself
// and never followed to whatever it names.
//
// The log's layer keeps the ANSI calls of its design (CreateFileA and the
// attribute calls); the program's own files (save states, the runner's
// output, the archive) take UTF-8 names through the wide-character calls,
// so a name outside the ANSI code page reaches the file system unchanged.

struct platform::FileObject {
    HANDLE handle = INVALID_HANDLE_VALUE;
};

namespace platform {
namespace {

constexpr DWORD kLinkAttribute = FILE_ATTRIBUTE_REPARSE_POINT;
constexpr int32_t kReplaceAttempts = 8;

// A plain file on a disk: neither a directory nor a reparse point.
bool isPlainDiskFile(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
           (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | kLinkAttribute)) == 0;
}

// The program's own names are UTF-8; a name that is not is refused.
bool wideName(const char* path, std::wstring& wide) {
    if (path == nullptr || *path == 0) return false;
    const size_t length = std::strlen(path);
    if (length > INT_MAX) return false;
    const int count = static_cast<int>(length);
    const int needed = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, count, nullptr, 0);
    if (needed <= 0) return false;
    wide.assign(static_cast<size_t>(needed), L'\0');
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, count, wide.data(), needed) ==
           needed;
}

// Windows reserves CON, PRN, AUX, NUL, COM1-9 and LPT1-9 in every folder
// (with any extension), and names under \\.\ are devices or pipes outright:
// the full path of such a name is in the device namespace. Device or Pipe
// for those, Missing for an ordinary name. Nothing is opened.
PathKind reservedKind(const std::wstring& name) {
    const DWORD needed = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return PathKind::Missing;
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(name.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return PathKind::Missing;
    full.resize(length);
    if (full.rfind(L"\\\\.\\", 0) != 0) return PathKind::Missing;
    return _wcsnicmp(full.c_str() + 4, L"pipe\\", 5) == 0 ? PathKind::Pipe : PathKind::Device;
}

FileError errorOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return FileError::Exists;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH: return FileError::Missing;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return FileError::InUse;
    default: return FileError::Other;
    }
}

// A C stream over a handle; the handle is closed when the stream cannot be made.
std::FILE* streamOf(HANDLE handle, int flags, const char* mode) {
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* stream = _fdopen(descriptor, mode);
    if (stream == nullptr) _close(descriptor); // closes the handle too
    return stream;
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
    std::wstring name;
    if (!wideName(path, name)) return nullptr;
    // The name is followed (the archive may be a link to a file), and the
    // file may be read by others meanwhile, or renamed over by a save. A
    // pipe or device is refused before it is ever read from.
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        return nullptr;
    }
    return streamOf(handle, _O_RDONLY, "rb");
}

PathKind pathKind(const char* path) {
    std::wstring name;
    if (!wideName(path, name)) return PathKind::Missing;
    const PathKind reserved = reservedKind(name);
    if (reserved != PathKind::Missing) return reserved;
    // Opened for reading, sharing everything, only to tell a file that
    // another program holds for itself from one that is free.
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return PathKind::Directory;
        switch (errorOf(error)) {
        case FileError::Missing: return PathKind::Missing;
        case FileError::InUse: return PathKind::InUse;
        default: return PathKind::Unknown;
        }
    }
    PathKind kind = PathKind::Unknown;
    BY_HANDLE_FILE_INFORMATION info;
    switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
        if (GetFileInformationByHandle(handle, &info))
            kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Directory
                                                                           : PathKind::File;
        break;
    case FILE_TYPE_CHAR: kind = PathKind::Device; break;
    case FILE_TYPE_PIPE: kind = PathKind::Pipe; break;
    default: break;
    }
    CloseHandle(handle);
    return kind;
}

File createNewFile(const char* path, FileError& error) {
    error = FileError::Other;
    std::wstring name;
    if (!wideName(path, name)) return nullptr;
    // CREATE_NEW fails on any name that exists, a link included; the link
    // flag keeps even a race from opening what a link names.
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = errorOf(GetLastError());
        return nullptr;
    }
    // A reserved device name "creates" nothing: it opens the device.
    if (!isPlainDiskFile(handle)) {
        CloseHandle(handle);
        error = FileError::Device;
        return nullptr;
    }
    error = FileError::None;
    return new FileObject{handle};
}

bool replaceFile(const char* from, const char* to, FileError& error) {
    error = FileError::Other;
    std::wstring source;
    std::wstring target;
    if (!wideName(from, source) || !wideName(to, target)) return false;
    // The system renames through a handle of the file it moves, which stays
    // open a moment after the move: a second program replacing the same
    // target just then is denied. That lasts microseconds, so a denied
    // replace is tried again a few times, a millisecond apart; a target
    // held open for longer is reported in use.
    DWORD failure = ERROR_SUCCESS;
    for (int32_t attempt = 0; attempt < kReplaceAttempts; ++attempt) {
        if (attempt > 0) Sleep(1);
        if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            error = FileError::None;
            return true;
        }
        failure = GetLastError();
        if (failure != ERROR_ACCESS_DENIED && failure != ERROR_SHARING_VIOLATION) break;
    }
    error = errorOf(failure);
    // A file cannot be replaced while any other program has it open, even
    // one that shares it for deletion: access is denied then, as it is for
    // a directory or a read-only file, which the target's attributes tell.
    if (failure == ERROR_ACCESS_DENIED) {
        const DWORD attributes = GetFileAttributesW(target.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            error = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0  ? FileError::Directory
                    : (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? FileError::Other
                                                                  : FileError::InUse;
        }
    }
    return false;
}

bool removeFile(const char* path) {
    std::wstring name;
    return wideName(path, name) && DeleteFileW(name.c_str()) != 0;
}

std::FILE* openFileForWriting(const char* path, FileError& error) {
    error = FileError::Other;
    std::wstring name;
    if (!wideName(path, name)) return nullptr;
    // A device is refused by its name, before it is opened.
    const PathKind reserved = reservedKind(name);
    if (reserved == PathKind::Device) {
        error = FileError::Device;
        return nullptr;
    }
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = FileError::Directory;
        return nullptr;
    }
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = errorOf(GetLastError());
        return nullptr;
    }
    const DWORD type = GetFileType(handle);
    if (type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE) {
        CloseHandle(handle);
        error = FileError::Device;
        return nullptr;
    }
    std::FILE* stream = streamOf(handle, _O_WRONLY, "wb");
    if (stream != nullptr) error = FileError::None;
    return stream;
}

std::FILE* binaryStandardOutput() {
    _setmode(_fileno(stdout), _O_BINARY);
    return stdout;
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
