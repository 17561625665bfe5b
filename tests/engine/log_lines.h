#pragma once

#include "engine/log.h"

// Two log lines as the application's start-up writes them, and the text
// they leave in a log file that receives them.
inline void logTwoLines() {
    writeLog("Start_GameEngineInit\n");
    writeLog("Filepath '%s'\n", "PUCKMAN.PAC");
}
inline constexpr const char* kTwoLines = "Start_GameEngineInit\nFilepath 'PUCKMAN.PAC'\n";
