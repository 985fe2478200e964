#pragma once
// The recorder's command line:
//   vuvadeva-record --frames N [--noise HEX] [--keys LIST] [--screen FILE] [--png FILE] [--wav FILE]

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vuv {

// One press after each frame from First to Last (after that frame's RunFrame, before the
// latch is read); frame 0 means during start-up.
struct KeyItem {
    std::uint64_t First;
    std::uint64_t Last;
    std::uint8_t Code;  // set-1 make code
};

struct RecordOptions {
    std::uint64_t Frames = 0;
    std::vector<std::uint8_t> Noise;  // empty: real noise
    std::vector<KeyItem> Keys;        // in the given order: the later wins within a frame
    std::string ScreenPath;
    std::string PngPath;
    std::string WavPath;  // empty: no audio is rendered
    bool HelpWanted = false;
};

struct RecordArgsResult {
    std::optional<RecordOptions> Options;
    std::string Error;  // one line naming the argument and what is wrong
};

RecordArgsResult ParseRecordArgs(std::span<const std::string> args);

inline constexpr const char* RecordUsage =
    "usage: vuvadeva-record --frames N [--noise HEX] [--keys LIST] [--screen FILE] [--png FILE]\n"
    "                       [--wav FILE]\n"
    "  --frames N     run N frames after start-up and the first scene\n"
    "  --noise HEX    noise bytes as hex digits, used again from the first when they run out\n"
    "  --keys LIST    key presses F:KEY or A-B:KEY, comma-separated; KEY is space, esc or\n"
    "                 a make code 0x01..0x7f; F is the frame after which the key is pressed\n"
    "                 (0: during start-up)\n"
    "  --screen FILE  write the 64,000 screen bytes after the last frame\n"
    "  --png FILE     write the same frame as a 320x200 RGB PNG\n"
    "  --wav FILE     write the tune as played over the frames run, 16-bit PCM\n";

}  // namespace vuv
