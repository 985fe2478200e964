/*
 * Cuts source lines into content and words, parses whole numbers and raises SourceError for
 * ReadSource to catch. Content and SplitWords return views into the caller's text, which must
 * outlive them.
 */
#include "source_reader.hpp"

#include <algorithm>
#include <charconv>

namespace vuv::tools {
namespace {

constexpr std::string_view Blanks = " \t";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void Fail(const std::string& what) { throw SourceError(what); }

std::string_view Content(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        // A semicolon inside a word is kept: 'a;b' stays whole, while 'a ;b' becomes 'a'.
        if (line[i] == CommentMark && (i == 0 || IsBlank(line[i - 1]))) {
            line = line.substr(0, i);
            break;
        }
    }
    const std::size_t first = line.find_first_not_of(Blanks);
    if (first == std::string_view::npos) return {};
    return line.substr(first, line.find_last_not_of(Blanks) - first + 1);
}

std::vector<std::string_view> SplitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = text.find_first_not_of(Blanks);
    while (start != std::string_view::npos) {
        // The last word may have no blank after it; npos is then cut to the text size, where the
        // next search finds nothing and ends the loop.
        const std::size_t end = std::min(text.find_first_of(Blanks, start), text.size());
        words.push_back(text.substr(start, end - start));
        start = text.find_first_not_of(Blanks, end);
    }
    return words;
}

std::optional<int> ParseNumber(std::string_view word, int lowest, int highest, int base) {
    int value = 0;
    const char* last = word.data() + word.size();
    const auto [end, error] = std::from_chars(word.data(), last, value, base);
    // from_chars stops at the first character it can't use, so end must equal last: '12x' fails,
    // '07' gives 7. Overflow arrives as an error.
    if (word.empty() || error != std::errc{} || end != last || value < lowest || value > highest) return {};
    return value;
}

}  // namespace vuv::tools
