/*
 * Runs the intro from set-up to exit as a loop of one retrace, one frame and one key check.
 * RunIntro does the whole run; StartIntro and StepIntro are its two halves, and StartIntro must
 * come first. The Intro holds the state they share: field, text, key latch and NoMusic. Esc shuts
 * the platform down inside the step that reads it, so no clean-up follows the loop.
 */
#include "driver/intro.hpp"

#include "data/exit_line.hpp"
#include "data/font_sheet.hpp"
#include "data/intro_palette.hpp"
#include "data/music_module.hpp"
#include "data/page_script.hpp"
#include "services/platform.hpp"

namespace vuv {
namespace {

void BeginScene(Intro& intro, Platform& platform) { RestartScene(intro.Field, platform.ScreenMemory(), platform); }

}  // namespace

void StartUp(Intro& intro, Platform& platform) {
    platform.InstallKeyHandler(intro.Latch);
    platform.SetGraphicsMode();
    if (platform.MusicProbe()) {
        platform.MusicStop();
        platform.MusicStart(MusicModule);
    } else {
        // Remembered for Shutdown, which then leaves the music alone.
        intro.NoMusic = 1;
    }
    platform.LoadPalette(IntroPalette);
}

void RunFrame(Intro& intro, Platform& platform) {
    platform.WaitRetrace();
    Screen& screen = platform.ScreenMemory();
    StepField(intro.Field, screen);
    StepText(intro.Text, screen, PageScript, FontSheet);
}

bool DispatchKey(Intro& intro, Platform& platform) {
    switch (intro.Latch.Read()) {
    case KeyEsc:
        Shutdown(intro, platform);
        return false;
    case KeySpace:
        // Emptied so that one press acts once; left in, a space at TextFinished would restart the
        // scene after every frame. A space in any other page state is used up without effect.
        intro.Latch.Store(0);
        if (intro.Text.PageState == PageState::PageComplete) {
            intro.Text.PageState = PageState::Typing;
            BeginScene(intro, platform);
        } else if (intro.Text.PageState == PageState::TextFinished) {
            BeginScene(intro, platform);
        }
        return true;
    default:
        return true;  // 0 or a key without a meaning: the code stays in the latch
    }
}

void Shutdown(Intro& intro, Platform& platform) {
    if (intro.NoMusic != 1) platform.MusicStop();
    platform.SetTextMode();
    // 26 of the 27 bytes: the closing "$" is not passed on.
    platform.PrintExitLine(std::span<const std::uint8_t>(ExitLine.data(), ExitLineShown));
    platform.ReleaseKeyHandler();
}

void StartIntro(Intro& intro, Platform& platform) {
    StartUp(intro, platform);
    BeginScene(intro, platform);
}

bool StepIntro(Intro& intro, Platform& platform) {
    RunFrame(intro, platform);
    return DispatchKey(intro, platform);
}

int RunIntro(Intro& intro, Platform& platform) {
    StartIntro(intro, platform);
    while (StepIntro(intro, platform)) {
    }
    return ExitOk;
}

}  // namespace vuv
