#pragma once
// The line left on the console at exit, stored for the DOS print service ("$"-terminated).

#include <array>
#include <cstdint>

namespace vuv {

// "VUVADEVA", blank, FEh (a small filled square in code page 437), blank, the dial-up number, "$".
// clang-format off
inline constexpr std::array<std::uint8_t, 27> ExitLine = {
    'V', 'U', 'V', 'A', 'D', 'E', 'V', 'A', ' ', 0xFE, ' ', '+', '4', '1',
    '-', '3', '1', '-', '9', '7', '0', '-', '4', '4', '1', '8', '$'};
// clang-format on

inline constexpr std::size_t ExitLineShown = 26;  // the bytes before the "$"

static_assert(ExitLine[ExitLineShown] == '$');

}  // namespace vuv
