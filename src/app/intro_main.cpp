// vuvadeva-intro: the intro in an SDL2 window of its own, paced by the 70.086 Hz retrace clock
// (see windowed_run.hpp), with the window's screenshot keys.

#include <csignal>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/intro_args.hpp"
#include "app/screenshot_saver.hpp"
#include "app/windowed_run.hpp"
#include "driver/exit_status.hpp"

namespace {

using vuv::ExitBadArguments;
using vuv::ExitFailed;
using vuv::ExitOk;

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const vuv::IntroArgs parsed = vuv::ParseIntroArgs(args);
    if (!parsed.Error.empty()) {
        std::cerr << "vuvadeva-intro: " << parsed.Error << "\n";
        return ExitBadArguments;
    }
    if (parsed.Request == vuv::IntroRequest::Help) {
        std::cout << vuv::IntroUsage;
        return ExitOk;
    }
    if (parsed.Request == vuv::IntroRequest::Version) {
        std::cout << "vuvadeva-intro " << VUV_VERSION << "\n";
        return ExitOk;
    }
    // A closed pipe on stdout becomes a write error that is reported, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        vuv::WindowedRunSetup setup;
        setup.Program = "vuvadeva-intro";
        vuv::ScreenshotSaver screenshots(setup.Program);
        setup.Stats = parsed.Stats;
        setup.AttractSeconds = parsed.AttractSeconds;
        setup.Noise = parsed.Noise;
        setup.Screenshots = &screenshots;
        return vuv::RunWindowed(setup);
    } catch (const std::exception& failure) {
        std::cerr << "vuvadeva-intro: " << failure.what() << "\n";
        return ExitFailed;
    }
}
