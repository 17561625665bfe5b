// Every committed fuzzing seed and every input that once broke a promise runs
// through its target's check here, so the ordinary and the sanitizer build
// keep them all passing between fuzzing runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/fuzz_checks.h"
#include "testing/temp_dir.h"

namespace {

using Check = std::string (*)(const uint8_t*, size_t);

struct Target {
    const char* name; // the folder under fuzz/corpus and fuzz/regressions
    Check check;
};

// A new target needs a row here and at least one input file in a folder of the same name. The name
// also becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
const Target kTargets[] = {
    {"rom_loader", fuzzcheck::romLoader},         {"sound_prom", fuzzcheck::soundProm},
    {"save_state", fuzzcheck::saveState},         {"machine_state", fuzzcheck::machineState},
    {"z80_script", fuzzcheck::z80Script},         {"headless_options", fuzzcheck::headlessOptions},
    {"kuvpac_options", fuzzcheck::kuvpacOptions}, {"format_text", fuzzcheck::formatText},
    {"movie_reader", fuzzcheck::movieReader},
};

// A folder that does not exist is skipped, so a target may have seeds but no regressions yet.
// Subfolders are not searched, and the order of the files is unspecified.
std::vector<std::filesystem::path> inputs(const std::string& name) {
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"corpus", "regressions"}) {
        const std::filesystem::path dir = std::filesystem::path(KUV_FUZZ_DIR) / folder / name;
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    return files;
}

class CorpusReplay : public testing::TestWithParam<Target> {};

TEST_P(CorpusReplay, EverySeedKeepsItsPromises) {
    const Target& target = GetParam();
    const std::vector<std::filesystem::path> files = inputs(target.name);
    // Without this the loop would run zero times and a target with a missing or misnamed folder
    // would pass.
    ASSERT_FALSE(files.empty()) << "no seeds for " << target.name;
    for (const std::filesystem::path& file : files) {
        const std::vector<uint8_t> bytes = readFileBytes(file);
        // An empty string means the check passed; other text describes the failure. EXPECT lets
        // the loop go on, so one run reports each failing file.
        EXPECT_EQ(target.check(bytes.data(), bytes.size()), "") << file.filename();
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, CorpusReplay, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
