// render_font OUTPUT.png: draws the whole FontSheet through the intro's palette, enlarged,
// so the drawings can be judged as they will look on screen.

#include <iostream>
#include <string>

#include "data/font_sheet.hpp"
#include "data/intro_palette.hpp"
#include "driver/exit_status.hpp"
#include "message/message_text.hpp"
#include "platform/host/output_file.hpp"
#include "platform/host/png_image.hpp"
#include "text/glyph.hpp"

namespace {

constexpr int PictureScale = 4;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: render_font OUTPUT.png\n";
        return vuv::ExitBadArguments;
    }
    const vuv::IndexedImage sheet{vuv::FontSheet, vuv::SheetWidth, vuv::CellHeight * vuv::SheetBands};
    const auto draw = [&sheet](std::FILE* out, std::string& error) {
        return vuv::WritePng(out, sheet, vuv::IntroPalette, PictureScale, error);
    };
    if (std::string error; !vuv::WriteWholeOutput(vuv::OutputPlace(argv[1]), draw, error)) {
        std::cerr << "render_font: cannot write " << vuv::Quoted(argv[1]) << ": " << error << "\n";
        return vuv::ExitFailed;
    }
    return vuv::ExitOk;
}
