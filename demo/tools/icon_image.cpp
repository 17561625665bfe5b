#include "demo/tools/icon_image.h"

#include "machine/graphics.h"

bool enlargeIcon(const std::vector<uint32_t>& pixels, int32_t size, IconImage& icon,
                 std::string& error) {
    size_t side = 0;
    while ((side + 1) * (side + 1) <= pixels.size())
        ++side;
    if (side == 0 || side * side != pixels.size()) {
        error = "a picture of " + std::to_string(pixels.size()) + " pixels is not square";
        return false;
    }
    if (size <= 0 || static_cast<size_t>(size) % side != 0) {
        error = "an icon of " + std::to_string(size) + " pixels is no whole multiple of the " +
                std::to_string(side) + "-pixel picture";
        return false;
    }
    const size_t width = static_cast<size_t>(size);
    const size_t scale = width / side;
    icon.size = size;
    icon.rgba.resize(width * width * 4);
    for (size_t y = 0; y < width; ++y) {
        for (size_t x = 0; x < width; ++x) {
            const uint32_t pixel = pixels[(y / scale) * side + x / scale];
            uint8_t* out = &icon.rgba[(y * width + x) * 4];
            out[0] = static_cast<uint8_t>(pixel >> 24);
            out[1] = static_cast<uint8_t>(pixel >> 16);
            out[2] = static_cast<uint8_t>(pixel >> 8);
            out[3] = static_cast<uint8_t>(pixel);
        }
    }
    return true;
}

std::vector<uint32_t> artPixels(const ArtPicture& picture, const std::array<uint32_t, 4>& colours) {
    std::vector<uint32_t> pixels;
    pixels.reserve(picture.pixels.size());
    for (const uint8_t value : picture.pixels) {
        if (value == 0) {
            pixels.push_back(0); // transparent
            continue;
        }
        const uint32_t rgb = colours[value & 3];
        const uint32_t red = rgb & 0xFF;
        const uint32_t green = (rgb >> 8) & 0xFF;
        const uint32_t blue = (rgb >> 16) & 0xFF;
        pixels.push_back(red << 24 | green << 16 | blue << 8 | 0xFF);
    }
    return pixels;
}

std::array<uint32_t, 4> setColours(const PaletteImages& proms, size_t set) {
    std::array<uint32_t, 4> colours{};
    for (size_t value = 0; value < colours.size(); ++value) {
        // A colour-lookup entry picks one of the first 16 palette entries.
        const uint8_t entry = proms.colorProm[set * 4 + value] & 0x0F;
        colours[value] = decodeColor(proms.paletteProm[entry]);
    }
    return colours;
}

std::optional<size_t> findSet(const PaletteImages& proms, const std::string& name) {
    const auto found = proms.sets.find(name);
    if (found == proms.sets.end()) return std::nullopt;
    return found->second;
}

const ArtPicture* findPicture(const std::vector<ArtPicture>& pictures, const std::string& name) {
    for (const ArtPicture& picture : pictures) {
        if (picture.name == name) return &picture;
    }
    return nullptr;
}
