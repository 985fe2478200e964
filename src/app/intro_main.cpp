// vuvadeva-intro: the intro in an SDL2 window of its own, paced by the 70.086 Hz retrace clock
// (see windowed_run.hpp), with the window's screenshot keys.

#include <csignal>
#include <cstdint>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/intro_args.hpp"
#include "app/windowed_run.hpp"
#include "driver/exit_status.hpp"
#include "message/message_text.hpp"
#include "platform/host/new_picture.hpp"
#include "platform/sdl/screenshot_taker.hpp"

namespace {

using vuv::ExitBadArguments;
using vuv::ExitFailed;
using vuv::ExitOk;

// F12 and PrintScreen: the picture as --png writes it, in the user's pictures folder under the
// first free vuvadeva-N.png; one line on stderr says where or why not, and the intro runs on.
class Screenshots final : public vuv::ScreenshotTaker {
public:
    void TakeScreenshot(const vuv::Screen& screen, const vuv::ColourTable& palette, std::uint64_t frames) override {
        const vuv::SavedPicture saved =
            vuv::SaveNewPng(vuv::PicturesFolder(), "vuvadeva", {screen, vuv::ScreenWidth, vuv::ScreenHeight}, palette);
        if (saved.Error.empty()) {
            std::cerr << "vuvadeva-intro: frame " << frames << " saved as " << vuv::Quoted(saved.Path) << "\n";
        } else {
            std::cerr << "vuvadeva-intro: cannot save the screen in " << vuv::Quoted(saved.Path) << ": " << saved.Error
                      << "\n";
        }
    }
};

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
        Screenshots screenshots;
        vuv::WindowedRunSetup setup;
        setup.Program = "vuvadeva-intro";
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
