// Packs the bundled ROM set:
//   pack_romset <program binary> <graphics dir> <archive>
// The program (at most 16 KB, padded with 0xFF like unprogrammed EPROM) is
// split into the four 4 KB program ROMs; the graphics dir holds the two
// graphics ROMs and the two colour PROMs made by make_graphics.
#include "demo/pac_writer.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr size_t kProgramSize = 16384;
constexpr size_t kProgramRomSize = 4096;

bool readFile(const std::string& path, std::vector<uint8_t>& data) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "pack_romset: %s\n", message.c_str());
    return 1;
}

// The archive's members in the order the emulator loads them: the colour
// PROMs, the four program ROMs, then the graphics ROMs.
struct MemberSource {
    const char* name;
    size_t size;
    int32_t programSlice; // which 4 KB of the program, or -1 for a file of the graphics dir
};

constexpr MemberSource kMembers[] = {
    {"82s126.4a", 256, -1},   {"82s123.7f", 32, -1},    {"namcopac.6e", 4096, 0},
    {"namcopac.6f", 4096, 1}, {"namcopac.6h", 4096, 2}, {"namcopac.6j", 4096, 3},
    {"pacman.5e", 4096, -1},  {"pacman.5f", 4096, -1},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return fail("usage: pack_romset <program binary> <graphics dir> <archive>");

    std::vector<uint8_t> program;
    if (!readFile(argv[1], program)) return fail(std::string("cannot read ") + argv[1]);
    if (program.size() > kProgramSize) {
        return fail("the program is " + std::to_string(program.size()) +
                    " bytes; the board has 16384 bytes of program ROM");
    }
    program.resize(kProgramSize, 0xFF);

    std::vector<PacMember> members;
    const std::string dir = argv[2];
    for (const MemberSource& source : kMembers) {
        PacMember member{source.name, {}};
        if (source.programSlice >= 0) {
            const auto first = program.begin() + static_cast<std::ptrdiff_t>(source.programSlice) *
                                                     static_cast<std::ptrdiff_t>(kProgramRomSize);
            member.data.assign(first, first + static_cast<std::ptrdiff_t>(kProgramRomSize));
        } else if (!readFile(dir + "/" + source.name, member.data) ||
                   member.data.size() != source.size) {
            return fail(dir + "/" + source.name + " is missing or not " +
                        std::to_string(source.size) + " bytes");
        }
        members.push_back(std::move(member));
    }

    if (!writePacArchive(argv[3], members)) return fail(std::string("cannot write ") + argv[3]);
    return 0;
}
