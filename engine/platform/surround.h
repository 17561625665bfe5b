#pragma once

#include <cstdint>

#include "engine/platform/platform.h"

namespace platform {

// The client area around a presented picture, as at most four bands: above
// and below across the whole width, then left and right beside the
// picture. Returns how many are not empty. For a back end whose window
// keeps its pixels between presents, which paints the surround only when it
// may have been spoilt.
int32_t surroundBands(const Rect& picture, Size client, Rect (&bands)[4]);

} // namespace platform
