#include "page_script_compiler.hpp"

#include <algorithm>

#include "data/glyph_alphabet.hpp"
#include "source_reader.hpp"
#include "text/step_text.hpp"

namespace vuv::tools {
namespace {

struct PageMark {
    std::string_view Text;
    std::uint8_t Code;
};

constexpr PageMark PageMarks[] = {
    {"--- end page", EndPage},
    {"--- end text", EndText},
    {"--- wrap", WrapScript},
};

// Gives the position within the script, not in the source; ReadSource puts the source line number
// in front of it.
std::string Where(int page, int line) {
    return "page " + std::to_string(page) + ", line " + std::to_string(line) + ": ";
}

// The one character the alphabet lacks that a page may type: the script's way of writing the
// solid block, as in "= VUVADEVA =".
constexpr char BlockMark = '=';

// Whether the font draws the character as meant; any other would silently become the block.
bool Typeable(char c) {
    const auto* end = GlyphAlphabet.begin() + GlyphCount;
    return c == BlockMark || std::find(GlyphAlphabet.begin(), end, static_cast<std::uint8_t>(c)) != end;
}

}  // namespace

AssetResult CompilePageScript(std::string_view source) {
    std::vector<std::uint8_t> bytes;
    int page = 1;
    int linesOnPage = 0;
    bool ended = false;  // the last item was a page mark that ends the script

    const auto takeText = [&](std::string_view item) {
        if (item.size() < 2 || item.back() != '|') Fail(Where(page, linesOnPage + 1) + "a line must be written |TEXT|");
        const std::string_view text = item.substr(1, item.size() - 2);
        ++linesOnPage;
        const std::string where = Where(page, linesOnPage);
        if (linesOnPage > MaxPageLines) Fail(where + "more than " + std::to_string(MaxPageLines) + " lines on a page");
        if (text.size() > static_cast<std::size_t>(MaxLineGlyphs)) {
            Fail(where + std::to_string(text.size()) + " glyphs, more than " + std::to_string(MaxLineGlyphs) +
                 " on a line");
        }
        for (const char c : text) {
            if (!Typeable(c)) Fail(where + Quoted(std::string_view(&c, 1)) + " has no glyph in the font");
        }
        if (linesOnPage > 1) bytes.push_back(NewLine);
        bytes.insert(bytes.end(), text.begin(), text.end());
        ended = false;
    };

    const auto takeMark = [&](std::string_view item) {
        for (const PageMark& mark : PageMarks) {
            if (item != mark.Text) continue;
            if (linesOnPage == 0) Fail(Where(page, 1) + "a page needs at least one line");
            bytes.push_back(mark.Code);
            ++page;
            linesOnPage = 0;
            ended = mark.Code == EndText || mark.Code == WrapScript;
            return;
        }
        Fail(Where(page, linesOnPage + 1) + Quoted(item) + " is neither |TEXT| nor a page mark");
    };

    return ReadSource(
        source,
        [&](int, std::string_view line) {
            // A page line is taken as it is, blanks and semicolons included.
            if (!line.empty() && line.front() == '|') return takeText(line);
            const std::string_view item = Content(line);
            if (!item.empty()) takeMark(item);
        },
        [&] {
            if (bytes.empty()) Fail("empty");
            if (!ended) {
                Fail(Where(page, std::max(linesOnPage, 1)) + "the script must end with '--- end text' or '--- wrap'");
            }
            return bytes;
        });
}

}  // namespace vuv::tools
