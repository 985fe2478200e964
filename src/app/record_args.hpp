#pragma once
// The recorder's command line:
//   vuvadeva-record --frames N [--noise HEX] [--keys LIST] [--attract[=SECONDS]] [--screen FILE]
//                   [--png FILE] [--wav FILE] [--video FILE [--video-size WxH]]
//   vuvadeva-record --help | --version

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/common/run_values_text.hpp"
#include "app/record_video_args.hpp"

namespace vuv {

// The run's values (--frames, --noise, --keys, --attract) and what it writes.
struct RecordOptions : RunValues {
    std::string ScreenPath;
    std::string PngPath;
    std::string WavPath;  // empty: no audio is rendered (unless a video is made)
    VideoOptions Video;
    bool HelpWanted = false;
    bool VersionWanted = false;
};

// One file the run writes, with the option that named it.
struct RecordOutput {
    const char* Option;
    const std::string& Path;
};

// The outputs the options ask for, in the order of the usage line.
std::vector<RecordOutput> RecordOutputs(const RecordOptions& options);

struct RecordArgsResult {
    std::optional<RecordOptions> Options;
    std::string Error;  // one line naming the argument and what is wrong
};

RecordArgsResult ParseRecordArgs(std::span<const std::string> args);

inline constexpr const char* RecordUsage =
    "usage: vuvadeva-record --frames N [--noise HEX] [--keys LIST] [--attract[=SECONDS]]\n"
    "                       [--screen FILE] [--png FILE] [--wav FILE] [--video FILE [--video-size WxH]]\n"
    "       vuvadeva-record --help | --version\n"
    "  --frames N     run N frames (0 to 100000000) after start-up and the first scene\n"
    "  --noise HEX    noise bytes as hex digits, used again from the first when they run out\n"
    "  --keys LIST    key presses F:KEY or A-B:KEY, comma-separated; KEY is space, esc or\n"
    "                 a make code 0x01..0x7f; F is the frame after which the key is pressed\n"
    "                 (0: during start-up, at most N)\n"
    "  --attract[=SECONDS]  attract mode: a finished page goes on by itself after SECONDS\n"
    "                 (1 to 3600, default 8), and after the last page the field restarts\n"
    "                 every SECONDS x 4; keys still act as always\n"
    "  --screen FILE  write the 64,000 screen bytes after the last frame\n"
    "  --png FILE     write the same frame as a 320x200 RGB PNG\n"
    "  --wav FILE     write the tune as played over the frames run, 16-bit stereo PCM\n"
    "  --video FILE   write the frames run and the tune as a video: .mp4 (H.264, AAC),\n"
    "                 .webm (VP9, Opus) or .mkv (lossless FFV1 RGB, FLAC)\n"
    "  --video-size WxH  the video's 4:3 size, default 1600x1200 (each pixel 5x6)\n"
    "  --help         show this text\n"
    "  --version      show the version\n"
    "Each option is given at most once, as --name VALUE or --name=VALUE. FILE - is standard\n"
    "output, for one output at most (a video there is MP4). A regular file is replaced only\n"
    "when it is complete; a FIFO or a device is written as it is. Exit status: 0 done, 1 an\n"
    "output or the exit line could not be written, 2 a bad argument.\n";

}  // namespace vuv
