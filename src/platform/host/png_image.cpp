/*
 * Encodes through libpng, whose errors leave by longjmp instead of a return value. WritePng owns
 * the Encoder, which reaches the callbacks through libpng's error and I/O pointers and carries the
 * stream, the row buffer and the error text. Encode sets the jump target and feeds the rows; on an
 * error it returns false and WritePng hands the kept text to its caller. The Encoder's destructor
 * frees libpng's structures on success and failure alike.
 */
#include "platform/host/png_image.hpp"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace vuv {
namespace {

// What went wrong, kept for the caller: libpng's own handlers would print on stderr.
struct Encoder {
    std::FILE* Out = nullptr;
    std::string Error;
    std::vector<png_byte> Row;  // one row of RGB, allocated before encoding starts
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    // Info may still be null when its creation failed; Png is then released alone.
    ~Encoder() {
        if (Png != nullptr) png_destroy_write_struct(&Png, Info != nullptr ? &Info : nullptr);
    }
};

Encoder& EncoderOf(png_structp png) { return *static_cast<Encoder*>(png_get_error_ptr(png)); }

// Keeps text that is already there: WriteBytes and FlushBytes store the strerror reason before
// calling png_error, so "write failed" does not replace it. libpng requires that an error handler
// not return, hence the jump to Encode's setjmp.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    Encoder& e = EncoderOf(png);
    if (e.Error.empty()) e.Error = message;
    png_longjmp(png, 1);
}

// Warnings concern ancillary data this writer never sets; they are not the user's business.
void OnWarning(png_structp, png_const_charp) {}

void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
    Encoder& e = *static_cast<Encoder*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, e.Out) != length) {
        e.Error = std::strerror(errno);
        png_error(png, "write failed");
    }
}

void FlushBytes(png_structp png) {
    Encoder& e = *static_cast<Encoder*>(png_get_io_ptr(png));
    if (std::fflush(e.Out) != 0) {
        e.Error = std::strerror(errno);
        png_error(png, "write failed");
    }
}

// rgb must hold Width * scale * 3 bytes. At scale 2, pixel x fills bytes 6x to 6x + 5, its three
// components written twice.
void ExpandRow(const IndexedImage& image, const ColourTable& palette, int row, int scale, std::vector<png_byte>& rgb) {
    std::size_t out = 0;
    for (int x = 0; x < image.Width; ++x) {
        const std::size_t colour = std::size_t{image.Pixels[static_cast<std::size_t>(row) * image.Width + x]} * 3;
        for (int s = 0; s < scale; ++s) {
            for (std::size_t c = 0; c < 3; ++c) {
                rgb[out++] = WidenComponent(palette[colour + c]);
            }
        }
    }
}

// No object with a destructor may live here: a failed write leaves by longjmp.
bool Encode(Encoder& e, const IndexedImage& image, const ColourTable& palette, int scale) {
    // Must precede the calls below, since an error in them resumes here with a nonzero value.
    if (setjmp(png_jmpbuf(e.Png))) return false;
    png_set_write_fn(e.Png, &e, WriteBytes, FlushBytes);
    png_set_IHDR(e.Png, e.Info, static_cast<png_uint_32>(image.Width * scale),
                 static_cast<png_uint_32>(image.Height * scale), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(e.Png, e.Info);
    for (int y = 0; y < image.Height; ++y) {
        ExpandRow(image, palette, y, scale, e.Row);
        // Repeating the expanded row gives the Height * scale rows declared in the header.
        for (int s = 0; s < scale; ++s) png_write_row(e.Png, e.Row.data());
    }
    png_write_end(e.Png, nullptr);
    return true;
}

}  // namespace

bool WritePng(std::FILE* out, const IndexedImage& image, const ColourTable& palette, int scale, std::string& error) {
    Encoder e;
    e.Out = out;
    e.Row.resize(static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(scale) * 3);
    e.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &e, OnError, OnWarning);
    if (e.Png != nullptr) e.Info = png_create_info_struct(e.Png);
    // Info is null if either creation failed, so one test covers both.
    if (e.Info == nullptr) {
        error = "out of memory for the PNG encoder";
        return false;
    }
    if (!Encode(e, image, palette, scale)) {
        error = e.Error.empty() ? "PNG encoding failed" : e.Error;
        return false;
    }
    return true;
}

}  // namespace vuv
