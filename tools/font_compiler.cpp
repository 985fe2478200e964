/*
 * Compiles the font drawing into a sheet of colour bytes in one pass over its lines. Take sends a
 * line to the row reader while a glyph still lacks rows, and otherwise reads it as a colour, a
 * glyph header or a line to ignore. Colours fill the symbol table first, the first glyph header
 * insists that the table is complete, and rows then look their pixels up in it. Faults leave
 * through Fail, which ReadSource turns into an error with the current line number. What can be
 * known only after the last line, such as a missing glyph, is left to Finish.
 */
#include "font_compiler.hpp"

#include <array>

#include "data/glyph_alphabet.hpp"
#include "source_reader.hpp"
#include "text/glyph.hpp"

namespace vuv::tools {
namespace {

constexpr int TextColours = LastTextColour - FirstTextColour + 1;
static_assert(TextColours == 23);
constexpr char Transparent = '.';
constexpr std::string_view ColourWord = "colour";
constexpr std::string_view GlyphWord = "glyph";
constexpr std::string_view BlankName = "blank";

// The index must be below GlyphCount. The space gets a word for a name because a header is split
// at blanks.
std::string GlyphName(int index) {
    const char c = static_cast<char>(GlyphAlphabet[static_cast<std::size_t>(index)]);
    return c == ' ' ? std::string(BlankName) : std::string(1, c);
}

std::string Describe(int index) { return "glyph " + std::to_string(index) + " (" + GlyphName(index) + ")"; }

// Anything but a pixel row: a blank or comment line, a colour or a glyph header.
bool IsItemLine(std::string_view line) {
    const std::vector<std::string_view> words = SplitWords(Content(line));
    return words.empty() || words[0] == ColourWord || words[0] == GlyphWord;
}

class FontParser {
public:
    // For one use per parser, since nothing resets the tables. The bytes are copied out after
    // Finish has accepted the drawing.
    AssetResult Run(std::string_view source) {
        return ReadSource(
            source,
            [this](int number, std::string_view line) {
                // Set before Take, which stores it as the place where a colour or glyph was first
                // given.
                line_ = number;
                Take(line);
            },
            [this] {
                Finish();
                return std::vector<std::uint8_t>(sheet_.begin(), sheet_.end());
            });
    }

private:
    void Take(std::string_view line) {
        if (glyph_ >= 0 && row_ < CellHeight) {
            // A blank line or a comment inside a glyph also ends up here, so a glyph's twelve rows
            // must follow each other directly. TakeRow gets the raw line, so a trailing blank
            // counts as a pixel.
            if (IsItemLine(line)) FailShortGlyph();
            TakeRow(line);
            return;
        }
        const std::vector<std::string_view> words = SplitWords(Content(line));
        if (words.empty()) return;
        // A colour or glyph line with the wrong number of words matches neither test and falls
        // through to the messages below.
        if (words[0] == ColourWord && words.size() == 3) return TakeColour(words);
        if (words[0] == GlyphWord && words.size() == 3) return TakeGlyph(words);
        if (glyph_ >= 0) Fail(Describe(glyph_) + " has more than " + std::to_string(CellHeight) + " rows");
        Fail("expected \"colour SYMBOL INDEX\" or \"glyph INDEX NAME\"");
    }

    void TakeColour(const std::vector<std::string_view>& words) {
        if (glyph_ >= 0) Fail("colours must be given before the first glyph");
        if (words[1].size() != 1 || words[1][0] == Transparent) {
            Fail("a colour symbol is one character other than \".\"");
        }
        const std::optional<int> index = ParseNumber(words[2], FirstTextColour, LastTextColour);
        if (!index) {
            Fail("a text colour is " + std::to_string(FirstTextColour) + " to " + std::to_string(LastTextColour));
        }
        const auto symbol = static_cast<unsigned char>(words[1][0]);
        // Zero can mean "not given" because text colours start at 128.
        if (symbols_[symbol] != 0) Fail("symbol " + Quoted(words[1]) + " given twice");
        int& seen = colourLines_[static_cast<std::size_t>(*index - FirstTextColour)];
        if (seen != 0) {
            Fail("colour " + std::to_string(*index) + " already has a symbol at line " + std::to_string(seen));
        }
        seen = line_;
        symbols_[symbol] = static_cast<std::uint8_t>(*index);
    }

    void TakeGlyph(const std::vector<std::string_view>& words) {
        // Passes for good once the first glyph is accepted, since TakeColour refuses colours from
        // then on.
        for (int k = 0; k < TextColours; ++k) {
            if (colourLines_[static_cast<std::size_t>(k)] == 0) {
                Fail("colour " + std::to_string(FirstTextColour + k) + " has no symbol");
            }
        }
        const std::optional<int> index = ParseNumber(words[1], 0, GlyphCount - 1);
        if (!index) Fail("a glyph index is 0 to " + std::to_string(GlyphCount - 1));
        if (words[2] != GlyphName(*index)) {
            Fail("glyph " + std::to_string(*index) + " is " + GlyphName(*index) + ", not " + Quoted(words[2]));
        }
        int& seen = glyphLines_[static_cast<std::size_t>(*index)];
        if (seen != 0) Fail(Describe(*index) + " already drawn at line " + std::to_string(seen));
        seen = line_;
        // These two assignments make Take treat the next CellHeight lines as rows.
        glyph_ = *index;
        row_ = 0;
    }

    void TakeRow(std::string_view line) {
        const std::string where = Describe(glyph_) + " row " + std::to_string(row_ + 1) + ": ";
        if (line.size() != static_cast<std::size_t>(CellWidth)) {
            Fail(where + std::to_string(line.size()) + " pixels, a cell row has " + std::to_string(CellWidth));
        }
        const int origin = CellOrigin(glyph_);
        // For glyph 48, row_ 10, the cell starts at 3,957 and the row at 3,957 + 10 x 320 = 7,157.
        std::uint8_t* pixels = sheet_.data() + origin + row_ * SheetWidth;
        for (int column = 0; column < CellWidth; ++column) {
            const std::string_view symbol = line.substr(static_cast<std::size_t>(column), 1);
            std::uint8_t value = 0;
            if (symbol[0] != Transparent) {
                // The cast keeps bytes above 127 from becoming negative indexes where char is
                // signed.
                value = symbols_[static_cast<unsigned char>(symbol[0])];
                if (value == 0) Fail(where + "unknown symbol " + Quoted(symbol));
                if (column == CellWidth - 1 || row_ == CellHeight - 1) {
                    Fail(where + "the ninth column and the twelfth row must stay empty");
                }
            }
            pixels[column] = value;
        }
        // On reaching CellHeight the glyph is complete, and Take goes back to expecting items.
        ++row_;
    }

    void Finish() {
        // The source may end in the middle of a glyph, with no following line to reveal it. This
        // comes before the search for missing glyphs, of which the lowest index is reported.
        if (glyph_ >= 0 && row_ < CellHeight) FailShortGlyph();
        for (int index = 0; index < GlyphCount; ++index) {
            if (glyphLines_[static_cast<std::size_t>(index)] == 0) Fail(Describe(index) + " is missing");
        }
    }

    [[noreturn]] void FailShortGlyph() const {
        Fail(Describe(glyph_) + " has " + std::to_string(row_) + " rows, a cell has " + std::to_string(CellHeight));
    }

    // Starts as zeros, so pixels outside the drawn cells stay transparent.
    FontSheetBytes sheet_{};
    std::array<std::uint8_t, 256> symbols_{};  // text colour per symbol; 0 for none
    // The line where each colour got its symbol, and below it the line of each glyph's header.
    // Lines count from 1, so 0 means not seen yet.
    std::array<int, TextColours> colourLines_{};
    std::array<int, GlyphCount> glyphLines_{};
    int line_ = 0;
    int glyph_ = -1;  // the glyph whose rows are being read
    // Rows taken so far, which is also the 0-based index of the next one.
    int row_ = 0;
};

}  // namespace

AssetResult CompileFontSheet(std::string_view source) { return FontParser{}.Run(source); }

}  // namespace vuv::tools
