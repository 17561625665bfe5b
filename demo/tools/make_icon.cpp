// Draws the desktop icon from the bundled game's emblem:
//   make_icon <emblem file> <palette file> <output prefix> <size>...
// writes "<output prefix><size>.png" for every size, an RGBA PNG of the
// emblem enlarged by a whole factor, clear where the emblem is clear.
#include "demo/tools/art_file.h"
#include "demo/tools/icon_image.h"

#include <charconv>
#include <cstdio>
#include <png.h>
#include <string>
#include <vector>

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "make_icon: %s\n", message.c_str());
    return 1;
}

bool writePng(const std::string& path, const IconImage& icon) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(icon.size);
    png.height = static_cast<png_uint_32>(icon.size);
    png.format = PNG_FORMAT_RGBA;
    const int written =
        png_image_write_to_file(&png, path.c_str(), 0, icon.rgba.data(), icon.size * 4, nullptr);
    png_image_free(&png);
    return written != 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        return fail("usage: make_icon <emblem file> <palette file> <output prefix> <size>...");
    }
    const std::string emblemPath = argv[1];
    const std::string prefix = argv[3];
    std::string error;

    PaletteImages palette;
    if (!readPaletteFile(argv[2], palette, error)) return fail(error);
    ArtEmblem emblem;
    if (!readEmblemFile(emblemPath, palette, emblem, error)) return fail(error);

    const std::string about = emblemPath + ": ";
    for (int i = 4; i < argc; ++i) {
        const std::string text = argv[i];
        int32_t size = 0;
        const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), size);
        if (failure != std::errc() || end != text.data() + text.size()) {
            return fail("\"" + text + "\" is no icon size");
        }
        IconImage icon;
        if (!enlargeIcon(emblem.pixels, size, icon, error)) return fail(about + error);
        const std::string path = prefix + text + ".png";
        if (!writePng(path, icon)) return fail("cannot write " + path);
    }
    return 0;
}
