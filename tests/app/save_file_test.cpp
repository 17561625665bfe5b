// The write path of a save state: the temporary file is always a new one of
// the save's own, so nothing planted beside the slot is opened, followed or
// waited on; the slot is only ever seen whole, however many programs save
// to it; a device under the slot's name is refused.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/save_state.h"
#include "testing/engine_harness.h"
#include "testing/temp_dir.h"
#include "tests/app/run_program.h"
#include "tests/app/test_rom_set.h"

namespace {

namespace fs = std::filesystem;
using savestate::Problem;

const std::string kRunner = KUVPAC_HEADLESS_PATH;
constexpr platform::Key kF5 = platform::Key::F5;

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const fs::path& path) {
    const std::vector<uint8_t> bytes = readFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// A save-state file as the board would write it, told apart by its frame
// count, so that a reader can tell whole files of two writers apart.
std::array<uint8_t, savestate::kFileSize> stateFile(PacmanMachine& board, int32_t frameCount) {
    board.frameCount = frameCount;
    std::array<uint8_t, savestate::kFileSize> file{};
    savestate::encode(board, 0x1234ABCD, file);
    return file;
}

// Whether the file under the name is a save state that checks out whole,
// and its frame count.
bool wholeState(const std::string& path, uint32_t& frameCount) {
    std::vector<uint8_t> bytes;
    return savestate::readFile(path, bytes) == Problem::None &&
           savestate::check(bytes, 0x1234ABCD, frameCount) == Problem::None;
}

std::vector<std::string> leftovers(const std::string& slot) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator("."))
        if (const std::string name = entry.path().filename().string();
            name.rfind(slot + ".", 0) == 0)
            names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

enum class Plant { File, Directory, Fifo, LinkToVictim, DanglingLink, LinkToFifo };

struct PlantCase {
    const char* what;
    Plant plant;
};

const PlantCase kPlants[] = {
    {"another program's file", Plant::File},
    {"a directory", Plant::Directory},
#ifndef _WIN32
    // Named pipes and links live in folders on POSIX only (wine makes no links).
    {"a named pipe without a reader", Plant::Fifo},
    {"a link to a file of the user's", Plant::LinkToVictim},
    {"a link to nowhere", Plant::DanglingLink},
    {"a link to a named pipe", Plant::LinkToFifo},
#endif
};

void plant(Plant what, const std::string& name) {
    switch (what) {
    case Plant::File: writeText(name, "someone else's"); return;
    case Plant::Directory: fs::create_directory(name); return;
#ifndef _WIN32
    case Plant::Fifo: ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0); return;
    case Plant::LinkToVictim: fs::create_symlink("victim", name); return;
    case Plant::DanglingLink: fs::create_symlink("nowhere/at/all", name); return;
    case Plant::LinkToFifo:
        ASSERT_EQ(::mkfifo("pipe", 0600), 0);
        fs::create_symlink("pipe", name);
        return;
#else
    default: FAIL() << "no such plant on Windows";
#endif
    }
}

// Whatever stands at the first name a save tries is passed over for the
// next name, at once: the save succeeds, the slot holds the whole state,
// and the planted thing and what it leads to are as they were.
TEST(SaveFile, NothingPlantedAtATemporaryNameIsOpenedFollowedOrWaitedOn) {
    PacmanMachine board;
    const auto file = stateFile(board, 77);
    for (const PlantCase& c : kPlants) {
        SCOPED_TRACE(c.what);
        ScopedWorkDir dir;
        writeText("victim", "the user's own");
        const std::string planted = "slot.state.planted.tmp";
        plant(c.plant, planted);
        // The first name offered is the planted one, then fresh ones.
        int32_t offered = 0;
        const savestate::TemporaryNames names = [&](const std::string& path) {
            return offered++ == 0 ? planted : savestate::temporaryName(path);
        };
        const std::optional<bool> saved = answerWithin(5, [&] {
            return savestate::writeFileWhole("slot.state", file.data(), file.size(), names) ==
                   Problem::None;
        });
        ASSERT_TRUE(saved.has_value()) << "the save waited";
        EXPECT_TRUE(*saved);
        uint32_t frames = 0;
        EXPECT_TRUE(wholeState("slot.state", frames));
        EXPECT_EQ(frames, 77u);
        EXPECT_EQ(fs::symlink_status("slot.state").type(), fs::file_type::regular);
        EXPECT_EQ(readText("victim"), "the user's own");
        EXPECT_EQ(leftovers("slot.state"), std::vector<std::string>{planted})
            << "the plant stays, and no temporary is left";
        if (c.plant == Plant::File) {
            EXPECT_EQ(readText(planted), "someone else's");
        }
#ifndef _WIN32
        if (c.plant == Plant::Fifo) {
            EXPECT_EQ(fs::status(planted).type(), fs::file_type::fifo);
        }
        if (c.plant == Plant::LinkToVictim) {
            EXPECT_EQ(fs::read_symlink(planted), "victim");
        }
#endif
    }
}

// What was reported: F5 in the game and --save-state of the runner with a
// named pipe or a link at the name all saves once used (the slot's name and
// ".tmp"), and a link at the slot itself, which is replaced, never followed.
TEST(SaveFile, ThePlantsOfTheReportNeitherHoldUpNorRedirectASave) {
    struct Case {
        const char* what;
        Plant plant;
        const char* at; // appended to the slot's name
    };
    const Case cases[] = {
        {"a file at the old temporary name", Plant::File, ".tmp"},
#ifndef _WIN32
        {"a named pipe at the old temporary name", Plant::Fifo, ".tmp"},
        {"a link to a victim at the old temporary name", Plant::LinkToVictim, ".tmp"},
        {"a link to a victim at the slot", Plant::LinkToVictim, ""},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedWorkDir dir;
        ASSERT_TRUE(testrom::writeArchive());
        writeText("victim", "the user's own");
        plant(c.plant, std::string("kuvpac-1.state") + c.at);
        const bool slotPlanted = std::string(c.at).empty();

        // F5 in the game, in a child that an alarm ends should it wait.
        const std::optional<bool> pressed = answerWithin(5, [] {
            EngineHarness harness;
            harness.engine().init();
            harness.tick();
            harness.engine().keyEvent(kF5, 0, true);
            return fs::is_regular_file(fs::symlink_status("kuvpac-1.state"));
        });
        ASSERT_TRUE(pressed.has_value()) << "F5 waited";
        EXPECT_TRUE(*pressed);
        EXPECT_EQ(readText("victim"), "the user's own");

        // The runner, with a limit should it wait.
        if (slotPlanted) {
            fs::remove("kuvpac-1.state");
            plant(c.plant, "kuvpac-1.state");
        }
        const ProgramResult r = runProgram(
            kRunner, {"--frames", "2", "--save-state", "kuvpac-1.state"}, std::chrono::seconds(30));
        ASSERT_FALSE(r.timedOut) << "--save-state waited";
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(readFileBytes("kuvpac-1.state").size(), savestate::kFileSize);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("kuvpac-1.state")));
        EXPECT_EQ(readText("victim"), "the user's own");
        if (!slotPlanted) {
            EXPECT_TRUE(fs::exists(fs::symlink_status(std::string("kuvpac-1.state") + c.at)));
        }
    }
}

// Two writers saving one slot over and over, with and without a third
// program looking at it: every look finds one writer's whole file, and
// every save succeeds. Windows refuses to replace a file while anyone has
// it open (a look, or the other writer's rename, whose handle outlives the
// move by a moment that a busy machine can stretch past the retries), so
// there a save may fail, and it says why.
TEST(SaveFile, TwoWritersOnOneSlotLeaveItWholeAtEveryLook) {
    PacmanMachine first;
    PacmanMachine second;
    const auto fileOne = stateFile(first, 1);
    const auto fileTwo = stateFile(second, 2);
    for (const bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "watched" : "unwatched");
        ScopedWorkDir dir;
        ASSERT_EQ(savestate::writeFileWhole("slot.state", fileOne.data(), fileOne.size()),
                  Problem::None);
        constexpr int32_t kSaves = 300;
        std::atomic<int32_t> failedSaves{0};
        std::atomic<int32_t> inUse{0};
        std::atomic<bool> writing{true};
        const auto writer = [&](const std::array<uint8_t, savestate::kFileSize>& file) {
            for (int32_t i = 0; i < kSaves; ++i) {
                const Problem problem =
                    savestate::writeFileWhole("slot.state", file.data(), file.size());
                if (problem != Problem::None) ++failedSaves;
                if (problem == Problem::InUse) ++inUse;
            }
        };
        int32_t looks = 0;
        int32_t broken = 0;
        std::thread watcher([&] {
            while (watched && writing) {
                uint32_t frames = 0;
                ++looks;
                if (!wholeState("slot.state", frames) || (frames != 1 && frames != 2)) ++broken;
            }
        });
        std::thread one(writer, std::cref(fileOne));
        std::thread two(writer, std::cref(fileTwo));
        one.join();
        two.join();
        writing = false;
        watcher.join();
        uint32_t frames = 0;
        EXPECT_TRUE(wholeState("slot.state", frames));
        EXPECT_EQ(broken, 0) << "of " << looks << " looks";
        if (watched) {
            EXPECT_GT(looks, 0);
        }
#ifdef _WIN32
        EXPECT_EQ(failedSaves, inUse) << "a refused save says the file is in use";
        std::printf("%s: %d of %d saves found the slot in use\n", watched ? "watched" : "unwatched",
                    failedSaves.load(), 2 * kSaves);
#else
        EXPECT_EQ(failedSaves, 0);
#endif
        EXPECT_EQ(leftovers("slot.state"), std::vector<std::string>{}) << "no temporary is left";
    }
}

// A device under the slot's name is never renamed over (that would take
// the device's name from it), and the reason is said as it is.
TEST(SaveFile, ADeviceAtTheSlotIsRefusedAsADevice) {
    ScopedWorkDir dir;
    PacmanMachine board;
    const auto file = stateFile(board, 5);
#ifdef _WIN32
    const std::vector<std::string> devices = {"NUL", "CON", "COM1", "nul.state"};
#else
    // Through a link of our own, so that no device of the system is at risk.
    fs::create_symlink("/dev/null", "null.state");
    const std::vector<std::string> devices = {"null.state"};
#endif
    for (const std::string& device : devices) {
        SCOPED_TRACE(device);
        EXPECT_EQ(savestate::writeFileWhole(device, file.data(), file.size()), Problem::Device);
        std::vector<uint8_t> bytes;
        EXPECT_EQ(savestate::readFile(device, bytes), Problem::Device);
    }
    EXPECT_EQ(std::string(savestate::describe(Problem::Device)), "a device, not a file");
    EXPECT_EQ(leftovers("null.state"), std::vector<std::string>{});
}

} // namespace
