/*
 * Carries a board's state to and from a file by chaining the savestate steps: encode then
 * writeFileWhole going out, readFile, check, then loadState coming in. The chosen slot only shapes
 * a file name; save and load use the path they are given.
 */
#include "app/save_slots.h"

#include <cstdio>
#include <vector>

#include "engine/log.h"

std::string SaveSlots::fileName(int32_t slot) {
    // The longest int32_t prints as 11 characters, so a name needs at most 7 + 11 + 6 bytes and
    // the terminator, 25.
    char name[32];
    std::snprintf(name, sizeof name, "kuvpac-%d.state", static_cast<int>(slot));
    return name;
}

void SaveSlots::choose(int32_t chosen) {
    if (chosen < 1 || chosen > kSlotCount) return;
    slot = chosen;
    writeLog("Save state slot %d\n", slot);
}

savestate::Problem SaveSlots::save(PacmanMachine* board, uint32_t romSet,
                                   const std::string& path) const {
    // Stands when board is null, so that case is logged and returned like a failed write.
    savestate::Problem problem = savestate::Problem::NoMachine;
    if (board != nullptr) {
        std::array<uint8_t, savestate::kFileSize> file{};
        savestate::encode(*board, romSet, file);
        problem = savestate::writeFileWhole(path, file.data(), file.size());
    }
    if (problem == savestate::Problem::None) {
        writeLog("Save state saved to '%s'\n", path.c_str());
    } else {
        writeLog("Save state '%s' not saved: %s\n", path.c_str(), savestate::describe(problem));
    }
    return problem;
}

savestate::Problem SaveSlots::load(PacmanMachine* board, uint32_t romSet,
                                   const std::string& path) const {
    std::vector<uint8_t> file;
    uint32_t frameCount = 0;
    savestate::Problem problem = savestate::Problem::NoMachine;
    if (board != nullptr) problem = savestate::readFile(path, file);
    // Skipped after a failed read, so the first problem is the one reported.
    if (problem == savestate::Problem::None) problem = savestate::check(file, romSet, frameCount);
    if (problem != savestate::Problem::None) {
        writeLog("Save state '%s' refused: %s\n", path.c_str(), savestate::describe(problem));
        return problem;
    }
    // loadState is given no length: check has held the file to 31447 bytes, so 31423 follow the
    // 24-byte header.
    board->loadState(file.data() + savestate::kHeaderSize);
    // The snapshot leaves the frame count out; restoring it keeps the frames
    // the picture is drawn on where they were in the saved run.
    board->frameCount = static_cast<int32_t>(frameCount);
    writeLog("Save state loaded from '%s'\n", path.c_str());
    return problem;
}
