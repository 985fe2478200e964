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
    std::FILE* File = nullptr;
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    ~PngFile() {
        if (Png != nullptr) png_destroy_write_struct(&Png, Info != nullptr ? &Info : nullptr);
        if (File != nullptr) std::fclose(File);
    }
};

std::vector<png_byte> ExpandRow(const IndexedImage& image, const ColourTable& palette, int row, int scale) {
    std::vector<png_byte> rgb(static_cast<std::size_t>(image.Width) * scale * 3);
    std::size_t out = 0;
    for (int x = 0; x < image.Width; ++x) {
        const std::size_t colour = std::size_t{image.Pixels[static_cast<std::size_t>(row) * image.Width + x]} * 3;
        for (int s = 0; s < scale; ++s) {
            for (std::size_t c = 0; c < 3; ++c) {
                rgb[out++] = WidenComponent(palette[colour + c]);
            }
        }
    }
    return rgb;
}

bool Encode(PngFile& f, const IndexedImage& image, const ColourTable& palette, int scale) {
    if (setjmp(png_jmpbuf(f.Png))) return false;
    png_init_io(f.Png, f.File);
    png_set_IHDR(f.Png, f.Info, static_cast<png_uint_32>(image.Width * scale),
                 static_cast<png_uint_32>(image.Height * scale), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(f.Png, f.Info);
    for (int y = 0; y < image.Height; ++y) {
        const std::vector<png_byte> row = ExpandRow(image, palette, y, scale);
        for (int s = 0; s < scale; ++s) png_write_row(f.Png, row.data());
    }
    png_write_end(f.Png, nullptr);
    return true;
}

}  // namespace

bool WritePng(const std::string& path, const IndexedImage& image, const ColourTable& palette, int scale,
              std::string& error) {
    bool written = false;
    {
        PngFile f;
        f.File = std::fopen(path.c_str(), "wb");
        if (f.File == nullptr) {
            error = std::strerror(errno);
            return false;
        }
        errno = 0;
        f.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (f.Png != nullptr) f.Info = png_create_info_struct(f.Png);
        written = f.Info != nullptr && Encode(f, image, palette, scale);
        if (std::fclose(f.File) != 0) written = false;
        f.File = nullptr;
        if (!written) error = errno != 0 ? std::strerror(errno) : "PNG encoding failed";
    }
    if (!written) std::remove(path.c_str());
    return written;
}

}  // namespace vuv
