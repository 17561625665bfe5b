#pragma once

// Whether the window tests can run here: the virtual X server's wrapper, the
// tool that finds windows and types into them and the one that shoots them
// are installed, and the server starts.
bool xvfbWorks();
