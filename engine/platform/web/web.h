#pragma once

#include <cstdint>

// What the web back end offers the program's web entry besides the seam:
// the browser calls into the program rather than the program looping, so
// the entry hands the back end one pass of its loop to run per animation
// frame, and the page's scripting interface reaches the keys and the
// picture through here.
namespace platform::web {

// One pass of the program's loop: at most one message, then one frame.
using Pass = void (*)(void* context);

// Runs pass once per animation frame of the browser, but no more often
// than 60 times a second on a faster display, and shows the window's
// picture on the canvas after it. Paused, no pass runs until
// setLoopPaused(false); the picture stays.
void runOnAnimationFrames(Pass pass, void* context, bool paused);
void setLoopPaused(bool paused);
bool loopPaused();

// Puts the main window's latest picture on the canvas (the animation
// frames do it after their pass; a script that runs passes itself calls it
// after them).
void showPicture();

// The main window's picture as RGBA bytes, top row first; null before the
// first frame was presented.
const uint8_t* pictureRgba(int32_t& width, int32_t& height);

// Queues a key of the page's keyboard, named by its KeyboardEvent.code, as
// if it had been pressed or let go: the very path of the browser's own
// keys. Unknown names act as every key the engine does not name.
void postKey(const char* code, bool down);

// Writes the working directory through to the browser's storage, after the
// program changed a file in it (a save state, the log).
void persistFiles();

} // namespace platform::web
