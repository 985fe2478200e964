#pragma once
// Writes an indexed picture as an 8-bit RGB PNG through a 6-bit colour table.

#include <cstdint>
#include <span>
#include <string>

#include "display/palette.hpp"

namespace vuv {

struct IndexedImage {
    std::span<const std::uint8_t> Pixels;  // Width * Height palette indices, row-major
    int Width;
    int Height;
};

// Each pixel becomes a Scale x Scale square. Returns false with a reason in error when the
// file cannot be written; a partly written file is removed.
bool WritePng(const std::string& path, const IndexedImage& image, const ColourTable& palette,
              int scale, std::string& error);

}  // namespace vuv
