// render_icon OUTPUT.png SCALE [SIDE]: the intro's icon, "VV" in its own font and palette over
// black on a square of 24 x 24 pixels, each pixel drawn SCALE x SCALE; with SIDE, centred on a
// black square of SIDE pixels (a size that is no multiple of 24, or the margin of a maskable
// icon, whose picture must keep within the middle 80 %).

#include <charconv>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
constexpr int MaxSide = 1024;

// The letters drawn by the intro's own DrawGlyph, centred on the square.
std::vector<std::uint8_t> DrawIcon() {
    // sizeof counts the closing zero byte as well, hence the 1 taken off: two letters, two cells
    // wide.
    constexpr int TextWidth = (sizeof IconText - 1) * vuv::CellWidth;
    constexpr int Left = (IconSide - TextWidth) / 2;
    constexpr int Top = (IconSide - vuv::CellHeight) / 2;
    // A whole Screen, since DrawGlyph draws on nothing smaller. make_unique zeroes it, so pixels
    // that no letter covers keep index 0.
    auto screen = std::make_unique<vuv::Screen>();
    // A position on the screen is one offset, row times ScreenWidth plus column.
    auto pen = static_cast<std::uint16_t>(Top * vuv::ScreenWidth + Left);
    for (const char c : std::string_view(IconText)) {
        // The loop does not change pen, so placing the second letter beside the first is left to
        // DrawGlyph.
        vuv::DrawGlyph(*screen, vuv::FontSheet, pen, vuv::GlyphIndex(static_cast<std::uint8_t>(c)));
    }
    std::vector<std::uint8_t> icon;
    for (int y = 0; y < IconSide; ++y) {
        // Cuts the square out of the screen's top left corner: rows lie ScreenWidth apart there
        // but IconSide apart in the icon, which ends up 24 * 24 = 576 bytes.
        const auto row = screen->begin() + y * vuv::ScreenWidth;
        icon.insert(icon.end(), row, row + IconSide);
    }
    return icon;
}

// The icon drawn scale x scale in the middle of a black square of side pixels.
std::vector<std::uint8_t> Centred(const std::vector<std::uint8_t>& icon, int scale, int side) {
    const auto at = [](int x, int y, int width) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    };
    const int margin = (side - IconSide * scale) / 2;
    std::vector<std::uint8_t> square(at(0, side, side), 0);
    for (int y = 0; y < IconSide * scale; ++y) {
        for (int x = 0; x < IconSide * scale; ++x)
            square[at(margin + x, margin + y, side)] = icon[at(x / scale, y / scale, IconSide)];
    }
    return square;
}

// A whole number from first to last, or nothing.
std::optional<int> NumberIn(std::string_view text, int first, int last) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < first || value > last) return std::nullopt;
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    const bool squared = argc == 4;
    const std::optional<int> scale = argc == 3 || squared ? NumberIn(argv[2], 1, MaxScale) : std::nullopt;
    const std::optional<int> side = scale && squared ? NumberIn(argv[3], IconSide * *scale, MaxSide) : scale;
    if (!scale || !side) {
        std::cerr << "usage: render_icon OUTPUT.png SCALE [SIDE] (SCALE 1 to 32, SIDE from 24 x SCALE to 1024)\n";
        return vuv::ExitBadArguments;
    }
    const std::vector<std::uint8_t> pixels = squared ? Centred(DrawIcon(), *scale, *side) : DrawIcon();
    const int width = squared ? *side : IconSide;
    const int drawScale = squared ? 1 : *scale;
    const vuv::IndexedImage icon{pixels, width, width};
    const auto draw = [&icon, drawScale](std::FILE* out, std::string& error) {
        return vuv::WritePng(out, icon, vuv::IntroPalette, drawScale, error);
    };
    if (std::string error; !vuv::WriteWholeOutput(vuv::OutputPlace(argv[1]), draw, error)) {
        std::cerr << "render_icon: cannot write " << vuv::Quoted(argv[1]) << ": " << error << "\n";
        return vuv::ExitFailed;
    }
    return vuv::ExitOk;
}
