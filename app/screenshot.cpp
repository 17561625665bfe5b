/*
 * Finds a free name for a screenshot and writes it as PNG, with an enlarged copy above scale 1.
 * write does the whole job: it tries numbered names from fileName until the picture and its
 * scaledName are both free, then encodes through writePng. The functions share no state; localTime
 * and imageOfFramebuffer produce the two values that write takes. Names stay UTF-8 strings and
 * become paths in inDirectory.
 */
#include "app/screenshot.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/output_file.h"
#include "app/utf8_path.h"

namespace screenshot {
namespace {

// A shot within one second of another gets a number; this many is plenty
// for a key held down with auto-repeat.
constexpr int32_t kMaxTakes = 1000;
constexpr const char* kExtension = ".png";

std::filesystem::path inDirectory(const std::string& directory, const std::string& name) {
    return directory.empty() ? pathOfUtf8(name) : pathOfUtf8(directory) / name;
}

// Looks at the link itself rather than its target, so a dangling link also counts as taken.
bool taken(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// Stops at the first step that fails. The reason from open is dropped, so callers learn only that
// the file was not written.
bool writePng(const std::filesystem::path& path, const FrameImage& image) {
    OutputFile file;
    std::string why;
    return file.open(utf8OfPath(path), why) && writePngImage(file.stream(), image) && file.close();
}

} // namespace

std::tm localTime(std::time_t when) {
    std::tm local{};
#ifdef _WIN32
    // The two calls take their arguments in opposite order. Both fill the caller's struct rather
    // than the static one std::localtime shares.
    localtime_s(&local, &when);
#else
    localtime_r(&when, &local);
#endif
    return local;
}

std::string fileName(const std::tm& local, int32_t take) {
    char name[64];
    const int length =
        std::snprintf(name, sizeof name, "kuvpac-%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    // snprintf returns the length it wanted, which can exceed the buffer, so it is checked before
    // it serves as an offset. Take 1 adds nothing, take 3 adds "-3".
    if (take > 1 && length > 0 && static_cast<size_t>(length) < sizeof name)
        std::snprintf(name + length, sizeof name - static_cast<size_t>(length), "-%d",
                      static_cast<int>(take));
    return std::string(name) + kExtension;
}

// The picture's name must end in kExtension, as those of fileName do: its last four characters are
// cut unchecked. At scale 4, "a-2.png" becomes "a-2-4x.png".
std::string scaledName(const std::string& picture, int32_t scale) {
    const size_t extension = std::char_traits<char>::length(kExtension);
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "-%dx", static_cast<int>(scale));
    std::string name = picture.substr(0, picture.size() - extension);
    name.append(suffix).append(kExtension);
    return name;
}

FrameImage imageOfFramebuffer(const Color* pixels, int32_t width, int32_t height) {
    FrameImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = pixels[i].value;
    return image;
}

FrameImage scaled(const FrameImage& image, int32_t scale) {
    FrameImage big;
    big.width = image.width * scale;
    big.height = image.height * scale;
    big.pixels.resize(static_cast<size_t>(big.width) * static_cast<size_t>(big.height));
    for (int32_t y = 0; y < big.height; ++y) {
        // Integer division picks the source row: at scale 3, rows 0 to 2 come from row 0 and rows
        // 3 to 5 from row 1. The scale must therefore be at least 1.
        const uint16_t* source = image.pixels.data() + static_cast<size_t>(y / scale) * image.width;
        uint16_t* row = big.pixels.data() + static_cast<size_t>(y) * big.width;
        for (int32_t x = 0; x < big.width; ++x)
            row[x] = source[x / scale];
    }
    return big;
}

bool write(const std::string& directory, const FrameImage& image, int32_t scale,
           const std::tm& local, Files& written) {
    written = Files{};
    // The first name of that second not taken yet, counting the scaled
    // copy's name too, so that a pair never mixes two shots.
    std::string name;
    for (int32_t take = 1; take <= kMaxTakes && name.empty(); ++take) {
        const std::string candidate = fileName(local, take);
        if (!taken(inDirectory(directory, candidate)) &&
            (scale <= 1 || !taken(inDirectory(directory, scaledName(candidate, scale)))))
            name = candidate;
    }
    if (name.empty()) return false;
    if (!writePng(inDirectory(directory, name), image)) return false;
    // Set only once the file is complete, so after a failed scaled copy the caller can still tell
    // that the picture exists.
    written.picture = name;
    if (scale <= 1) return true;
    const std::string big = scaledName(name, scale);
    if (!writePng(inDirectory(directory, big), scaled(image, scale))) return false;
    written.scaled = big;
    return true;
}

} // namespace screenshot
