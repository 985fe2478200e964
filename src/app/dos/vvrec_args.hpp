#pragma once
// VVREC's command line, as the native recorder reads it, without a heap:
//   VVREC --frames N [--noise HEX] [--keys LIST] [--screen FILE] [--paced] [--opl-log FILE]

#include <array>
#include <cstdint>
#include <string_view>

#include "script/run_values.hpp"

namespace vuv::dos {

struct VvrecOptions {
    std::uint32_t Frames = 0;
    std::array<std::uint8_t, 64> Noise{};  // DOS's command tail holds at most 127 characters
    std::size_t NoiseBytes = 0;
    std::array<ScriptedKey, 16> Keys{};
    std::size_t KeyCount = 0;
    const char* ScreenPath = nullptr;
    const char* OplLogPath = nullptr;
    bool Paced = false;
};

// What is wrong, for the one line "VVREC: <Option>: <Problem>".
struct VvrecArgsError {
    const char* Option;
    ValueProblem Problem;
};

// Splits the command tail in place (NUL after each word) and fills the options. Returns
// false with the error filled when an argument is bad.
bool ParseVvrecArgs(char* tail, VvrecOptions& options, VvrecArgsError& error);

}  // namespace vuv::dos
