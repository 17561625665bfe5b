#pragma once

namespace platform::sdl {

// Where SDL draws through a connection to a display server (X11), a broken
// connection (the server has ended) ends the program at once with one line
// on stderr, "PROGRAM: lost the connection to the display", and status 1.
// Left to itself the X library prints its own lines and calls exit, whose
// clean-up would talk to the dead server again and never finish. Nothing
// is done for the other drivers.
void endOnLostDisplay(const char* program);

} // namespace platform::sdl
