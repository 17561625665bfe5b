#pragma once

// The one seam between the kuv engine and the operating system. The engine
// was first written against a desktop API with window classes, a message
// queue, device contexts and bitmaps; this interface keeps exactly that shape
// and nothing more, so the engine code above it reads step by step like its
// design. One back end is linked per program: the desktop API itself
// (Windows), SDL2 (a real window elsewhere) or the scripted headless one
// (tests). Files are the system's own (Windows or POSIX) under every back end.
//
// Handles are opaque pointers. Every resource has a release function and a
// std::unique_ptr alias below, so owners hold them by RAII.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace platform {

struct WindowObject;
struct DeviceContextObject;
struct FontObject;
struct BitmapObject;
struct AudioDeviceObject;
struct DirectoryObject;
struct FileObject;

using Window = WindowObject*;
using DeviceContext = DeviceContextObject*;
using Font = FontObject*;
using Bitmap = BitmapObject*;
using AudioDevice = AudioDeviceObject*;
using Directory = DirectoryObject*;
using File = FileObject*;

// Right and bottom are exclusive.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// ---- Message queue -------------------------------------------------------

enum class MessageKind : uint32_t {
    None,
    Quit,       // wParam: the exit code
    Close,      // the user asks to close; the default procedure destroys the window
    Destroy,    // the window is gone from the screen
    Paint,      // part of the window needs drawing
    KeyDown,    // wParam: virtual-key code
    KeyUp,      // wParam: virtual-key code
    SysKeyDown, // a key pressed with Alt held, or F10
    SysKeyUp,
    MouseMove,      // lParam: x in bits 0-15, y in bits 16-31 (client pixels)
    LeftButtonDown, // lParam as for MouseMove
    LeftButtonUp,   // lParam as for MouseMove
};

struct Message {
    Window window = nullptr;
    MessageKind kind = MessageKind::None;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

using WindowProc = intptr_t (*)(Window window, MessageKind kind, uintptr_t wParam, intptr_t lParam);

// Takes the next pending message off the queue without waiting; false when
// there is none.
bool peekMessage(Message& message);
void translateMessage(const Message& message);
// Calls the window procedure of the message's window class.
intptr_t dispatchMessage(const Message& message);
// Queues the quit message; the next peekMessage returns it.
void postQuitMessage(int32_t exitCode);
// What a window does with a message its procedure does not handle: Close
// destroys the window; everything else is ignored.
intptr_t defWindowProc(Window window, MessageKind kind, uintptr_t wParam, intptr_t lParam);

// ---- Windows --------------------------------------------------------------

bool registerWindowClass(const char* className, WindowProc procedure);
// x, y, width and height are the outer rectangle, frame included. None when
// there is no display to put a window on: a back end never pretends to have
// made one that nobody can see.
Window createWindow(const char* className, const char* title, int32_t x, int32_t y, int32_t width,
                    int32_t height);
// Why the last createWindow gave none, in the back end's words; empty after
// a success.
const char* windowCreationError();
void moveWindow(Window window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint);
void showWindow(Window window, int32_t showCode);
void updateWindow(Window window);
void showCursor(bool show);
void setArrowCursor();
// Client rectangle in client coordinates, window rectangle in screen
// coordinates; false when the window is gone.
bool getClientRect(Window window, Rect& rect);
bool getWindowRect(Window window, Rect& rect);
// Full screen: the window covers the whole monitor it is on, borderless,
// without a change of display mode (the desktop API does it with a popup
// style and the monitor's rectangle), and false gives it back its frame,
// place and size. True when the window is now in the state asked for. The
// new client area is read with getClientRect; the window receives a Paint
// message when the system has shown it at its new size.
bool setFullscreen(Window window, bool fullscreen);
// Takes the window off the screen and sends it the Destroy message; a second
// call does nothing.
void destroyWindow(Window window);
// Frees the handle (destroying the window first if it still exists).
void releaseWindow(Window window);

// ---- Drawing ---------------------------------------------------------------

// The header of a 32-bit image handed to blitImage. A positive height means
// the rows are stored bottom row first.
struct BitmapInfo {
    uint32_t headerSize;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression; // 0: plain RGB
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t colorsUsed;
    uint32_t colorsImportant;
    uint32_t colors[1];
};
static_assert(sizeof(BitmapInfo) == 44, "the header plus one colour entry");

// A solid brush owns nothing, so it is a plain value.
struct Brush {
    uint32_t rgb; // blue | green << 8 | red << 16
};

DeviceContext getWindowDC(Window window);
DeviceContext createCompatibleDC(DeviceContext reference);
// Releases a window's context or deletes a memory context.
void releaseDC(DeviceContext context);

Font getStockGuiFont(); // a stock object: never released
void selectFont(DeviceContext context, Font font);
void setTextColor(DeviceContext context, uint8_t red, uint8_t green, uint8_t blue);

Bitmap createCompatibleBitmap(DeviceContext reference, int32_t width, int32_t height);
// A device-dependent bitmap initialised from a 32-bit image.
Bitmap createDIBitmap(DeviceContext reference, const BitmapInfo& info, const void* bits);
void deleteBitmap(Bitmap bitmap);
void selectBitmap(DeviceContext context, Bitmap bitmap);
int32_t getBitmapDepth(Bitmap bitmap); // bits per pixel

Brush createSolidBrush(uint8_t red, uint8_t green, uint8_t blue);
void fillRect(DeviceContext context, const Rect& rect, Brush brush);

// Copies the source rectangle of a 32-bit image into the destination
// rectangle of the context. Rectangles of the same size copy pixel for pixel;
// otherwise the image is stretched or shrunk to fill the destination, every
// destination pixel taking the nearest source pixel at or above-left of its
// position (no blending: a whole scale N draws each pixel as an N x N block).
// The desktop API's stretching device-independent blit does exactly this in
// its colour-on-colour mode.
void blitImage(DeviceContext destination, const Rect& destinationRect, const Rect& sourceRect,
               const void* bits, const BitmapInfo& info);
// destination |= source over width x height pixels.
void blitOr(DeviceContext destination, int32_t x, int32_t y, int32_t width, int32_t height,
            DeviceContext source, int32_t sourceX, int32_t sourceY);

// ---- Time ------------------------------------------------------------------

uint32_t getTimeMs(); // milliseconds, wrapping
void sleepMs(uint32_t milliseconds);

// ---- Audio -----------------------------------------------------------------

struct WaveFormat {
    uint16_t formatTag; // 1: PCM
    uint16_t channels;
    uint32_t samplesPerSecond;
    uint32_t bytesPerSecond;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint16_t extraSize;
};

// Opens the default playback device, paused; none when there is no device.
AudioDevice createAudioDevice(const WaveFormat& format);
bool setCooperativeLevel(AudioDevice device, Window window);
void releaseAudioDevice(AudioDevice device);
// Playing, as a push model: the caller queues signed 16-bit samples in the
// device's format and the device consumes them at its own rate, from a queue
// the back end owns. No callback of ours runs on another thread and nothing
// here takes a lock. Queueing fails (false) when the device refuses or has
// vanished; the caller then stops feeding it. queuedAudioSamples says how many
// queued samples still wait to be played (0 for none or a lost device). A
// device consumes only while playing; one that runs dry plays silence.
bool queueAudio(AudioDevice device, const int16_t* samples, uint32_t count);
uint32_t queuedAudioSamples(AudioDevice device);
void playAudio(AudioDevice device, bool play); // false pauses

// ---- Files -----------------------------------------------------------------

// Between the components of a path.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

bool getCurrentDirectory(char* buffer, size_t capacity);

enum class EntryKind : uint8_t {
    File,      // anything that is neither a directory nor a symbolic link
    Directory, // a real directory
    Other,     // a symbolic link, whatever it points at, or an entry that cannot be read
};
struct DirectoryEntry {
    char name[256];
    EntryKind kind;
};
// Lists a directory; none when it cannot be read. POSIX sorts the names byte
// by byte (readdir's own order is arbitrary); Windows keeps the order the
// file system returns, and lists every reparse point (a junction or a
// symbolic link) as Other.
Directory openDirectory(const char* path);
bool nextEntry(Directory directory, DirectoryEntry& entry);
void closeDirectory(Directory directory);

// Makes an existing regular file writable by its owner; false when there is
// no such file. A symbolic link under the name is not followed: the name's
// own target, and nothing it links to, is what changes.
bool setFileAttributesNormal(const char* path);
// Exclusive open: another opener of the same file is refused while this
// handle lives. create truncates or creates; otherwise the file must exist.
// The name is never followed through a symbolic link (such a name is
// refused), and neither the open nor any later write waits.
File openFile(const char* path, bool write, bool create);
// Writes what the file takes at once and returns that count; the rest is
// dropped (a pipe whose reader has stopped takes nothing).
int32_t writeFile(File file, const void* data, int32_t count);
bool seekToEnd(File file);
void closeFile(File file);
// Opens an existing regular file for reading as a C stream, following links
// (the ROM archive). Anything else (a directory, a pipe, a device) is refused
// with none, at once: the open never waits for a writer. Another program may
// rename a file over the name while it is open (a save state replaced).
std::FILE* openRegularFileForReading(const char* path);

// The program's own files beside the log: save states, the headless
// runner's pictures and sound, an archive named on the command line. Their
// names are UTF-8 on every system; Windows takes them through its
// wide-character calls, so a name outside the code page is the name given.
// (openRegularFileForReading above takes the same names.)

// What a name leads to, following links.
enum class PathKind : uint8_t {
    Missing,   // nothing there, or a folder on the way is missing
    File,      // a regular file
    Directory, // a directory
    Device,    // a character or block device: /dev/null, NUL, CON, COM1
    Pipe,      // a named pipe or a socket
    InUse,     // a file another program holds open, sharing it with no one (Windows)
    Unknown,   // cannot be looked at (no permission on the way)
};
PathKind pathKind(const char* path);

// Why a call below failed.
enum class FileError : uint8_t {
    None,
    Exists,    // createNewFile: something (a file, a link, a pipe) already has the name
    Missing,   // the folder is missing
    Directory, // the name is a directory
    Device,    // the name is a device, not a file
    InUse,     // another program holds the file and shares it with no one
    Other,     // refused for another reason: no permission, a full disk
};

// Creates a new regular file for writing under a name that nothing has yet,
// exclusively: an existing file, link, pipe or device under the name is
// never opened, followed or waited on (FileError::Exists). Neither the open
// nor a write ever waits on anything but that new disk file.
File createNewFile(const char* path, FileError& error);
// Puts the file `from` in the place of `to` in one step: `to` is then either
// its old self or the whole new file. A link at `to` is replaced, never
// followed. Both names are in one folder. Windows refuses while another
// program has `to` open (FileError::InUse); POSIX never does.
bool replaceFile(const char* from, const char* to, FileError& error);
bool removeFile(const char* path);
// Creates or empties a file and opens it for writing as a C stream. A
// directory or a device under the name is refused before it is opened; a
// named pipe is written to like a file.
std::FILE* openFileForWriting(const char* path, FileError& error);
// Standard output, switched to binary (no line-end translation on Windows).
std::FILE* binaryStandardOutput();

// Converts a zero-terminated UTF-16 string to the system's narrow text: the
// ANSI code page on Windows, UTF-8 elsewhere. Writes at most capacity bytes
// (no terminator; none when out is null) and returns the length of the whole
// converted text.
size_t narrowText(const char16_t* text, char* out, size_t capacity);

// ---- RAII ------------------------------------------------------------------

template <auto Release> struct Releaser {
    template <typename T> void operator()(T* handle) const { Release(handle); }
};
using UniqueWindow = std::unique_ptr<WindowObject, Releaser<releaseWindow>>;
using UniqueDC = std::unique_ptr<DeviceContextObject, Releaser<releaseDC>>;
using UniqueBitmap = std::unique_ptr<BitmapObject, Releaser<deleteBitmap>>;
using UniqueAudioDevice = std::unique_ptr<AudioDeviceObject, Releaser<releaseAudioDevice>>;
using UniqueDirectory = std::unique_ptr<DirectoryObject, Releaser<closeDirectory>>;
using UniqueFile = std::unique_ptr<FileObject, Releaser<closeFile>>;

} // namespace platform
