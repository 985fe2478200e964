#include "app/windowed_run.hpp"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "driver/exit_status.hpp"
#include "driver/intro.hpp"
#include "platform/host/stdout_console.hpp"
#include "platform/music/sdl_music.hpp"
#include "platform/sdl/frame_mailbox.hpp"
#include "platform/sdl/key_route.hpp"
#include "platform/sdl/sdl_platform.hpp"
#include "platform/sdl/video_session.hpp"
#include "platform/sdl/window_sink.hpp"

namespace vuv {
namespace {

constexpr char FrameLoopThreadName[] = "frame loop";

// Static: the Screen buffers and the intro's state are large and live for the whole run.
FrameMailbox mailbox;
Intro intro;

// No chip answers: the intro runs silent, as the original did without an FM chip.
class Silence final : public MusicKit {
public:
    bool MusicProbe() override { return false; }
    void MusicStop() override {}
    void MusicStart(MusicModuleView) override {}
};

// The exit line kept to itself, for a run whose end nobody reads (a screensaver's).
class QuietConsole final : public ConsoleService {
public:
    void PrintExitLine(std::span<const std::uint8_t>) override {}
};

// presenting: the CPU seconds the frame loop's thread spent serving the window, when it does.
void PrintStats(const char* program, const RunStats& stats, const WindowSink* presenting) {
    // The exit line has no line end; on a shared terminal the figures start on a line of their own.
    if (isatty(STDOUT_FILENO) && isatty(STDERR_FILENO)) std::fputc('\n', stderr);
    std::fprintf(stderr, "%s: %llu frames run, %llu ticks dropped, %.3f s, %.3f Hz\n", program,
                 static_cast<unsigned long long>(stats.FramesRun), static_cast<unsigned long long>(stats.TicksDropped),
                 stats.SecondsElapsed, stats.Rate());
    if (presenting != nullptr) {
        std::fprintf(stderr, "%s: presenting on the frame loop's thread: %.3f s of CPU\n", program,
                     presenting->PresentingSeconds());
    }
}

// The parts of a windowed run that outlive the window: what ends the run needs them, also from
// inside Xlib when the display is lost.
struct WindowedRun {
    const WindowedRunSetup& Setup;
    VideoSession& Video;
    KeyRoute& Keys;
    SdlPlatform& Platform;
    const StdoutConsole* Console;  // null when the exit line is not printed
    std::thread* FrameLoop;        // the frame loop's own thread, or null: it runs on this one
    WindowSink* Window;            // null, or the window as the frame loop on this thread serves it
};
WindowedRun* running = nullptr;  // set while the frame loop runs
const char* runningProgram = "";

int EndRun(const WindowedRun& run) {
    if (run.FrameLoop != nullptr) run.FrameLoop->join();
    if (run.Setup.Screenshots != nullptr) run.Setup.Screenshots->FinishScreenshots();
    if (run.Setup.Stats) PrintStats(run.Setup.Program, run.Platform.Stats(), run.Window);
    const bool consoleOk = run.Console == nullptr || run.Console->Ok();
    return run.Video.PresentFailed() || !consoleOk ? ExitFailed : ExitOk;
}

// The X server went away: Xlib cannot be returned to, so the run ends here, as on Esc.
[[noreturn]] void LeaveWithoutDisplay() {
    if (running == nullptr) {
        std::cerr << runningProgram << ": lost the connection to the display\n";
        std::exit(ExitFailed);
    }
    if (running->Window != nullptr) {
        // The frame loop is on this thread, inside Xlib: it leaves from here, as Esc leaves.
        running->Window->LoseDisplay();
        Shutdown(intro, running->Platform);
    } else {
        VideoSession::RunWithoutDisplay(mailbox, running->Keys);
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

}  // namespace

int RunWindowed(const WindowedRunSetup& setup) {
    runningProgram = setup.Program;
    VideoSession video(setup.Program);  // first: it quits SDL last, after the audio is given back
    KeyRoute keys;
    std::unique_ptr<SdlMusic> tune;
    Silence silence;
    if (setup.Sound) {
        tune = std::make_unique<SdlMusic>();
        tune->BeginProbe();  // the audio probe runs while the window opens
    }
    MusicKit& music = tune != nullptr ? static_cast<MusicKit&>(*tune) : silence;
    StdoutConsole stdoutConsole(setup.Program);
    QuietConsole quietConsole;
    ConsoleService& console = setup.ExitLine ? static_cast<ConsoleService&>(stdoutConsole) : quietConsole;
    const StdoutConsole* printed = setup.ExitLine ? &stdoutConsole : nullptr;
    RunScript script;
    script.Noise = setup.Noise;
    if (setup.AttractSeconds != 0) script.Attract = AttractMode(setup.AttractSeconds, intro.Text.PageState);
    std::string error;
    const bool opened = setup.Window ? video.OpenOn(*setup.Window, error, &LeaveWithoutDisplay)
                                     : video.Open(error, &LeaveWithoutDisplay);
    if (!opened) {
        std::cerr << setup.Program << ": " << error << "\n";
        return ExitFailed;
    }
    if (video.PresentWaitsForRefresh()) {
        SdlPlatform platform(mailbox, keys, music, console, script, setup.Screenshots);
        std::thread frameLoop([&platform] { RunIntro(intro, platform); });
        pthread_setname_np(frameLoop.native_handle(), FrameLoopThreadName);  // for top and the bench
        return RunAndEnd({setup, video, keys, platform, printed, &frameLoop, nullptr},
                         [](WindowedRun& run) { run.Video.Run(mailbox, run.Keys); });
    }
    WindowSink window(video, keys, setup.Stats);
    SdlPlatform platform(window, keys, music, console, script, setup.Screenshots);
    return RunAndEnd({setup, video, keys, platform, printed, nullptr, &window},
                     [](WindowedRun& run) { RunIntro(intro, run.Platform); });
}

}  // namespace vuv
