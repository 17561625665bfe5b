#pragma once

// The one seam between the kuv engine and the system it runs on, in the
// engine's own terms: a window that shows a 32-bit picture, the events of
// that window with keys in the engine's own codes, a clock, an audio
// stream, files. One back end is linked per program, each in its folder
// beside this file: the desktop API (win32), SDL2 (sdl), the scripted one
// of the tests (headless), the browser (web). Each performs these calls
// its own way: the desktop API's window classes, message pump, device
// contexts and bitmaps live inside its back end and nowhere else. Files
// are the system's own (Windows or POSIX) under every back end.
//
// Everything is called on the program's one thread. Handles are opaque
// pointers; every resource has a release function and a std::unique_ptr
// alias, so owners hold them by RAII.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

namespace platform {

struct WindowObject;
struct AudioStreamObject;
struct DirectoryObject;
struct FileObject;

using Window = WindowObject*;
using AudioStream = AudioStreamObject*;
using Directory = DirectoryObject*;
using File = FileObject*;

template <auto Release> struct Releaser {
    template <typename T> void operator()(T* handle) const { Release(handle); }
};

// Right and bottom are exclusive.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    constexpr bool operator==(const Rect&) const = default;
};

struct Size {
    int32_t width = 0;
    int32_t height = 0;
    constexpr bool operator==(const Size&) const = default;
};

// ---- Keys ------------------------------------------------------------------

// The engine's key codes. Every back end maps its system's keys into these
// and nothing else; a key it has no code for arrives as Unknown. The ranges
// of digits, letters, function keys and keypad digits are contiguous, in
// their order.
enum class Key : uint8_t {
    Unknown,
    Left,
    Right,
    Up,
    Down,
    Space,
    Escape,
    Enter,
    Backspace,
    Tab,
    Insert,
    Delete,
    Home,
    End,
    PageUp,
    PageDown,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    LeftAlt,
    RightAlt,
    Digit0, // the digits of the main keyboard, 0 to 9
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    A, // the letters, A to Z
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    F1, // the function keys, F1 to F12
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Keypad0, // the digits of the numeric keypad, 0 to 9
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadMultiply,
    KeypadMinus,
    KeypadPlus,
    KeypadDivide,
    KeypadPeriod,
    KeypadEnter,
    // A game controller's controls, when the application has them stand for
    // themselves (setPadKeys) rather than for the keyboard's keys: the
    // d-pad's four directions (the left stick's with them), then the buttons.
    PadUp,
    PadDown,
    PadLeft,
    PadRight,
    PadA,
    PadB,
    PadX,
    PadY,
    PadBack,
    PadStart,
    PadLeftShoulder,
    PadRightShoulder,
    PadLeftStick,
    PadRightStick,
    Count // not a key: the number of codes
};
inline constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);

// The n-th key of a contiguous range: keyAt(Key::Digit0, 5) is Digit5.
constexpr Key keyAt(Key first, int32_t n) {
    return static_cast<Key>(static_cast<int32_t>(first) + n);
}

// A key's name, as SDL names it ("Up", "Space", "Escape", "Return", "P",
// "F5", "Keypad 5", "Backspace", "Tab"); "" for Unknown. The engine's one
// table of its keys, for settings that bind keys by name. A controller's
// codes are named "Pad A", "Pad Up" and so on.
const char* keyName(Key key);
// The key of a name, letter case ignored; Unknown when no key has it.
Key keyNamed(std::string_view name);
// A controller's code by the name SDL gives the control ("a", "start",
// "dpup", "leftshoulder"), and back; Unknown and "" for anything else.
bool isPadKey(Key key);
const char* padKeyName(Key key);
Key padKeyNamed(std::string_view name);

// Modifier keys held with a key, as bits.
enum : uint8_t {
    kModShift = 0x01,
    kModCtrl = 0x02,
    kModAlt = 0x04,
};

// ---- Events ----------------------------------------------------------------

enum class EventKind : uint8_t {
    None,
    Quit,      // the system ends the program; code is the exit code
    Close,     // the user asks to close the window (where the system does not
               // close it itself and send Quit, as the desktop API does)
    Expose,    // the system shows the window again after hiding part of it
    Resize,    // the client area is now width x height
    KeyDown,   // key, modifiers, controller; a held key repeats its KeyDown
    KeyUp,     // key, modifiers, controller
    MouseMove, // x, y
    MouseDown, // button, x, y
    MouseUp,   // button, x, y
};

struct Event {
    EventKind kind = EventKind::None;
    Key key = Key::Unknown;
    uint8_t modifiers = 0; // kMod* bits held with the key
    // A key a game controller's control stands for (PadKeys: by default the
    // d-pad and left stick are the arrows, A is Space and Start is Escape).
    bool controller = false;
    uint8_t button = 0; // 0 left, 1 right, 2 middle
    int32_t x = 0;      // the pointer in client pixels
    int32_t y = 0;
    int32_t width = 0; // Resize: the new client area
    int32_t height = 0;
    int32_t code = 0; // Quit
};

// Takes the next pending event without waiting; false when there is none.
// A back end whose system keeps a message queue takes at most one system
// message per call, and a message that means nothing to the engine is
// handled there (false is returned). Mouse motion never queues up behind
// itself: the pointer's newest position waits as one move, handed out when
// nothing else is waiting, so motion never stands between the user and a
// key.
bool pollEvent(Event& event);

// ---- Game controllers ------------------------------------------------------

// The controls of a game controller that stand for keys: its buttons, and
// the left stick's four directions.
enum class PadButton : uint8_t {
    DpadLeft,
    DpadRight,
    DpadUp,
    DpadDown,
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    LeftStick, // the sticks pressed in
    RightStick,
    Count // not a button: the number of them
};
inline constexpr size_t kPadButtonCount = static_cast<size_t>(PadButton::Count);

// The key each control stands for, Unknown for one that does nothing. Its
// key events are marked as a controller's (Event::controller).
struct PadKeys {
    Key buttons[kPadButtonCount];
    Key stick[4]; // left, right, up, down
};
// As the engine has it unless told otherwise: the d-pad and the left stick
// are the arrows, A is Space, Start is Escape, the rest does nothing.
inline constexpr PadKeys kDefaultPadKeys = {{Key::Left, Key::Right, Key::Up, Key::Down, Key::Space,
                                             Key::Unknown, Key::Unknown, Key::Unknown, Key::Unknown,
                                             Key::Escape, Key::Unknown, Key::Unknown, Key::Unknown,
                                             Key::Unknown},
                                            {Key::Left, Key::Right, Key::Up, Key::Down}};
// Makes the controls stand for other keys from now on; what a pad holds
// at that moment is let go without a key event. Meant for start-up.
void setPadKeys(const PadKeys& keys);

// ---- Window ----------------------------------------------------------------

struct WindowSpec {
    const char* title = "";
    int32_t x = 0; // where the window's outer top-left corner goes
    int32_t y = 0;
    int32_t clientWidth = 0; // the client area the window is fitted to
    int32_t clientHeight = 0;
};

// The room a window has on the monitor it is on (a window not yet shown:
// the monitor its place is on, or the nearest one): the monitor's usable
// area in screen pixels, which is the whole monitor less the task bars,
// docks and panels the system keeps there, and the frame the system puts
// around the window's client area, as thick as it is at each side (0 where
// the window has none, or none is known before the window is shown).
struct Insets {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    constexpr bool operator==(const Insets&) const = default;
};
struct ScreenRoom {
    Rect usable; // empty when the system cannot say
    Insets frame;
};

// Makes the window, not yet shown; none when there is no display to put a
// window on (a back end never pretends to have made one that nobody can
// see), and windowError() then says why in the back end's words. The window
// is resizable; closing it asks the program to end.
Window openWindow(const WindowSpec& spec);
const char* windowError();
ScreenRoom screenRoom(Window window);
// Moves a window that is not shown yet, as if it had been opened there:
// its outer top-left corner to (x, y), its client area to client.
void placeWindow(Window window, int32_t x, int32_t y, Size client);
// Shows the window with its client area fitted to the size asked for and
// the arrow pointer over it.
void showWindow(Window window);
// Full screen: the window covers the whole monitor it is on, frameless,
// without a change of display mode, and the pointer is hidden over it;
// false gives it back its frame, place and size, and the pointer. True
// when the window is now in the state asked for; false when the system
// refused or cannot give it (a desktop without a window manager that
// makes windows full screen), and the window then stays as it was.
bool setFullscreen(Window window, bool fullscreen);
// The client area now; 0 x 0 when the window is gone.
Size clientSize(Window window);
// Takes the window off the screen and frees it.
void closeWindow(Window window);
using UniqueWindow = std::unique_ptr<WindowObject, Releaser<closeWindow>>;

// A 32-bit picture: pixel (x, y) is pixels[x + y * pitch], the top row
// first, each pixel blue | green << 8 | red << 16 (the top byte unused).
struct Image {
    const uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0; // in pixels, at least width
};

// Shows the picture in the client area, stretched over destination: every
// pixel a block of whole screen pixels, nearest neighbour, no blending (the
// engine asks for whole multiples of the picture's size). With letterbox
// the rest of the client area is black. Without, the back end draws nothing
// else where its system keeps the window's pixels (the desktop API) and
// paints the rest black where it draws the whole window every time (a
// renderer). The picture is read during the call only.
void present(Window window, const Image& image, const Rect& destination, bool letterbox);

// ---- Time ------------------------------------------------------------------

// The system's millisecond timer (the desktop API's multimedia timer) in
// microseconds, wrapping: whole milliseconds times 1000.
uint32_t timeMicros();
// Sleeps micros / 1000 whole milliseconds; a request under a millisecond
// only yields the processor.
void sleepMicros(uint32_t micros);

// The system's finest monotonic clock in microseconds from an arbitrary
// start, 64 bits wide so it never wraps in a run: the desktop API's
// performance counter, the POSIX monotonic clock, the page's clock. For
// pacing to absolute deadlines, finer than the millisecond timer.
uint64_t preciseMicros();
// Sleeps about micros microseconds, as finely as the system's timers allow
// (under a millisecond where they can), and may wake late by their slack;
// where the system cannot sleep that finely it sleeps less rather than
// more, so a caller that must not oversleep checks preciseMicros after.
// 0 only yields the processor.
void sleepPreciseMicros(uint32_t micros);

// ---- Audio -----------------------------------------------------------------

// A stream of mono signed 16-bit samples at sampleRate to the default
// playback device, opened paused; none when there is no device. The window
// is the one the sound belongs to (the desktop API gives a device its
// priority for a window).
//
// Playing is a push model: the caller queues samples and the device
// consumes them at its own rate, from a queue the back end owns. No
// callback of ours runs on another thread and nothing here takes a lock.
// Queueing fails (false) when the device refuses or has vanished; the
// caller then stops feeding it. queuedAudio says how many queued samples
// still wait to be played (0 for none or a lost device). A stream consumes
// only while playing; one that runs dry plays silence.
AudioStream openAudio(Window window, uint32_t sampleRate);
// Why the last openAudio gave none, in the back end's words.
const char* audioError();
bool queueAudio(AudioStream stream, const int16_t* samples, uint32_t count);
uint32_t queuedAudio(AudioStream stream);
void playAudio(AudioStream stream, bool play); // false pauses
void closeAudio(AudioStream stream);
using UniqueAudioStream = std::unique_ptr<AudioStreamObject, Releaser<closeAudio>>;

// ---- Process ---------------------------------------------------------------

// The running program's file name without its folder or extension
// ("kuvpac-headless"), however it was started, for its lines on stderr.
const char* programName();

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

using UniqueDirectory = std::unique_ptr<DirectoryObject, Releaser<closeDirectory>>;
using UniqueFile = std::unique_ptr<FileObject, Releaser<closeFile>>;

} // namespace platform
