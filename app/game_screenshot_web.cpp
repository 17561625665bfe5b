// F12 in the browser: the page has no files to write a picture to.
#include "app/game_engine.h"
#include "engine/log.h"

bool GameEngine::takeScreenshot() {
    writeLog("Screenshot not saved: the page writes no files\n");
    announce("Screenshot not saved: the page writes no files");
    return false;
}
