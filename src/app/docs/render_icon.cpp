// render_icon OUTPUT.png SCALE: the intro's icon, "VV" in its own font and palette over black
// on a square of 24 x 24 pixels, each pixel drawn SCALE x SCALE.

#include <charconv>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "data/font_sheet.hpp"
#include "data/intro_palette.hpp"
#include "driver/exit_status.hpp"
#include "message/message_text.hpp"
#include "platform/host/output_file.hpp"
#include "platform/host/png_image.hpp"
#include "text/glyph.hpp"

namespace {

constexpr int IconSide = 24;
constexpr char IconText[] = "VV";
constexpr int MaxScale = 32;

// The letters drawn by the intro's own DrawGlyph, centred on the square.
std::vector<std::uint8_t> DrawIcon() {
    constexpr int TextWidth = (sizeof IconText - 1) * vuv::CellWidth;
    constexpr int Left = (IconSide - TextWidth) / 2;
    constexpr int Top = (IconSide - vuv::CellHeight) / 2;
    auto screen = std::make_unique<vuv::Screen>();
    auto pen = static_cast<std::uint16_t>(Top * vuv::ScreenWidth + Left);
    for (const char c : std::string_view(IconText)) {
        vuv::DrawGlyph(*screen, vuv::FontSheet, pen, vuv::GlyphIndex(static_cast<std::uint8_t>(c)));
    }
    std::vector<std::uint8_t> icon;
    for (int y = 0; y < IconSide; ++y) {
        const auto row = screen->begin() + y * vuv::ScreenWidth;
        icon.insert(icon.end(), row, row + IconSide);
    }
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    int scale = 0;
    const std::string_view scaleText = argc == 3 ? argv[2] : "";
    const auto [end, ec] = std::from_chars(scaleText.data(), scaleText.data() + scaleText.size(), scale);
    if (argc != 3 || ec != std::errc{} || end != scaleText.data() + scaleText.size() || scale < 1 || scale > MaxScale) {
        std::cerr << "usage: render_icon OUTPUT.png SCALE (1 to 32)\n";
        return vuv::ExitBadArguments;
    }
    const std::vector<std::uint8_t> pixels = DrawIcon();
    const vuv::IndexedImage icon{pixels, IconSide, IconSide};
    const auto draw = [&icon, scale](std::FILE* out, std::string& error) {
        return vuv::WritePng(out, icon, vuv::IntroPalette, scale, error);
    };
    if (std::string error; !vuv::WriteWholeOutput(vuv::OutputPlace(argv[1]), draw, error)) {
        std::cerr << "render_icon: cannot write " << vuv::Quoted(argv[1]) << ": " << error << "\n";
        return vuv::ExitFailed;
    }
    return vuv::ExitOk;
}
