#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// The log: one formatted line appended to "log.kuvlog", wherever it is found
// at or below the working directory. Without such a file the line is dropped.
// The first line of the process searches for the file and every later line
// goes where that search led: a log deleted later drops the lines (the file
// is only ever appended to, never created), and one created later is not
// looked for until the next start.
void writeLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Forgets where the log is, so the next line searches again. For tests that
// lay out a fresh tree per case; the program itself never calls it.
void resetLogSearch();

// Formats into buffer and returns the number of characters written, the
// terminating zero excluded. Never writes more than capacity bytes: longer
// text is cut and still terminated (capacity 0 writes nothing).
// Conversions: %d %i %u %x %X %o %c %s and %S (a zero-terminated UTF-16
// string); at most one flag (# + - 0 space), a width and a precision. A width
// without precision makes numeric and string fields exactly that wide; the
// fill comes before any sign or prefix. Arguments are 32-bit values or
// string pointers.
int32_t formatText(char* buffer, size_t capacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int32_t formatTextV(char* buffer, size_t capacity, const char* format, va_list arguments);

// Path limits of the search: names and paths handed in are 256 bytes, paths
// built during the walk 264.
constexpr size_t kNameBufferSize = 256;
constexpr size_t kSearchPathSize = 264;
constexpr size_t kLogLineSize = 264;

// Replaces the bare file name in the caller's 256-byte buffer by the path of
// the first file of that name found depth-first at or below the working
// directory; leaves the bare name when there is none. Returns the buffer.
char* locateFile(char* nameBuffer);
// Depth-first search of directory for a file called name; on success writes
// directory + the system's path separator + name into result (256 bytes; a
// path that does not fit is not a match). Symbolic links are neither entered
// nor matched. The walk reads at most kMaxSearchedDirectories listings and
// gives up beyond them, so a start from a home or root directory does not
// stall.
constexpr uint32_t kMaxSearchedDirectories = 2048;
bool searchTree(const char* directory, const char* name, char* result);
