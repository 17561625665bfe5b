// F12 on the desktop: the framebuffer as PNG files in the working directory.
#include <ctime>

#include "app/game_engine.h"
#include "app/screenshot.h"
#include "engine/log.h"

bool GameEngine::takeScreenshot() {
    const FrameImage picture =
        screenshot::imageOfFramebuffer(framebuffer, kFrameWidth, kFrameHeight);
    // The copy at the window's scale shows what the player sees, block for
    // block; a 1:1 window needs none.
    const int32_t scale = display->isScaled() ? display->getViewport().scale : 1;
    screenshot::Files files;
    const bool written =
        screenshot::write("", picture, scale, screenshot::localTime(std::time(nullptr)), files);
    if (!written) {
        writeLog("Screenshot not saved: cannot write the file\n");
        announce("Screenshot not saved: cannot write the file");
    } else if (files.scaled.empty()) {
        writeLog("Screenshot saved to '%s'\n", files.picture.c_str());
    } else {
        writeLog("Screenshot saved to '%s' and '%s'\n", files.picture.c_str(),
                 files.scaled.c_str());
    }
    if (written) announce("Screenshot " + files.picture);
    return written;
}
