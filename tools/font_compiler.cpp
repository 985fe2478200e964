#include "font_compiler.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "data/glyph_alphabet.hpp"
#include "source_lines.hpp"
#include "text/glyph.hpp"

namespace vuv::tools {
namespace {

constexpr int TextColours = LastTextColour - FirstTextColour + 1;
static_assert(TextColours == 23);
constexpr char Transparent = '.';
constexpr char CommentMark = ';';
constexpr std::string_view ColourWord = "colour";
constexpr std::string_view GlyphWord = "glyph";
constexpr std::string_view BlankName = "blank";

// The line split at blanks into at most four words; a fourth means too many.
struct Words {
    std::array<std::string_view, 4> Word;
    int Count = 0;
};

Words SplitWords(std::string_view line) {
    Words words;
    std::size_t at = 0;
    while (words.Count < static_cast<int>(words.Word.size())) {
        at = line.find_first_not_of(' ', at);
        if (at == std::string_view::npos) break;
        const std::size_t end = std::min(line.find(' ', at), line.size());
        words.Word[static_cast<std::size_t>(words.Count++)] = line.substr(at, end - at);
        at = end;
    }
    return words;
}

bool ParseNumber(std::string_view word, int& value) {
    const char* last = word.data() + word.size();
    const auto [end, error] = std::from_chars(word.data(), last, value);
    return error == std::errc{} && end == last;
}

std::string GlyphName(int index) {
    const char c = static_cast<char>(GlyphAlphabet[static_cast<std::size_t>(index)]);
    return c == ' ' ? std::string(BlankName) : std::string(1, c);
}

std::string Describe(int index) { return "glyph " + std::to_string(index) + " (" + GlyphName(index) + ")"; }

bool IsItemLine(std::string_view line) {
    const Words words = SplitWords(line);
    return words.Count == 0 || line.front() == CommentMark || words.Word[0] == ColourWord ||
           words.Word[0] == GlyphWord;
}

class FontParser {
public:
    AssetResult Run(std::string_view source) {
        bool taken = true;
        line_ = ForEachLine(source, [&](int number, std::string_view line) {
            line_ = number;
            taken = Take(line);
            return taken;
        });
        if (!taken || !Finish()) return {{}, error_};
        return {std::vector<std::uint8_t>(sheet_.begin(), sheet_.end()), {}};
    }

private:
    bool Take(std::string_view line) {
        if (glyph_ >= 0 && row_ < CellHeight) {
            if (IsItemLine(line)) {
                return Error(Describe(glyph_) + " has " + std::to_string(row_) + " rows, a cell has " +
                             std::to_string(CellHeight));
            }
            return TakeRow(line);
        }
        const Words words = SplitWords(line);
        if (words.Count == 0 || line.front() == CommentMark) return true;
        if (words.Word[0] == ColourWord && words.Count == 3) return TakeColour(words);
        if (words.Word[0] == GlyphWord && words.Count == 3) return TakeGlyph(words);
        if (glyph_ >= 0) {
            return Error(Describe(glyph_) + " has more than " + std::to_string(CellHeight) + " rows");
        }
        return Error("expected \"colour SYMBOL INDEX\" or \"glyph INDEX NAME\"");
    }

    bool TakeColour(const Words& words) {
        if (glyph_ >= 0) return Error("colours must be given before the first glyph");
        int index = 0;
        if (words.Word[1].size() != 1 || words.Word[1][0] == Transparent ||
            words.Word[1][0] == CommentMark) {
            return Error("a colour symbol is one character other than \".\" and \";\"");
        }
        if (!ParseNumber(words.Word[2], index) || index < FirstTextColour || index > LastTextColour) {
            return Error("a text colour is " + std::to_string(FirstTextColour) + " to " +
                         std::to_string(LastTextColour));
        }
        const auto symbol = static_cast<unsigned char>(words.Word[1][0]);
        if (symbols_[symbol] != 0) return Error(std::string("symbol ") + words.Word[1][0] + " given twice");
        int& seen = colourLines_[static_cast<std::size_t>(index - FirstTextColour)];
        if (seen != 0) {
            return Error("colour " + std::to_string(index) + " already has a symbol at line " +
                         std::to_string(seen));
        }
        seen = line_;
        symbols_[symbol] = static_cast<std::uint8_t>(index);
        return true;
    }

    bool TakeGlyph(const Words& words) {
        for (int k = 0; k < TextColours; ++k) {
            if (colourLines_[static_cast<std::size_t>(k)] == 0) {
                return Error("colour " + std::to_string(FirstTextColour + k) + " has no symbol");
            }
        }
        int index = 0;
        if (!ParseNumber(words.Word[1], index) || index < 0 || index >= GlyphCount) {
            return Error("a glyph index is 0 to " + std::to_string(GlyphCount - 1));
        }
        if (words.Word[2] != GlyphName(index)) {
            return Error("glyph " + std::to_string(index) + " is " + GlyphName(index) + ", not " +
                         std::string(words.Word[2]));
        }
        int& seen = glyphLines_[static_cast<std::size_t>(index)];
        if (seen != 0) return Error(Describe(index) + " already drawn at line " + std::to_string(seen));
        seen = line_;
        glyph_ = index;
        row_ = 0;
        return true;
    }

    bool TakeRow(std::string_view line) {
        const std::string where = Describe(glyph_) + " row " + std::to_string(row_ + 1) + ": ";
        if (line.size() != static_cast<std::size_t>(CellWidth)) {
            return Error(where + std::to_string(line.size()) + " pixels, a cell row has " +
                         std::to_string(CellWidth));
        }
        const int origin = CellOrigin(glyph_);
        for (int column = 0; column < CellWidth; ++column) {
            const char symbol = line[static_cast<std::size_t>(column)];
            std::uint8_t value = 0;
            if (symbol != Transparent) {
                value = symbols_[static_cast<unsigned char>(symbol)];
                if (value == 0) return Error(where + "unknown symbol " + std::string(1, symbol));
                if (column == CellWidth - 1 || row_ == CellHeight - 1) {
                    return Error(where + "the ninth column and the twelfth row must stay empty");
                }
            }
            sheet_[static_cast<std::size_t>(origin + row_ * SheetWidth + column)] = value;
        }
        ++row_;
        return true;
    }

    bool Finish() {
        if (glyph_ >= 0 && row_ < CellHeight) {
            return Error(Describe(glyph_) + " has " + std::to_string(row_) + " rows, a cell has " +
                         std::to_string(CellHeight));
        }
        for (int index = 0; index < GlyphCount; ++index) {
            if (glyphLines_[static_cast<std::size_t>(index)] == 0) return Error(Describe(index) + " is missing");
        }
        return true;
    }

    bool Error(std::string message) {
        error_ = std::to_string(line_) + ": " + std::move(message);
        return false;
    }

    FontSheetBytes sheet_{};
    std::array<std::uint8_t, 256> symbols_{};  // text colour per symbol; 0 for none
    std::array<int, TextColours> colourLines_{};
    std::array<int, GlyphCount> glyphLines_{};
    int line_ = 0;
    int glyph_ = -1;  // the glyph whose rows are being read
    int row_ = 0;
    std::string error_;
};

}  // namespace

AssetResult CompileFontSheet(std::string_view source) { return FontParser{}.Run(source); }

}  // namespace vuv::tools
