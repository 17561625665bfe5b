// Without the Z80 assembler the bundled ROM set cannot be built: configuring
// must stop with a message that names the assembler and its Debian package,
// not fail somewhere later in the build.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

struct Configure {
    int status = -1;
    std::string output;
};

Configure configure(const std::string& options) {
    const std::string build =
        testing::TempDir() + "kuv_assembler_check_" + std::to_string(getpid());
    std::filesystem::remove_all(build);
    // The same generator and build tool as this build, found before the
    // search for the assembler is narrowed.
    const std::string command =
        "'" KUV_CMAKE "' -G '" KUV_CMAKE_GENERATOR "' -DCMAKE_MAKE_PROGRAM='" KUV_MAKE_PROGRAM
        "' -S '" KUV_DEMO_TEST_DIR "/assembler_check' -B '" +
        build + "' -DKUV_DEMO_CMAKE_DIR='" KUV_DEMO_SOURCE_DIR "/cmake' " + options + " 2>&1";
    Configure result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char chunk[512];
    while (std::fgets(chunk, sizeof chunk, pipe) != nullptr)
        result.output += chunk;
    result.status = pclose(pipe);
    std::filesystem::remove_all(build);
    return result;
}

TEST(AssemblerCheck, MissingAssemblerStopsTheConfigureWithTheRemedy) {
    struct Case {
        const char* what;
        std::string options;
    };
    const Case cases[] = {
        {"pointed at a program that is not there", "-DKUV_PASMO=/nonexistent/pasmo"},
        // A search that finds nothing, as on a machine without the package.
        {"not installed", "-DCMAKE_FIND_USE_SYSTEM_ENVIRONMENT_PATH=OFF "
                          "-DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF"},
    };
    for (const Case& c : cases) {
        const Configure result = configure(c.options);
        EXPECT_NE(result.status, 0) << c.what << "\n" << result.output;
        EXPECT_NE(result.output.find("The Z80 assembler pasmo was not found"), std::string::npos)
            << c.what << "\n"
            << result.output;
        EXPECT_NE(result.output.find("install the Debian package \"pasmo\""), std::string::npos)
            << c.what << "\n"
            << result.output;
    }
}

TEST(AssemblerCheck, InstalledAssemblerPasses) {
    const Configure result = configure("");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("assembler: "), std::string::npos) << result.output;
}

} // namespace
