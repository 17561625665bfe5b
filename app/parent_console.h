#pragma once

// Windows only. A GUI-subsystem program starts without standard streams of
// its own: started from a console, its --help, --version and stderr lines
// would go nowhere. This attaches the console of the process that started
// it, when there is one, and points each stream that has no handle at it.
// A stream the starter redirected (to a file or a pipe) is left alone.
void useParentConsole();
