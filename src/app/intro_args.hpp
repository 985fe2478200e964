#pragma once
// The intro's command line: none is needed; `--stats` adds pacing figures at exit.

#include <span>
#include <string>

namespace vuv {

enum class IntroRequest { Run, Help, Version };

struct IntroArgs {
    IntroRequest Request = IntroRequest::Run;
    bool Stats = false;
    std::string Error;  // set when the command line is not understood
};

IntroArgs ParseIntroArgs(std::span<const std::string> args);

inline constexpr const char* IntroUsage =
    "usage: vuvadeva-intro [--stats]\n"
    "  Space goes on to the next page, Esc leaves, Alt+Enter toggles full screen,\n"
    "  F12 or PrintScreen saves the screen as vuvadeva-N.png in the pictures folder.\n"
    "  --stats    at exit, print frames run, ticks dropped, seconds, rate (and the CPU\n"
    "             time spent presenting, when the frame loop does that too) on stderr\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

}  // namespace vuv
