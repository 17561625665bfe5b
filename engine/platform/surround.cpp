/*
 * Splits the part of the client area a picture leaves uncovered into at most four bands that never
 * overlap: full-width ones above and below, sides between.
 */
#include "engine/platform/surround.h"

#include <algorithm>

namespace platform {

int32_t surroundBands(const Rect& picture, Size client, Rect (&bands)[4]) {
    const int32_t top = std::clamp(picture.top, 0, client.height);
    // Starting from top keeps bottom from falling below it, even for an inverted picture.
    const int32_t bottom = std::clamp(picture.bottom, top, client.height);
    const int32_t left = std::clamp(picture.left, 0, client.width);
    const int32_t right = std::clamp(picture.right, left, client.width);
    const Rect all[4] = {
        {0, 0, client.width, top},
        {0, bottom, client.width, client.height},
        {0, top, left, bottom},
        {right, top, client.width, bottom},
    };
    int32_t count = 0;
    // Empty bands are dropped: a picture spanning 80 to 720 at full height in 800x480 leaves two
    // sides, each 80 wide.
    for (const Rect& band : all)
        if (band.right > band.left && band.bottom > band.top) bands[count++] = band;
    return count;
}

} // namespace platform
