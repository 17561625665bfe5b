/*
 * Turns a text script into key presses and picture requests, then renders them by launching the
 * runner through the system shell. The reader formats each press as a ready command-line option
 * and keeps its frame beside it, so that the launch can leave out presses past the end of the run.
 * Both report failure by returning false, and only the reader also gives a message.
 */
#include "headless_session.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

// Appends to session, so the entries before a faulty line stay in it when this returns false.
bool readHeadlessSession(const std::string& path, HeadlessSession& session, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::string line;
    for (int32_t number = 1; std::getline(in, line); ++number) {
        // Skipped lines still advance number, so an error names the line as an editor counts it.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "press") {
            int32_t frame = 0, count = 0;
            std::string key;
            // A missing or non-numeric count, as in "press 30 space", fails here and falls through
            // to the error below.
            if (words >> frame >> key >> count) {
                session.presses.push_back({frame, "--press " + std::to_string(frame) + ":" + key +
                                                      ":" + std::to_string(count)});
                continue;
            }
        } else if (kind == "picture") {
            HeadlessSession::Shot shot;
            if (words >> shot.name >> shot.frames) {
                session.pictures.push_back(shot);
                continue;
            }
        }
        error = path + ":" + std::to_string(number) + ": not a press or picture line";
        return false;
    }
    return true;
}

namespace {

// A path as one word of the command shell: sh takes single quotes; cmd.exe
// takes double ones, and needs /d for cd to change the drive as well.
#ifdef _WIN32
std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}
constexpr const char* kChangeDirectory = "cd /d ";
constexpr const char* kNullDevice = "NUL";
#else
std::string quoted(const std::string& path) {
    return "'" + path + "'";
}
constexpr const char* kChangeDirectory = "cd ";
constexpr const char* kNullDevice = "/dev/null";
#endif

} // namespace

bool runHeadless(const HeadlessSession& session, int32_t frames, const std::string& pngPath) {
    // The runner reads PUCKMAN.PAC from its working directory.
    std::string command = kChangeDirectory + quoted(KUV_DEMO_BINARY_DIR) + " && " +
                          quoted(KUV_HEADLESS) + " --frames " + std::to_string(frames);
    for (const HeadlessSession::Press& press : session.presses) {
        // A 120-frame run keeps a press at frame 120, a 100-frame run drops it.
        if (press.frame <= frames) command += " " + press.option;
    }
    command += " --png " + quoted(pngPath) + " > " + kNullDevice;
    return std::system(command.c_str()) == 0;
}
