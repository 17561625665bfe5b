#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "testing/engine_harness.h"

// What the archive checks share: one application object for the whole
// process, built like the process entry builds it, on the headless back end,
// in a private working directory (so a caller's paths must be absolute).
// There is no log.kuvlog there, so the loader's log lines are searched for
// and dropped.
namespace fuzzcheck {

EngineHarness& romHost();

// Writes the input as PUCKMAN.PAC of that directory; a description of the
// fault when it cannot.
std::string writeArchive(const uint8_t* data, size_t size);

} // namespace fuzzcheck
