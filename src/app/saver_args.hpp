#pragma once
// The screensaver's command line, as XScreenSaver runs its hacks:
//   vuvadeva [--window-id ID | --root] [--attract=SECONDS] [--sound]
// -window-id and -root, with one dash, are the same options.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vuv {

enum class SaverRequest { Run, Help, Version };

// Where the screensaver draws.
enum class SaverTarget {
    Environment,  // the window $XSCREENSAVER_WINDOW names (nothing was asked)
    Root,         // --root: $XSCREENSAVER_WINDOW's window where it is set, else the root window
    Window,       // --window-id ID
};

struct SaverArgs {
    SaverRequest Request = SaverRequest::Run;
    SaverTarget Target = SaverTarget::Environment;
    unsigned long WindowId = 0;        // with SaverTarget::Window
    std::uint32_t AttractSeconds = 0;  // attract mode's wait, always on
    bool Sound = false;
    std::string Error;  // set when the command line is not understood
};

SaverArgs ParseSaverArgs(std::span<const std::string> args);

// An X window id as XScreenSaver writes it (0x600008) or in decimal; false for anything else,
// 0 included.
bool ParseWindowId(std::string_view text, unsigned long& id);

inline constexpr const char* SaverUsage =
    "usage: vuvadeva [--window-id ID | --root] [--attract=SECONDS] [--sound]\n"
    "  The intro as a screensaver for XScreenSaver: its field and pages in attract mode,\n"
    "  drawn at 4:3 into the window XScreenSaver gives it ($XSCREENSAVER_WINDOW), silent.\n"
    "  It takes no keys, and SIGTERM or the window's end stops it quietly.\n"
    "  --window-id ID  draw into this X window (-window-id ID too)\n"
    "  --root          draw into $XSCREENSAVER_WINDOW's window, else the root window (-root too)\n"
    "  --attract=SECONDS  a finished page goes on after SECONDS (1 to 3600, default 8),\n"
    "                  and after the last page the field restarts every SECONDS x 4\n"
    "  --sound         play the tune\n"
    "  --help          show this text\n"
    "  --version       show the version\n";

}  // namespace vuv
