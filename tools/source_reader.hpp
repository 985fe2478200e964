#pragma once
// How every asset compiler reads its source: line by line, a ';' comment, blank-separated
// words, whole numbers, and one way to report the line at fault.
//
// A ';' at the start of a line or after a blank starts a comment that runs to the end of the
// line. Text that is taken as it is (a page's |TEXT|, a glyph's pixel row) is not stripped.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "message/message_text.hpp"

namespace vuv::tools {

inline constexpr char CommentMark = ';';

// What an asset compiler gives back: the compiled bytes, or the line at fault.
struct AssetResult {
    std::vector<std::uint8_t> Bytes;  // empty on failure
    std::string Error;                // "LINE: what is wrong"; empty on success
};

// Thrown by Fail; ReadSource turns it into the result's Error at the line being read.
struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& what);

// The line without its comment and without blanks at either end.
std::string_view Content(std::string_view line);

// The blank-separated (space or tab) words of a text.
std::vector<std::string_view> SplitWords(std::string_view text);

// A whole number that is the entire word, from lowest to highest; nothing otherwise.
std::optional<int> ParseNumber(std::string_view word, int lowest, int highest, int base = 10);

// Calls take(number, line) for each line of the source, counted from 1, without its line end
// (LF or CRLF), then finish(), which gives the bytes. A Fail inside take is reported at that
// line, one inside finish at the last line (line 1 of a source without a line).
template <typename Take, typename Finish>
AssetResult ReadSource(std::string_view source, Take take, Finish finish) {
    int number = 0;
    try {
        std::size_t start = 0;
        while (start < source.size()) {
            std::size_t end = source.find('\n', start);
            if (end == std::string_view::npos) end = source.size();
            std::string_view line = source.substr(start, end - start);
            start = end + 1;
            ++number;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            take(number, line);
        }
        return {finish(), {}};
    } catch (const SourceError& error) {
        return {{}, std::to_string(std::max(number, 1)) + ": " + error.what()};
    }
}

}  // namespace vuv::tools
