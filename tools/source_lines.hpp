#pragma once
// Walks an asset source line by line, as every asset compiler reads its source.

#include <string_view>

namespace vuv::tools {

// Calls take(lineNumber, line) for each line, counted from 1, without its line end (LF or
// CRLF), until take returns false. Returns the number of the last line taken.
template <typename Take>
int ForEachLine(std::string_view source, Take take) {
    int number = 0;
    std::size_t start = 0;
    while (start < source.size()) {
        std::size_t end = source.find('\n', start);
        if (end == std::string_view::npos) end = source.size();
        std::string_view line = source.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!take(number, line)) break;
    }
    return number;
}

}  // namespace vuv::tools
