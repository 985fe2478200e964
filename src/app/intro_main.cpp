// vuvadeva-intro: the intro in an SDL2 window. The frame loop runs on a thread of its own,
// paced by the 70.086 Hz retrace clock; the main thread keeps the window, its events and the
// presenting (see FrameMailbox for why the two are apart).

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/intro_args.hpp"
#include "driver/intro.hpp"
#include "platform/host/stdout_console.hpp"
#include "platform/music/sdl_music.hpp"
#include "platform/sdl/frame_mailbox.hpp"
#include "platform/sdl/key_route.hpp"
#include "platform/sdl/sdl_platform.hpp"
#include "platform/sdl/video_session.hpp"

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitBadArguments = 2;

// Static: the Screen buffers and the intro's state are large and live for the whole run.
vuv::FrameMailbox mailbox;
vuv::Intro intro;

void PrintStats(const vuv::RunStats& stats) {
    // The exit line has no line end; on a shared terminal the figures start on a line of their own.
    if (isatty(STDOUT_FILENO) && isatty(STDERR_FILENO)) std::fputc('\n', stderr);
    std::fprintf(stderr, "vuvadeva-intro: %llu frames run, %llu ticks dropped, %.3f s, %.3f Hz\n",
                 static_cast<unsigned long long>(stats.FramesRun), static_cast<unsigned long long>(stats.TicksDropped),
                 stats.SecondsElapsed, stats.Rate());
}

int RunWindowed(bool stats) {
    vuv::VideoSession video;
    if (std::string error; !video.Open(error)) {
        std::cerr << "vuvadeva-intro: " << error << "\n";
        return ExitFailed;
    }
    vuv::KeyRoute keys;
    vuv::SdlMusic music;
    vuv::StdoutConsole console("vuvadeva-intro");
    vuv::SdlPlatform platform(mailbox, keys, music, console);
    std::thread frameLoop([&platform] { vuv::RunIntro(intro, platform); });
    video.Run(mailbox, keys);
    frameLoop.join();
    if (stats) PrintStats(platform.Stats());
    return video.PresentFailed() || !console.Ok() ? ExitFailed : ExitOk;
}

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
        return RunWindowed(parsed.Stats);
    } catch (const std::exception& failure) {
        std::cerr << "vuvadeva-intro: " << failure.what() << "\n";
        return ExitFailed;
    }
}
