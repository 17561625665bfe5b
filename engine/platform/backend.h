#pragma once

// What the memory part of the platform layer (device contexts, bitmaps,
// blits, window classes, the posted-message queue, in memory/) needs from
// the SDL or headless back end linked with it, and what those back ends take
// from it. The Win32 back end has the real objects and uses none of this.
// Not for the engine.

#include <cstdint>

#include "engine/platform/platform.h"

namespace platform {

// A 32-bit pixel surface, top row first; pitch in pixels.
struct PixelTarget {
    uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
};

// A client-area point as mouse messages carry it in lParam: x in bits 0-15,
// y in bits 16-31.
inline intptr_t packPoint(int32_t x, int32_t y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(y) & 0xFFFF) << 16 |
                                 (static_cast<uint32_t>(x) & 0xFFFF));
}

namespace backend {
// The client area of a window as pixels; empty when it cannot be drawn.
PixelTarget windowPixels(WindowObject* window);
// A blit is about to copy this image into the window.
void imageBlitted(WindowObject* window, const void* bits, const BitmapInfo& info);
// A blit has changed the window's pixels.
void windowDrawn(WindowObject* window);
// The procedure of the window's class; null once the window is destroyed.
WindowProc procedureOf(WindowObject* window);
} // namespace backend

namespace shared {
// The procedure registered for a class name, or null.
WindowProc findWindowClass(const char* className);
// Takes the quit message or the oldest posted message.
bool takePosted(Message& message);
// Appends to the posted queue; false when it is full.
bool postMessage(const Message& message);
// Queues a message of the user's input as the desktop does: a mouse move
// becomes the one pending move (a newer position replacing the older), a
// click goes behind a pending move, anything else is posted. False when
// the queue is full.
bool postInput(const Message& message);
// Takes the pending mouse move, which a back end hands out only when no
// other message is waiting; false when there is none.
bool takeMouseMove(Message& message);
// Drops every waiting message of a window that is about to be freed, as the
// desktop does when a window goes: none can reach it afterwards.
void forgetWindow(Window window);
void resetQueue();
} // namespace shared

} // namespace platform
