// vuvadeva: the intro as a screensaver for XScreenSaver, drawn into the window it is given, in
// attract mode, silent unless asked; it takes no keys, and ends quietly with status 0 on
// SIGTERM or when its window is destroyed (see windowed_run.hpp).

#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/saver_args.hpp"
#include "app/windowed_run.hpp"
#include "driver/exit_status.hpp"
#include "message/message_text.hpp"

namespace {

using vuv::ExitBadArguments;
using vuv::ExitFailed;
using vuv::ExitOk;

constexpr char Program[] = "vuvadeva";
constexpr char WindowVariable[] = "XSCREENSAVER_WINDOW";
constexpr unsigned long RootWindow = 0;  // as VideoSession::OpenOn takes it

// The window to draw into, or nothing with the reason in error.
std::optional<unsigned long> TargetWindow(const vuv::SaverArgs& parsed, std::string& error) {
    if (parsed.Target == vuv::SaverTarget::Window) return parsed.WindowId;
    const char* given = std::getenv(WindowVariable);
    if (given != nullptr && given[0] != '\0') {
        unsigned long id = 0;
        if (vuv::ParseWindowId(given, id)) return id;
        error = std::string(WindowVariable) + ": not an X window id: " + vuv::Quoted(given);
        return std::nullopt;
    }
    if (parsed.Target == vuv::SaverTarget::Root) return RootWindow;
    error = "no window to draw into: give --window-id ID or --root (try --help)";
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const vuv::SaverArgs parsed = vuv::ParseSaverArgs(args);
    if (!parsed.Error.empty()) {
        std::cerr << Program << ": " << parsed.Error << "\n";
        return ExitBadArguments;
    }
    if (parsed.Request == vuv::SaverRequest::Help) {
        std::cout << vuv::SaverUsage;
        return ExitOk;
    }
    if (parsed.Request == vuv::SaverRequest::Version) {
        std::cout << Program << " " << VUV_VERSION << "\n";
        return ExitOk;
    }
    std::string error;
    const std::optional<unsigned long> window = TargetWindow(parsed, error);
    if (!window) {
        std::cerr << Program << ": " << error << "\n";
        return ExitBadArguments;
    }
    std::signal(SIGPIPE, SIG_IGN);
    try {
        vuv::WindowedRunSetup setup;
        setup.Program = Program;
        setup.Window = window;
        setup.Sound = parsed.Sound;
        setup.AttractSeconds = parsed.AttractSeconds;
        setup.ExitLine = false;  // a screensaver is stopped all the time; nobody reads its end
        return vuv::RunWindowed(setup);
    } catch (const std::exception& failure) {
        std::cerr << Program << ": " << failure.what() << "\n";
        return ExitFailed;
    }
}
