#pragma once
// The intro's command line: none is needed; `--stats` adds pacing figures at exit, and
// `--attract[=SECONDS]` lets the pages go on by themselves.

#include <cstdint>
#include <span>
#include <string>

namespace vuv {

enum class IntroRequest { Run, Help, Version };

struct IntroArgs {
    IntroRequest Request = IntroRequest::Run;
    bool Stats = false;
    std::uint32_t AttractSeconds = 0;  // 0: no attract mode
    std::string Error;                 // set when the command line is not understood
};

IntroArgs ParseIntroArgs(std::span<const std::string> args);

inline constexpr const char* IntroUsage =
    "usage: vuvadeva-intro [--stats] [--attract[=SECONDS]]\n"
    "  Space goes on to the next page, Esc leaves, Alt+Enter toggles full screen.\n"
    "  --stats    at exit, print frames run, ticks dropped, seconds, rate (and the CPU\n"
    "             time spent presenting, when the frame loop does that too) on stderr\n"
    "  --attract[=SECONDS]  attract mode: a finished page goes on by itself after SECONDS\n"
    "             (1 to 3600, default 8), and after the last page the field restarts every\n"
    "             SECONDS x 4; Space and Esc still act as always\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

}  // namespace vuv
