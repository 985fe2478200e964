// vuvadeva-intro: the intro in an SDL2 window, paced by the 70.086 Hz retrace clock. Where
// presenting waits for the display's refresh, the frame loop runs on a thread of its own and
// the main thread keeps the window, its events and the presenting (see FrameMailbox);
// elsewhere the main thread runs the frame loop and serves the window at each retrace.

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/intro_args.hpp"
#include "driver/exit_status.hpp"
#include "driver/intro.hpp"
#include "platform/host/stdout_console.hpp"
#include "platform/music/sdl_music.hpp"
#include "platform/sdl/frame_mailbox.hpp"
#include "platform/sdl/key_route.hpp"
#include "platform/sdl/sdl_platform.hpp"
#include "platform/sdl/video_session.hpp"
#include "platform/sdl/window_sink.hpp"

namespace {

using vuv::ExitBadArguments;
using vuv::ExitFailed;
using vuv::ExitOk;
constexpr char FrameLoopThreadName[] = "frame loop";

// Static: the Screen buffers and the intro's state are large and live for the whole run.
vuv::FrameMailbox mailbox;
vuv::Intro intro;

// presenting: the CPU seconds the frame loop's thread spent serving the window, when it does.
void PrintStats(const vuv::RunStats& stats, const vuv::WindowSink* presenting) {
    // The exit line has no line end; on a shared terminal the figures start on a line of their own.
    if (isatty(STDOUT_FILENO) && isatty(STDERR_FILENO)) std::fputc('\n', stderr);
    std::fprintf(stderr, "vuvadeva-intro: %llu frames run, %llu ticks dropped, %.3f s, %.3f Hz\n",
                 static_cast<unsigned long long>(stats.FramesRun), static_cast<unsigned long long>(stats.TicksDropped),
                 stats.SecondsElapsed, stats.Rate());
    if (presenting != nullptr) {
        std::fprintf(stderr, "vuvadeva-intro: presenting on the frame loop's thread: %.3f s of CPU\n",
                     presenting->PresentingSeconds());
    }
}

// The parts of a windowed run that outlive the window: what ends the run needs them, also from
// inside Xlib when the display is lost.
struct WindowedRun {
    vuv::VideoSession& Video;
    vuv::KeyRoute& Keys;
    vuv::SdlPlatform& Platform;
    vuv::StdoutConsole& Console;
    std::thread* FrameLoop;   // the frame loop's own thread, or null: it runs on this one
    vuv::WindowSink* Window;  // null, or the window as the frame loop on this thread serves it
    bool Stats;
};
WindowedRun* running = nullptr;  // set while the frame loop runs

int EndRun(const WindowedRun& run) {
    if (run.FrameLoop != nullptr) run.FrameLoop->join();
    if (run.Stats) PrintStats(run.Platform.Stats(), run.Window);
    return run.Video.PresentFailed() || !run.Console.Ok() ? ExitFailed : ExitOk;
}

// The X server went away: Xlib cannot be returned to, so the run ends here, as on Esc.
[[noreturn]] void LeaveWithoutDisplay() {
    if (running == nullptr) {
        std::cerr << "vuvadeva-intro: lost the connection to the display\n";
        std::exit(ExitFailed);
    }
    if (running->Window != nullptr) {
        // The frame loop is on this thread, inside Xlib: it leaves from here, as Esc leaves.
        running->Window->LoseDisplay();
        vuv::Shutdown(intro, running->Platform);
    } else {
        vuv::VideoSession::RunWithoutDisplay(mailbox, running->Keys);
    }
    std::exit(EndRun(*running));
}

int RunAndEnd(WindowedRun run, void (*frameLoopAndWindow)(WindowedRun&)) {
    running = &run;
    frameLoopAndWindow(run);
    const int status = EndRun(run);
    running = nullptr;
    return status;
}

int RunWindowed(bool stats, vuv::AttractMode attract) {
    vuv::VideoSession video;  // first: it quits SDL last, after the audio is given back
    vuv::KeyRoute keys;
    vuv::SdlMusic music;
    music.BeginProbe();  // the audio probe runs while the window opens
    vuv::StdoutConsole console("vuvadeva-intro");
    if (std::string error; !video.Open(error, &LeaveWithoutDisplay)) {
        std::cerr << "vuvadeva-intro: " << error << "\n";
        return ExitFailed;
    }
    if (video.PresentWaitsForRefresh()) {
        vuv::SdlPlatform platform(mailbox, keys, music, console, attract);
        std::thread frameLoop([&platform] { vuv::RunIntro(intro, platform); });
        pthread_setname_np(frameLoop.native_handle(), FrameLoopThreadName);  // for top and the bench
        return RunAndEnd({video, keys, platform, console, &frameLoop, nullptr, stats},
                         [](WindowedRun& run) { run.Video.Run(mailbox, run.Keys); });
    }
    vuv::WindowSink window(video, keys, stats);
    vuv::SdlPlatform platform(window, keys, music, console, attract);
    return RunAndEnd({video, keys, platform, console, nullptr, &window, stats},
                     [](WindowedRun& run) { vuv::RunIntro(intro, run.Platform); });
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
        vuv::AttractMode attract;
        if (parsed.AttractSeconds != 0) attract = vuv::AttractMode(parsed.AttractSeconds, intro.Text.PageState);
        return RunWindowed(parsed.Stats, attract);
    } catch (const std::exception& failure) {
        std::cerr << "vuvadeva-intro: " << failure.what() << "\n";
        return ExitFailed;
    }
}
