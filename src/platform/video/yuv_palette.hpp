#pragma once
// The palette's colours through libswscale, so the video's colour matrix is FFmpeg's own.

#include <optional>

#include "display/palette.hpp"
#include "platform/video/scaled_picture.hpp"

namespace vuv {

// Each entry widened as the PNG writer does, then converted; nothing when libswscale refuses.
std::optional<YuvPalette> ConvertPalette(const ColourTable& palette);

}  // namespace vuv
