// Draws the desktop icon from a picture of the bundled game's text art:
//   make_icon <art file> <picture name> <palette file> <colour set name>
//             <output prefix> <size>...
// writes "<output prefix><size>.png" for every size, an RGBA PNG of the
// picture enlarged by a whole factor, value 0 transparent.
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
    if (argc < 7) {
        return fail("usage: make_icon <art file> <picture name> <palette file> <colour set name> "
                    "<output prefix> <size>...");
    }
    const std::string artPath = argv[1];
    const std::string pictureName = argv[2];
    const std::string palettePath = argv[3];
    const std::string setName = argv[4];
    const std::string prefix = argv[5];
    std::string error;

    std::vector<ArtPicture> pictures;
    if (!readArtFile(artPath, pictures, error)) return fail(error);
    const ArtPicture* picture = findPicture(pictures, pictureName);
    if (picture == nullptr) return fail(artPath + ": no picture \"" + pictureName + "\"");

    PaletteImages proms;
    if (!readPaletteFile(palettePath, proms, error)) return fail(error);
    const std::optional<size_t> set = findSet(proms, setName);
    if (!set) return fail(palettePath + ": no colour set \"" + setName + "\"");
    const std::vector<uint32_t> pixels = artPixels(*picture, setColours(proms, *set));

    const std::string about = "\"" + pictureName + "\": ";
    for (int i = 6; i < argc; ++i) {
        const std::string text = argv[i];
        int32_t size = 0;
        const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), size);
        if (failure != std::errc() || end != text.data() + text.size()) {
            return fail("\"" + text + "\" is no icon size");
        }
        IconImage icon;
        if (!enlargeIcon(pixels, size, icon, error)) return fail(about + error);
        const std::string path = prefix + text + ".png";
        if (!writePng(path, icon)) return fail("cannot write " + path);
    }
    return 0;
}
