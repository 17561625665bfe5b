/*
 * Runs the engine's start-up against ROM archives that are good, missing, damaged, short,
 * oversized or not regular files, and checks the resulting log, stderr text, return code, board
 * and picture. Expected logs are joined from small builders, one per outcome of reading a member,
 * in the order the members are read, and compared line for line. A typical test enters a temporary
 * working directory, puts PUCKMAN.PAC there, builds an EngineHarness and calls init(), in that
 * order, because the archive is found by a relative name. Later tests call loadGameROM and
 * setActive directly to check reloading and the gate on switching the emulation off.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <zlib.h>

#include "engine/entry.h"
#include "machine/waveforms.h"
#include "testing/engine_harness.h"
#include "testing/temp_dir.h"
#include "tests/app/run_program.h"
#include "tests/app/test_rom_set.h"
#include "tests/app/zip_surgery.h"

namespace {

using Lines = std::vector<std::string>;

// The left operand is taken by value, so a chain such as kBegin + kCommon + kProgram appends to a
// copy and leaves the shared constants untouched. Order is kept, which matters because logs are
// compared as ordered lists.
Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The log of one member read from start to finish.
Lines unzipped(const std::string& member) {
    // These six lines are the full success path of one member. The other builders below are this
    // sequence cut short or given a different last line, so a change in the engine's wording has
    // to be made in each of them.
    return {"load file '" + member + "' from zip!\n",
            "unzLocateFile\n",
            "unzOpenCurrentFile\n",
            "unzReadCurrentFile\n",
            "unzCloseCurrentFile\n",
            "End_UnzipFile=true\n"};
}

// The lookup itself fails, so the log stops after unzLocateFile: nothing was opened, and no read
// or close line may follow.
Lines notFound(const std::string& member) {
    return {"load file '" + member + "' from zip!\n", "unzLocateFile\n",
            "Can not find '" + member + "' inside the zipfile !\n"};
}

// The archive fails to open before any lookup, so there is no unzLocateFile line. The tests use
// this with 82s126.4a, the first member asked for, because start-up gives up after that one
// failure.
Lines noArchive(const std::string& member) {
    return {"load file '" + member + "' from zip!\n", "Cannot open file 'PUCKMAN.PAC' !\n"};
}

// The damaged member inflates, but its check fails when it is closed.
Lines badCrc(const std::string& member) {
    // Same five steps as a good member, with the error in place of End_UnzipFile. The -105 is
    // minizip's UNZ_CRCERROR, which unzCloseCurrentFile returns once all the data has been read,
    // hence the close line before the error.
    return {"load file '" + member + "' from zip!\n",
            "unzLocateFile\n",
            "unzOpenCurrentFile\n",
            "unzReadCurrentFile\n",
            "unzCloseCurrentFile\n",
            "Error reading " + member + " -105!\n"};
}

// These constants are built at run time from one another. Within one source file they are
// initialised in order of definition, so kGoodLog must stay below the pieces it joins.
const Lines kCommon =
    unzipped("82s126.4a") + unzipped("82s123.7f") + Lines{"Files common loaded\n"};
const Lines kProgram = unzipped("namcopac.6e") + unzipped("namcopac.6f") + unzipped("namcopac.6h") +
                       unzipped("namcopac.6j");
const Lines kBegin = {"Start_GameEngineInit\n", "loadGame\n", "Start_loadGameROM\n",
                      "Filepath 'PUCKMAN.PAC'\n"};
// The setActive line belongs to a successful start only: init() reaches the switch itself once a
// set is loaded. The two failure endings below do not have it.
const Lines kLoaded = {"romsLoaded\n", "End_loadGameROM\n", "setActive\n", "End_GameEngineInit\n"};
const Lines kNotLoaded = {"rom not Loaded\n", "End_loadGameROM\n", "Game ROMs not found!\n",
                          "End_GameEngineInit\n"};
// A failure in the two PROMs ends the load earlier than one in the program or tile ROMs: there is
// no "rom not Loaded" and no "End_loadGameROM" line here, unlike in kNotLoaded.
const Lines kNoCommon = {"cannot load common Files\n", "Game ROMs not found!\n",
                         "End_GameEngineInit\n"};

// Serves as the whole expected log of a good set, and also as the fixed beginning to which the
// sound PROM cases append their one extra line.
const Lines kGoodLog =
    kBegin + kCommon + kProgram + unzipped("pacman.5e") + unzipped("pacman.5f") + kLoaded;

// Changes the stored names and leaves the data alone. The case that uses it still expects kGoodLog
// with lower-case names, so the lookup must ignore case and the log must show the name asked for,
// not the one in the archive.
std::vector<PacMember> inCapitals() {
    std::vector<PacMember> set = testrom::members();
    for (PacMember& m : set)
        std::transform(m.name.begin(), m.name.end(), m.name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // The lambda above takes an unsigned char because std::toupper is undefined for negative
    // values, which a plain char can hold.
    return set;
}

std::vector<PacMember> withLongTiles(size_t bytes = 8192) {
    // Index 6 ties this to the order of testrom::members(): the data goes back under pacman.5e, so
    // the seventh member has to be that one. The original bytes stay in front, so the picture must
    // come out the same as with the normal member.
    std::vector<uint8_t> tiles = testrom::members()[6].data;
    tiles.resize(bytes, 0xFF); // the second half would show as solid tiles if it were used
    return testrom::replaced("pacman.5e", tiles);
}

// A member that inflates far beyond any slot is refused, not read to its end.
Lines tooLong(const std::string& member) {
    // There is no close line, because the failure comes from the read. The -103 is minizip's
    // UNZ_BADZIPFILE. The same log is expected further down for a member whose data ends before
    // its declared size, so this builder covers both.
    return {"load file '" + member + "' from zip!\n", "unzLocateFile\n", "unzOpenCurrentFile\n",
            "unzReadCurrentFile\n", "Error reading " + member + " -103!\n"};
}

// Absent, Garbage and Directory ignore the member list. The last three first write a proper
// archive and then hurt one named member in it.
enum class Archive { Written, Absent, Garbage, Directory, BadCrc, Truncated, Scrambled };

// Also used as a plain parameter pack for writeCase, which reads members, archive and damaged.
// Tests that check something else pass an empty log and any value for loads.
struct StartupCase {
    const char* what;
    std::vector<PacMember> members;
    Archive archive;
    const char* damaged; // member hurt by zip surgery
    Lines log;
    bool loads;
};

std::vector<StartupCase> startupCases() {
    // Each failing log is the good log up to the member that fails, then that member's outcome,
    // then the matching ending: kNoCommon for the two PROMs, kNotLoaded for the others. The size
    // limit is tried on both sides: 1u << 20 is 1048576 bytes and loads, 1048577 is refused with
    // the -103 of tooLong.
    return {
        {"good archive", testrom::members(), Archive::Written, "", kGoodLog, true},
        {"member names in capitals", inCapitals(), Archive::Written, "", kGoodLog, true},
        {"8192-byte pacman.5e", withLongTiles(), Archive::Written, "", kGoodLog, true},
        {"short namcopac.6j", testrom::replaced("namcopac.6j", std::vector<uint8_t>(100, 0)),
         Archive::Written, "", kGoodLog, true},
        {"pacman.5f absent", testrom::without("pacman.5f"), Archive::Written, "",
         kBegin + kCommon + kProgram + unzipped("pacman.5e") + notFound("pacman.5f") + kNotLoaded,
         false},
        {"palette PROM absent", testrom::without("82s123.7f"), Archive::Written, "",
         kBegin + unzipped("82s126.4a") + notFound("82s123.7f") + kNoCommon, false},
        {"no archive", {}, Archive::Absent, "", kBegin + noArchive("82s126.4a") + kNoCommon, false},
        {"not a zip at all",
         {},
         Archive::Garbage,
         "",
         kBegin + noArchive("82s126.4a") + kNoCommon,
         false},
        {"CRC of namcopac.6f wrong", testrom::members(), Archive::BadCrc, "namcopac.6f",
         kBegin + kCommon + unzipped("namcopac.6e") + badCrc("namcopac.6f") + kNotLoaded, false},
        {"CRC of colour PROM wrong", testrom::members(), Archive::BadCrc, "82s126.4a",
         kBegin + badCrc("82s126.4a") + kNoCommon, false},
        // The bytes past the slot are read too, so the check still sees
        // damage that only a longer member can hide.
        {"CRC of an 8192-byte pacman.5e wrong", withLongTiles(), Archive::BadCrc, "pacman.5e",
         kBegin + kCommon + kProgram + badCrc("pacman.5e") + kNotLoaded, false},
        {"CRC of a 300-byte colour PROM wrong",
         testrom::replaced("82s126.4a", std::vector<uint8_t>(300, 0x0F)), Archive::BadCrc,
         "82s126.4a", kBegin + badCrc("82s126.4a") + kNoCommon, false},
        {"1 MB pacman.5e loads", withLongTiles(1u << 20), Archive::Written, "", kGoodLog, true},
        {"pacman.5e one byte over 1 MB", withLongTiles((1u << 20) + 1), Archive::Written, "",
         kBegin + kCommon + kProgram + tooLong("pacman.5e") + kNotLoaded, false},
    };
}

// Works on a relative path, so a ScopedWorkDir has to be alive before the call. It returns void
// because the ASSERT macros of GoogleTest can only be used in functions that do.
void writeCase(const StartupCase& c) {
    switch (c.archive) {
    case Archive::Absent: return;
    case Archive::Directory: std::filesystem::create_directory("PUCKMAN.PAC"); return;
    case Archive::Garbage: {
        std::FILE* f = std::fopen("PUCKMAN.PAC", "wb");
        ASSERT_NE(f, nullptr);
        // The first four bytes are the signature of a zip local file header. Zip readers find an
        // archive by the directory record at its end, which this text lacks, so it must be
        // refused. The space after \x04 also ends the hex escape.
        const char junk[] = "PK\x03\x04 this is not an archive, only its first bytes look like one";
        std::fwrite(junk, 1, sizeof junk, f);
        std::fclose(f);
        return;
    }
    // Written and the three kinds of damage all need a proper archive first, so they leave the
    // switch here.
    default: break;
    }
    ASSERT_TRUE(writePacArchive("PUCKMAN.PAC", c.members));
    if (c.archive == Archive::Written) return;
    std::vector<uint8_t> zip = readFileBytes("PUCKMAN.PAC");
    // Stays false when the surgery reports failure, for instance for a member it cannot hurt. The
    // assertion below then stops the case, which would otherwise run on an intact archive and
    // blame the engine.
    bool hurt = false;
    if (c.archive == Archive::BadCrc) hurt = zipsurgery::corruptCrc(zip, c.damaged);
    if (c.archive == Archive::Truncated) hurt = zipsurgery::truncateCompressed(zip, c.damaged);
    if (c.archive == Archive::Scrambled) hurt = zipsurgery::scrambleData(zip, c.damaged);
    ASSERT_TRUE(hurt) << c.damaged;
    // Opening with "wb" empties the file first, so nothing of the old archive is left behind the
    // new bytes when the surgery made it shorter.
    std::FILE* f = std::fopen("PUCKMAN.PAC", "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(zip.data(), 1, zip.size(), f);
    std::fclose(f);
}

// Comparing with a full vector checks the size as well as the colour: the picture must have
// exactly 240 * 320 = 76800 pixels, each 0. An empty picture does not count as black.
bool allBlack(const TestGameEngine& engine) {
    return engine.picture() == std::vector<uint16_t>(240 * 320, 0);
}

TEST(GameEngineStartup, LogsEveryStepAndLoadsOnlyAWholeSet) {
    for (const StartupCase& c : startupCases()) {
        SCOPED_TRACE(c.what);
        ScopedWorkDir dir;
        // The log is switched on before the engine exists, so that the very first line of start-up
        // is in it.
        dir.enableLog();
        writeCase(c);
        // Declared after dir, so it is destroyed first and the engine is gone before the working
        // directory is.
        EngineHarness harness;
        TestGameEngine& engine = harness.engine();
        // Without requireRomSet a missing or damaged set is no start-up error: init() still
        // returns 0, and the null machine is what tells the two outcomes apart.
        EXPECT_EQ(engine.init(), 0);
        EXPECT_EQ(dir.logLines(), c.log);
        EXPECT_EQ(engine.machine() != nullptr, c.loads);
        EXPECT_EQ(engine.getGameType(), c.loads ? 2 : 0);
        EXPECT_TRUE(engine.isInitDone());
        EXPECT_TRUE(engine.isActive()); // start-up never switches the emulation off

        // A whole set shows its picture after the first frame; anything less
        // leaves the window black.
        harness.tick();
        if (c.loads) {
            EXPECT_EQ(
                testrom::differences(engine.picture(), testrom::expectedFramebuffer(0xFF, 0xFF)),
                0u);
        } else {
            EXPECT_TRUE(allBlack(engine));
        }
    }
}

// Where the inflater gives up depends on the bytes, so only the shape of the
// read error is fixed: the member's name and a negative code.
TEST(GameEngineStartup, DamagedDataFailsTheMemberWithAReadError) {
    // Covers both groups of members: a tile ROM, whose failure ends in "rom not Loaded", and a
    // colour PROM, whose failure ends in "cannot load common Files".
    const std::vector<std::pair<Archive, const char*>> damage = {
        {Archive::Truncated, "pacman.5e"},
        {Archive::Scrambled, "pacman.5e"},
        {Archive::Truncated, "82s126.4a"},
    };
    for (const auto& [kind, member] : damage) {
        SCOPED_TRACE(member);
        ScopedWorkDir dir;
        dir.enableLog();
        // The empty log and the false are placeholders that writeCase does not read; the
        // expectations are spelled out below instead.
        writeCase({"damaged", testrom::members(), kind, member, {}, false});
        EngineHarness harness;
        TestGameEngine& engine = harness.engine();
        EXPECT_EQ(engine.init(), 0);
        EXPECT_EQ(engine.machine(), nullptr);
        const Lines log = dir.logLines();
        // Ending the prefix in the minus sign is what requires a negative code: "Error reading
        // pacman.5e -" matches any such number, and the check for "!\n" covers the end of the
        // line.
        const std::string prefix = std::string("Error reading ") + member + " -";
        const auto error = std::find_if(log.begin(), log.end(), [&](const std::string& line) {
            // With start position 0, rfind can match only at the beginning, so this is a
            // starts-with test that does not search the rest of the line.
            return line.rfind(prefix, 0) == 0;
        });
        // Must be fatal, since the next checks dereference the iterator and look at the line after
        // it.
        ASSERT_NE(error, log.end());
        EXPECT_EQ(error->substr(error->size() - 2), "!\n");
        // The PROMs are recognised by the "82s" at the start of their names, and that decides
        // which line has to follow the error.
        const bool common = std::string(member).rfind("82s", 0) == 0;
        EXPECT_EQ(*(error + 1), common ? "cannot load common Files\n" : "rom not Loaded\n");
        EXPECT_EQ(log.back(), "End_GameEngineInit\n");
        harness.tick();
        EXPECT_TRUE(allBlack(engine));
    }
}

// minizip checks a member's CRC only once it has read the size the entry
// declares, so a member whose data ends early went unchecked: its bytes
// loaded even when damaged. Such a member is a read error now; one that is
// honestly shorter than its slot (its entry says so) still loads.
TEST(GameEngineStartup, AMemberWhoseDataEndsBeforeItsDeclaredSizeIsAReadError) {
    // Separates what the archive holds from what it claims: the bytes really written, the bytes
    // the stored CRC is computed from, and the size the entry declares.
    struct ShortCase {
        const char* what;
        const char* member;
        std::vector<uint8_t> data; // as written; the CRC stored is that of `truth`
        std::vector<uint8_t> truth;
        uint32_t declared;
        Lines log;
    };
    const std::vector<PacMember> set = testrom::members();
    // Returns a copy, since a lambda's deduced return type drops the reference. The name must be
    // one in the set, because the search result is used without a check for the end.
    const auto dataOf = [&](const std::string& name) {
        return std::find_if(set.begin(), set.end(),
                            [&](const PacMember& m) { return m.name == name; })
            ->data;
    };
    std::vector<uint8_t> damaged = dataOf("namcopac.6e");
    // XOR with 0xFF flips every bit, so the byte is certain to differ whatever the ROM data is.
    damaged[0] ^= 0xFF;
    const Lines program = kBegin + kCommon;
    // The first two cases differ only in the damaged byte and expect the same log: the early end
    // is reported as -103 before any CRC comparison could give -105. The second holds the right
    // bytes with the right CRC and is refused all the same, because 4096 bytes arrive where 8192
    // are declared.
    const std::vector<ShortCase> cases = {
        {"namcopac.6e declares 8192, holds 4096 with its first byte damaged", "namcopac.6e",
         damaged, dataOf("namcopac.6e"), 8192, program + tooLong("namcopac.6e") + kNotLoaded},
        {"namcopac.6e declares 8192, holds its true 4096", "namcopac.6e", dataOf("namcopac.6e"),
         dataOf("namcopac.6e"), 8192, program + tooLong("namcopac.6e") + kNotLoaded},
        {"namcopac.6j declares 200, holds 100", "namcopac.6j", std::vector<uint8_t>(100, 0x3C),
         std::vector<uint8_t>(100, 0x3C), 200,
         program + unzipped("namcopac.6e") + unzipped("namcopac.6f") + unzipped("namcopac.6h") +
             tooLong("namcopac.6j") + kNotLoaded},
        {"the palette PROM declares 64, holds 32", "82s123.7f", dataOf("82s123.7f"),
         dataOf("82s123.7f"), 64,
         kBegin + unzipped("82s126.4a") + tooLong("82s123.7f") + kNoCommon},
    };
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedWorkDir dir;
        dir.enableLog();
        ASSERT_TRUE(writePacArchive("PUCKMAN.PAC", testrom::replaced(c.member, c.data)));
        std::vector<uint8_t> zip = readFileBytes("PUCKMAN.PAC");
        // Zero is the starting value zlib's crc32 takes for a new checksum, so one call over the
        // whole buffer gives the value a zip entry stores.
        const uint32_t crc =
            static_cast<uint32_t>(crc32(0, c.truth.data(), static_cast<uInt>(c.truth.size())));
        ASSERT_TRUE(zipsurgery::setCrc(zip, c.member, crc));
        // The size is changed in the finished archive, after the data was written, so the entry
        // and its contents disagree.
        ASSERT_TRUE(zipsurgery::declareSize(zip, c.member, c.declared));
        std::FILE* f = std::fopen("PUCKMAN.PAC", "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(zip.data(), 1, zip.size(), f);
        std::fclose(f);

        EngineHarness harness;
        // Only init() runs between the start and the end of the capture, so the text holds what
        // start-up said and nothing from the preparation above.
        testing::internal::CaptureStderr();
        EXPECT_EQ(harness.engine().init(), 0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(dir.logLines(), c.log);
        EXPECT_EQ(harness.engine().machine(), nullptr);
        EXPECT_NE(err.find("cannot read '" + std::string(c.member) + "' in the ROM archive "),
                  std::string::npos)
            << err;
        EXPECT_NE(err.find(": damaged (error -103)"), std::string::npos) << err;
    }
}

// Whether start-up loads the set; nothing when it has not ended within a
// second (should the open wait for a writer that never comes).
std::optional<bool> loadsWithinASecond() {
    // The harness is built inside the callable, so construction and start-up both count against
    // the limit. Because init() returns 0 without a set too, the machine pointer is what decides
    // between true and false.
    return answerWithin(1, [] {
        EngineHarness harness;
        return harness.engine().init() == 0 && harness.engine().machine() != nullptr;
    });
}

// Names that lead to something other than a regular file: refused at once,
// with the lines of a missing archive. A link to a good archive is followed.
TEST(GameEngineStartup, AnArchiveThatIsNoRegularFileIsRefusedAtOnceLikeAMissingOne) {
    namespace fs = std::filesystem;
    // On Windows the table below holds the directory case alone; the other kinds then fall to the
    // default branch of the switch, which fails the test.
    enum class Kind { Fifo, Directory, LinkToDevice, LinkToFifo, LinkToArchive };
    const std::pair<const char*, Kind> cases[] = {
        {"a directory", Kind::Directory},
#ifndef _WIN32
        // FIFOs and symbolic links are POSIX names (wine cannot make links).
        {"a named pipe", Kind::Fifo},
        {"a link to a device", Kind::LinkToDevice},
        {"a link to a named pipe", Kind::LinkToFifo},
        {"a link to a good archive", Kind::LinkToArchive},
#endif
    };
    for (const auto& [what, kind] : cases) {
        SCOPED_TRACE(what);
        ScopedWorkDir dir;
        dir.enableLog();
        switch (kind) {
        case Kind::Directory: fs::create_directory("PUCKMAN.PAC"); break;
#ifndef _WIN32
        // Opening a FIFO for reading normally blocks until someone opens it for writing. Nobody
        // does here, so a plain open would hang, which is why start-up runs under a time limit.
        case Kind::Fifo: ASSERT_EQ(::mkfifo("PUCKMAN.PAC", 0600), 0); break;
        // /dev/zero never reaches an end of file, so code that read it to its end would not finish
        // either.
        case Kind::LinkToDevice: fs::create_symlink("/dev/zero", "PUCKMAN.PAC"); break;
        case Kind::LinkToFifo:
            // The pipe has another name and PUCKMAN.PAC only points to it, so the refusal has to
            // go by the target of the link. Treating every link as unsuitable would fail the next
            // case.
            ASSERT_EQ(::mkfifo("pipe", 0600), 0);
            fs::create_symlink("pipe", "PUCKMAN.PAC");
            break;
        case Kind::LinkToArchive:
            ASSERT_TRUE(testrom::writeArchive("elsewhere.pac"));
            // A relative link target is resolved from the directory of the link, here the
            // temporary one, where the archive was just written.
            fs::create_symlink("elsewhere.pac", "PUCKMAN.PAC");
            break;
#else
        default: FAIL() << "no such case on Windows";
#endif
        }
        const std::optional<bool> loaded = loadsWithinASecond();
        // Has to be fatal: the optional is dereferenced below, and an empty one means there is no
        // answer to look at.
        ASSERT_TRUE(loaded.has_value()) << "start-up did not end within a second, or failed";
        if (kind == Kind::LinkToArchive) {
            EXPECT_TRUE(*loaded);
            EXPECT_EQ(dir.logLines(), kGoodLog);
        } else {
            EXPECT_FALSE(*loaded);
            EXPECT_EQ(dir.logLines(), kBegin + noArchive("82s126.4a") + kNoCommon);
        }
    }
}

// One line on stderr names what failed and the archive's full path; the
// log keeps exactly its own lines.
TEST(GameEngineStartup, AFailedSetSaysOnStderrWhatFailedAndWhere) {
    // The message is split around the archive's path because that path is known only once the
    // temporary directory exists.
    struct ReportCase {
        const char* what;
        std::vector<PacMember> members;
        Archive archive;
        const char* damaged;
        std::string said;  // after "<program>: ", before the archive's path
        std::string after; // after the path
    };
    const std::vector<ReportCase> cases = {
        {"no archive",
         {},
         Archive::Absent,
         "",
         "cannot read the ROM archive ",
         ": there is no such file"},
        {"not a zip",
         {},
         Archive::Garbage,
         "",
         "cannot read the ROM archive ",
         ": it is not a zip archive"},
        {"a directory",
         {},
         Archive::Directory,
         "",
         "cannot read the ROM archive ",
         ": it is not a regular file"},
        {"pacman.5f absent", testrom::without("pacman.5f"), Archive::Written, "",
         "the ROM archive ", " has no 'pacman.5f'"},
        {"bad CRC", testrom::members(), Archive::BadCrc, "namcopac.6f",
         "cannot read 'namcopac.6f' in the ROM archive ", ": damaged (error -105)"},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedWorkDir dir;
        writeCase({c.what, c.members, c.archive, c.damaged, {}, false});
        EngineHarness harness;
        testing::internal::CaptureStderr();
        EXPECT_EQ(harness.engine().init(), 0) << "the window program runs on, black";
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string archive = (dir.path() / "PUCKMAN.PAC").string();
        // An exact comparison, so a second line or a missing newline fails too. For an absent
        // archive the text is the program name, ": cannot read the ROM archive ", the full path,
        // and ": there is no such file". The window text checked next is the same without program
        // name and newline.
        EXPECT_EQ(err, std::string(programName()) + ": " + c.said + archive + c.after + "\n");
        // The window says it too, for as long as there is no board.
        EXPECT_EQ(harness.engine().getDisplay().getMessages().standingText(),
                  c.said + archive + c.after);
    }

    // A whole set says nothing.
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    EngineHarness harness;
    testing::internal::CaptureStderr();
    ASSERT_EQ(harness.engine().init(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A member shorter than its slot loads, the rest of its slot zeros, with a
// line on stderr naming it and both sizes, and all of them over the picture
// for a while; members as long as their slots or longer say nothing.
TEST(GameEngineStartup, AShortMemberLoadsWithAWarningOnStderrAndOverThePicture) {
    using Lines = std::vector<std::string>;
    // One entry in said per short member, in loading order; shown is the wording for the window,
    // with the lines joined by newlines and none at the end.
    struct ShortCase {
        const char* what;
        std::vector<PacMember> members;
        Lines said;        // after "<program>: "
        std::string shown; // over the picture
    };
    // Shortens two members, the later one in loading order first, so that the expected order of
    // the messages can come only from loading and not from how the set was edited.
    std::vector<PacMember> twoShort = testrom::replaced("namcopac.6j", std::vector<uint8_t>(100));
    for (PacMember& m : twoShort)
        if (m.name == "82s123.7f") m.data.resize(16);
    const std::vector<ShortCase> cases = {
        {"a 100-byte pacman.5e",
         testrom::replaced("pacman.5e", std::vector<uint8_t>(100, 0x11)),
         {"the ROM member 'pacman.5e' has 100 bytes, not 4096: the rest is blank"},
         "pacman.5e has 100 bytes, not 4096"},
        {"a palette PROM of 16 bytes and a namcopac.6j of 100, in loading order",
         twoShort,
         {"the ROM member '82s123.7f' has 16 bytes, not 32: the rest is blank",
          "the ROM member 'namcopac.6j' has 100 bytes, not 4096: the rest is blank"},
         "82s123.7f has 16 bytes, not 32\nnamcopac.6j has 100 bytes, not 4096"},
        {"an 8192-byte pacman.5e", withLongTiles(), {}, ""},
    };
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedWorkDir dir;
        ASSERT_TRUE(writePacArchive("PUCKMAN.PAC", c.members));
        EngineHarness harness;
        testing::internal::CaptureStderr();
        ASSERT_EQ(harness.engine().init(), 0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(harness.engine().machine(), nullptr) << "the set loads";
        std::string expected;
        // For a set with nothing short the loop adds nothing, so the comparison below demands that
        // stderr stays empty.
        for (const std::string& line : c.said)
            expected += std::string(programName()) + ": " + line + "\n";
        EXPECT_EQ(err, expected);
        const Messages& messages = harness.engine().getDisplay().getMessages();
        EXPECT_EQ(messages.passingText(), c.shown);
        // The standing text is for a missing board. A short member still gives a board, so its
        // warning appears only as passing text.
        EXPECT_EQ(messages.standingText(), "");
    }
}

TEST(GameEngineStartup, ARequiredSetThatFailsFailsStartUp) {
    ScopedWorkDir dir;
    // Both passes share one directory, so false has to come first: the archive written in the
    // second pass stays there.
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present);
        if (present) {
            ASSERT_TRUE(testrom::writeArchive());
        }
        GameOptions options;
        // Turns a failed set into a start-up error: init() returns 1 without the archive and 0
        // with it, where the default options give 0 in both cases.
        options.requireRomSet = true;
        EngineHarness harness(options);
        testing::internal::CaptureStderr();
        EXPECT_EQ(harness.engine().init(), present ? 0 : 1);
        // The text itself is not checked, but the capture has to be ended here, since GoogleTest
        // allows one stderr capture at a time and the next pass starts another.
        testing::internal::GetCapturedStderr();
    }
}

TEST(GameEngineStartup, OtherSetTypesReadOnlyTheProms) {
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    EngineHarness harness;
    TestGameEngine& engine = harness.engine();
    ASSERT_EQ(engine.init(), 0);
    PacmanMachine* const loaded = engine.machine();
    ASSERT_NE(loaded, nullptr);

    // The two lines that init() and loadGame add in kBegin are absent because loadGameROM is
    // called directly. After the PROMs the load stops with no program or tile member looked up.
    const Lines kOtherTypeLog = Lines{"Start_loadGameROM\n", "Filepath 'PUCKMAN.PAC'\n"} + kCommon +
                                Lines{"rom not Loaded\n", "End_loadGameROM\n"};
    // Switched on after init(), so the start-up lines do not appear in the comparison.
    dir.enableLog();
    // Type 2 is the one that loads a set; these are its neighbours, zero and a negative value.
    for (const int32_t type : {0, 1, 3, -2}) {
        dir.clearLog();
        EXPECT_FALSE(engine.loadGameROM(type)) << type;
        EXPECT_EQ(dir.logLines(), kOtherTypeLog);
        EXPECT_EQ(engine.machine(), loaded) << "the loaded board stays";
        EXPECT_EQ(engine.getGameType(), 2);
    }
}

TEST(GameEngineStartup, AFailedReloadKeepsTheBoardAndASuccessfulOneReplacesIt) {
    ScopedWorkDir dir;
    ASSERT_TRUE(testrom::writeArchive());
    EngineHarness harness;
    TestGameEngine& engine = harness.engine();
    ASSERT_EQ(engine.init(), 0);
    // Kept for comparing addresses after the failed reload; it is not used once the successful
    // reload has replaced the board.
    PacmanMachine* const first = engine.machine();

    // Overwrites the good archive on disk. The board already loaded must not depend on the file,
    // and the failed load must leave it in place.
    ASSERT_TRUE(writePacArchive("PUCKMAN.PAC", testrom::without("namcopac.6h")));
    EXPECT_FALSE(engine.loadGameROM(2));
    EXPECT_EQ(engine.machine(), first);

    ASSERT_TRUE(testrom::writeArchive());
    EXPECT_TRUE(engine.loadGameROM(2));
    ASSERT_NE(engine.machine(), nullptr);
    EXPECT_EQ(engine.machine()->getFrameCount(), 0u) << "the new board starts reset";
}

// The switch needs both conditions at once. The three blocks try start-up done without a set, a
// set without start-up, and both together.
TEST(GameEngineStartup, SetActiveIsGatedUntilASetIsLoadedAndStartUpIsDone) {
    ScopedWorkDir dir;
    dir.enableLog();
    {
        // No set loaded: the switch refuses even after start-up.
        EngineHarness harness;
        TestGameEngine& engine = harness.engine();
        ASSERT_EQ(engine.init(), 0);
        dir.clearLog();
        engine.setActive(false);
        EXPECT_TRUE(engine.isActive());
        // The refused call still writes its name to the log, so the unchanged state is the real
        // sign of the refusal.
        EXPECT_EQ(dir.logLines(), Lines{"setActive\n"});
    }
    ASSERT_TRUE(testrom::writeArchive());
    {
        // Before start-up has finished, a loaded set does not open the gate.
        EngineHarness harness;
        TestGameEngine& engine = harness.engine();
        ASSERT_TRUE(engine.loadGameROM(2));
        engine.setActive(false);
        EXPECT_TRUE(engine.isActive());
    }
    {
        EngineHarness harness;
        TestGameEngine& engine = harness.engine();
        ASSERT_EQ(engine.init(), 0);
        dir.clearLog();
        engine.setActive(false);
        EXPECT_FALSE(engine.isActive());
        engine.setActive(false);
        engine.setActive(true);
        EXPECT_TRUE(engine.isActive());
        engine.setActive(true);
        // Four calls give five lines. The first switches off and logs only its name, the second
        // changes nothing, the third switches on and adds the "active (true)" line, and the fourth
        // is a repeat without it. The outer parentheses are needed because the macro would
        // otherwise split the braces at their commas.
        EXPECT_EQ(dir.logLines(), (Lines{"setActive\n", "setActive\n", "setActive\n",
                                         "set boIsActive = active (true)\n", "setActive\n"}));
    }
}

// A waveform table unlike the built-in one: every waveform a rising saw.
std::vector<uint8_t> sawTable(size_t size = 256) {
    // Every 32 entries climb from 0 to 15 in pairs: index 0 and 1 give 0, 30 and 31 give 15, and
    // 32 starts again at 0. The normal 256 entries make eight such waves; other sizes serve the
    // cases with a wrong length.
    std::vector<uint8_t> table(size);
    for (size_t i = 0; i < size; ++i)
        table[i] = static_cast<uint8_t>((i % 32) / 2);
    return table;
}

std::vector<PacMember> withSoundProm(const std::string& name, std::vector<uint8_t> data) {
    std::vector<PacMember> set = testrom::members();
    // Added behind the eight regular members, whose names and data stay as they are, so any
    // difference in the result comes from this one member.
    set.push_back({name, std::move(data)});
    return set;
}

struct SoundPromCase {
    const char* what;
    std::vector<PacMember> members;
    Archive archive;
    Lines extra; // after the start-up log of a good archive
    bool used;
};

// The ninth member is looked for only after a whole set has loaded; it never
// changes the lines before it, and says in one line at the end what became
// of it.
TEST(GameEngineStartup, SoundPromIsUsedWhenPresentAndWholeAndOtherwiseLeftOut) {
    const std::string loaded = "Sound PROM '82s126.1m' loaded: the board's own waveforms\n";
    // Builds the line for a table of the wrong length; the number in it is the member's real size,
    // 0 for an empty member included.
    const auto wrongSize = [](int32_t size) {
        return "Sound PROM '82s126.1m' has " + std::to_string(size) +
               " bytes, not 256: built-in waveforms kept\n";
    };
    const std::vector<SoundPromCase> cases = {
        {"absent", testrom::members(), Archive::Written, {}, false},
        {"present", withSoundProm("82s126.1m", sawTable()), Archive::Written, {loaded}, true},
        {"name in capitals",
         withSoundProm("82S126.1M", sawTable()),
         Archive::Written,
         {loaded},
         true},
        {"one byte short",
         withSoundProm("82s126.1m", sawTable(255)),
         Archive::Written,
         {wrongSize(255)},
         false},
        {"one byte long",
         withSoundProm("82s126.1m", sawTable(257)),
         Archive::Written,
         {wrongSize(257)},
         false},
        {"empty", withSoundProm("82s126.1m", {}), Archive::Written, {wrongSize(0)}, false},
        {"CRC wrong",
         withSoundProm("82s126.1m", sawTable()),
         Archive::BadCrc,
         {"Sound PROM '82s126.1m' cannot be read: built-in waveforms kept\n"},
         false},
    };
    for (const SoundPromCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedWorkDir dir;
        dir.enableLog();
        // The sound PROM is named as the damaged member in every case, but writeCase looks at that
        // name only for the kinds that perform surgery, here BadCrc.
        writeCase({c.what, c.members, c.archive, "82s126.1m", {}, true});
        EngineHarness harness;
        TestGameEngine& engine = harness.engine();
        ASSERT_EQ(engine.init(), 0);
        // The load still ends as a good one in every case; a PROM that is wrong or unreadable adds
        // a line and takes nothing away.
        EXPECT_EQ(dir.logLines(), kGoodLog + c.extra);
        ASSERT_NE(engine.machine(), nullptr);
        // Both tables are copied into vectors so that they can be compared with sawTable() and
        // with each other's type in a single expression.
        const std::vector<uint8_t> prom(engine.machine()->wsg.prom.begin(),
                                        engine.machine()->wsg.prom.end());
        const std::vector<uint8_t> builtIn(builtInWaveforms.begin(), builtInWaveforms.end());
        EXPECT_EQ(prom, c.used ? sawTable() : builtIn);
    }
}

TEST(GameEngineStartup, SoundPromIsNotLookedForWithoutAWholeSet) {
    ScopedWorkDir dir;
    dir.enableLog();
    std::vector<PacMember> set = testrom::without("pacman.5f");
    // The sound PROM is whole and present, so the missing pacman.5f is the one reason for not
    // using it.
    set.push_back({"82s126.1m", sawTable()});
    ASSERT_TRUE(writePacArchive("PUCKMAN.PAC", set));
    EngineHarness harness;
    ASSERT_EQ(harness.engine().init(), 0);
    // The line about the sound PROM would come after End_GameEngineInit, so finding that as the
    // last line shows the member was not reported on at all.
    EXPECT_EQ(dir.logLines().back(), "End_GameEngineInit\n");
}

} // namespace
