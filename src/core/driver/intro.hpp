#pragma once
// The intro driver: start-up, the frame loop with its key dispatch, and shutdown.

#include <cstdint>

#include "driver/exit_status.hpp"
#include "field/charge_field.hpp"
#include "services/key_latch.hpp"
#include "text/step_text.hpp"

namespace vuv {

class Platform;

// The whole state of a run; the intro keeps one instance in static storage.
struct Intro {
    KeyLatch Latch;
    std::uint8_t NoMusic = 0;
    TextState Text;  // holds the PageState the driver shares with the typing step
    ChargeField Field{};
};

// Installs the key handler, sets the graphics mode, starts the tune when a chip answers,
// loads the palette.
void StartUp(Intro& intro, Platform& platform);

// One frame: WaitRetrace, StepField, StepText.
void RunFrame(Intro& intro, Platform& platform);

// Reads the latch once and acts on it: Space goes on (and is used up), Esc runs Shutdown,
// any other code stays in the latch. Returns false once the run has been shut down.
bool DispatchKey(Intro& intro, Platform& platform);

// Stops the tune (unless none was started), returns to text mode, prints the exit line and
// releases the key handler. The caller then ends the process with ExitOk.
void Shutdown(Intro& intro, Platform& platform);

// What RunIntro does before its frame loop: StartUp, then the first RestartScene.
void StartIntro(Intro& intro, Platform& platform);

// One pass of the frame loop: RunFrame, then the one read of the KeyLatch (DispatchKey).
// Returns false once Esc has shut the run down.
bool StepIntro(Intro& intro, Platform& platform);

// StartIntro, then StepIntro until Esc. Returns the exit status, ExitOk.
int RunIntro(Intro& intro, Platform& platform);

}  // namespace vuv
