#pragma once
// A small valid tune source, built line by line so that tests can break one line of it.

#include <string>
#include <vector>

#include "data/hsc_layout.hpp"

namespace vuv::test {

inline constexpr int InstrumentLine = 1;  // "instrument 0 bass", then its three lines
inline constexpr int OrderLine = 5;
inline constexpr int FirstPatternLine = 6;

// The source line of a row: each pattern is its header line and 64 rows.
inline int RowLine(int pattern, int row) {
    return FirstPatternLine + pattern * (1 + static_cast<int>(hsc::RowCount)) + 1 + row;
}

inline std::vector<std::string> ValidTuneLines() {
    std::vector<std::string> lines = {
        "instrument 0 bass",
        "  carrier   mult=1 level=4 ksl=1 attack=15 decay=4 sustain=2 release=6 sustained=1 wave=1",
        "  modulator mult=2 level=20 ksl=3 attack=14 decay=5 sustain=3 release=7 tremolo=1 wave=2",
        "  voice     feedback=5 connection=add finetune=6",
        "order 0 1 0",
    };
    const std::string empty = " | --- ..";
    for (std::size_t p = 0; p < hsc::PatternCount; ++p) {
        lines.push_back("pattern " + std::to_string(p) + "  ; a comment");
        for (std::size_t r = 0; r < hsc::RowCount; ++r) {
            std::string row = (r < 10 ? "0" : "") + std::to_string(r);
            for (std::size_t c = 0; c < hsc::ChannelCount; ++c) row += empty;
            lines.push_back(row);
        }
    }
    return lines;
}

inline std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

}  // namespace vuv::test
