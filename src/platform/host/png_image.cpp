#include "platform/host/png_image.hpp"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace vuv {
namespace {

struct PngFile {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngFile() {
        if (png != nullptr) png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        if (file != nullptr) std::fclose(file);
    }
};

std::vector<png_byte> ExpandRow(const IndexedImage& image, const ColourTable& palette, int row,
                                int scale) {
    std::vector<png_byte> rgb(static_cast<std::size_t>(image.Width * scale * 3));
    std::size_t out = 0;
    for (int x = 0; x < image.Width; ++x) {
        const std::uint8_t index = image.Pixels[static_cast<std::size_t>(row * image.Width + x)];
        for (int s = 0; s < scale; ++s) {
            for (int c = 0; c < 3; ++c) {
                rgb[out++] = WidenComponent(palette[static_cast<std::size_t>(index * 3 + c)]);
            }
        }
    }
    return rgb;
}

bool Encode(PngFile& f, const IndexedImage& image, const ColourTable& palette, int scale) {
    if (setjmp(png_jmpbuf(f.png))) return false;
    png_init_io(f.png, f.file);
    png_set_IHDR(f.png, f.info, static_cast<png_uint_32>(image.Width * scale),
                 static_cast<png_uint_32>(image.Height * scale), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(f.png, f.info);
    for (int y = 0; y < image.Height; ++y) {
        const std::vector<png_byte> row = ExpandRow(image, palette, y, scale);
        for (int s = 0; s < scale; ++s) png_write_row(f.png, row.data());
    }
    png_write_end(f.png, nullptr);
    return true;
}

}  // namespace

bool WritePng(const std::string& path, const IndexedImage& image, const ColourTable& palette,
              int scale, std::string& error) {
    bool written = false;
    {
        PngFile f;
        f.file = std::fopen(path.c_str(), "wb");
        if (f.file == nullptr) {
            error = std::strerror(errno);
            return false;
        }
        errno = 0;
        f.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (f.png != nullptr) f.info = png_create_info_struct(f.png);
        written = f.info != nullptr && Encode(f, image, palette, scale);
        if (std::fclose(f.file) != 0) written = false;
        f.file = nullptr;
        if (!written) error = errno != 0 ? std::strerror(errno) : "PNG encoding failed";
    }
    if (!written) std::remove(path.c_str());
    return written;
}

}  // namespace vuv
