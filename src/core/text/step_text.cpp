/*
 * Each call takes at most one script byte and either draws a glyph or updates the line start, pen
 * and page state; after a page ends, nothing is typed until a caller sets Typing again.
 */
#include "text/step_text.hpp"

namespace vuv {

void StepText(TextState& text, Screen& screen, std::span<const std::uint8_t> script, const FontSheetBytes& sheet) {
    if (text.PageState != PageState::Typing) return;

    std::uint8_t byte = EndText;
    if (text.ScriptCursor < script.size()) {
        byte = script[text.ScriptCursor];
        ++text.ScriptCursor;
    }

    switch (byte) {
    case WrapScript:
        // The zero also ends the current page.
        text.ScriptCursor = 0;
        [[fallthrough]];
    case EndPage:
        text.PenOffset = PageOrigin;
        text.LineStart = PageOrigin;
        text.PageState = PageState::PageComplete;
        break;
    case NewLine:
        // The first line starts at 1605, the second at 5445.
        text.LineStart = static_cast<std::uint16_t>(text.LineStart + LineSpacing);
        text.PenOffset = text.LineStart;
        break;
    case EndText:
        text.PageState = PageState::TextFinished;
        break;
    default:
        DrawGlyph(screen, sheet, text.PenOffset, GlyphIndex(byte));
        break;
    }
}

}  // namespace vuv
