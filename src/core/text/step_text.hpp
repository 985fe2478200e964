#pragma once
// Types the page script onto the Screen, one script byte per frame.

#include <cstdint>
#include <span>

#include "display/screen.hpp"
#include "text/glyph.hpp"
#include "text/page_state.hpp"

namespace vuv {

// Control codes of the page script; every byte from 4 up is a character.
enum ScriptCode : std::uint8_t { WrapScript = 0, NewLine = 1, EndPage = 2, EndText = 3 };

inline constexpr std::uint16_t PageOrigin = 5 * ScreenWidth + 5;        // row 5, column 5
inline constexpr std::uint16_t LineSpacing = CellHeight * ScreenWidth;  // 12 rows
static_assert(PageOrigin == 1605 && LineSpacing == 3840);
inline constexpr int MaxPageLines = 16;
inline constexpr int MaxLineGlyphs = 35;

struct TextState {
    std::uint16_t ScriptCursor = 0;
    std::uint16_t LineStart = PageOrigin;
    std::uint16_t PenOffset = PageOrigin;
    vuv::PageState PageState = vuv::PageState::Typing;  // shared with the driver
};

// Consumes one script byte unless typing has stopped. A cursor at the script's end reads as
// EndText, so a script without its end code stops instead of reading past it.
void StepText(TextState& text, Screen& screen, std::span<const std::uint8_t> script, const FontSheetBytes& sheet);

}  // namespace vuv
