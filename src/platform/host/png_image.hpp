#pragma once
// Writes an indexed picture as an 8-bit RGB PNG through a 6-bit colour table.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "display/palette.hpp"

namespace vuv {

struct IndexedImage {
    std::span<const std::uint8_t> Pixels;  // Width * Height palette indices, row-major
    int Width;
    int Height;
};

// Each pixel becomes a Scale x Scale square. Returns false with a one-line reason in error
// when the picture cannot be encoded or written; the stream stays open for its owner to drop.
bool WritePng(std::FILE* out, const IndexedImage& image, const ColourTable& palette, int scale, std::string& error);

}  // namespace vuv
