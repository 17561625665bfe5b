#include "demo/tools/icon_image.h"

#include "machine/graphics.h"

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
    for (size_t set = 0; set < proms.setNames.size(); ++set) {
        if (!name.empty() && proms.setNames[set] == name) return set;
    }
    return std::nullopt;
}

const ArtPicture* findPicture(const std::vector<ArtPicture>& pictures, const std::string& name) {
    for (const ArtPicture& picture : pictures) {
        if (picture.name == name) return &picture;
    }
    return nullptr;
}

bool drawIcon(const ArtPicture& picture, const std::array<uint32_t, 4>& colours, int32_t size,
              IconImage& icon, std::string& error) {
    size_t side = 0;
    while ((side + 1) * (side + 1) <= picture.pixels.size())
        ++side;
    if (side == 0 || side * side != picture.pixels.size()) {
        error = "picture \"" + picture.name + "\" is not square";
        return false;
    }
    if (size <= 0 || static_cast<size_t>(size) % side != 0) {
        error = "an icon of " + std::to_string(size) + " pixels is no whole multiple of \"" +
                picture.name + "\", " + std::to_string(side) + " pixels wide";
        return false;
    }
    const size_t scale = static_cast<size_t>(size) / side;
    const size_t width = static_cast<size_t>(size);
    icon.size = size;
    icon.rgba.assign(width * width * 4, 0);
    for (size_t y = 0; y < width; ++y) {
        for (size_t x = 0; x < width; ++x) {
            const uint8_t value = picture.pixels[(y / scale) * side + x / scale];
            if (value == 0) continue; // transparent, left all zero
            const uint32_t rgb = colours[value];
            uint8_t* pixel = &icon.rgba[(y * width + x) * 4];
            pixel[0] = static_cast<uint8_t>(rgb);
            pixel[1] = static_cast<uint8_t>(rgb >> 8);
            pixel[2] = static_cast<uint8_t>(rgb >> 16);
            pixel[3] = 0xFF;
        }
    }
    return true;
}
