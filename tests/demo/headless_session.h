#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The scripted session of the golden pictures, read from session.txt.
struct HeadlessSession {
    struct Press {
        int32_t frame = 0;
        std::string option; // "--press FRAME:KEY:COUNT"
    };
    std::vector<Press> presses;
    struct Shot {
        std::string name;
        int32_t frames = 0;
    };
    std::vector<Shot> pictures;
};

bool readHeadlessSession(const std::string& path, HeadlessSession& session, std::string& error);

// Runs kuvpac-headless on the bundled set for `frames` frames with the
// session's presses that fall within them, and writes the last picture to pngPath.
bool runHeadless(const HeadlessSession& session, int32_t frames, const std::string& pngPath);
