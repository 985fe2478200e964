#pragma once
// VVREC's command line, as the native recorder reads it, without a heap:
//   VVREC --frames N [--noise HEX] [--keys LIST] [--screen FILE] [--paced] [--opl-log FILE]

#include <array>
#include <cstdint>

namespace vuv::dos {

// One press after each frame from First to Last; frame 0 means during start-up.
struct ScriptedKey {
    std::uint32_t First;
    std::uint32_t Last;
    std::uint8_t Code;
};

struct VvrecOptions {
    std::uint32_t Frames = 0;
    std::array<std::uint8_t, 64> Noise{};  // DOS's command tail holds at most 127 characters
    std::uint8_t NoiseBytes = 0;
    std::array<ScriptedKey, 16> Keys{};
    std::uint8_t KeyCount = 0;
    const char* ScreenPath = nullptr;
    const char* OplLogPath = nullptr;
    bool Paced = false;
};

// What is wrong, for the one line "VVREC: <Option>: <Problem>".
struct VvrecArgsError {
    const char* Option;
    const char* Problem;
};

// Splits the command tail in place (NUL after each word) and fills the options. Returns
// false with the error filled when an argument is bad.
bool ParseVvrecArgs(char* tail, VvrecOptions& options, VvrecArgsError& error);

// Whether the key item presses its key after the given frame.
constexpr bool PressesAfter(const ScriptedKey& key, std::uint32_t frame) {
    return key.First <= frame && frame <= key.Last;
}

}  // namespace vuv::dos
