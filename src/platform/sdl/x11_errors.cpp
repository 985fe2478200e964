/*
 * Turns Xlib's process-wide error callbacks into state the program can poll. A protocol error is
 * recorded in pending when Xlib delivers it, and TakeX11Trouble hands it over later; a lost
 * connection calls onLost at once. A trial installs another handler between two XSync calls, so
 * its refusals set trialRefused and leave pending alone.
 */
#include "platform/sdl/x11_errors.hpp"

#include <X11/Xlib.h>

#include <array>
#include <cstdio>

namespace vuv {
namespace {

Display* watchedDisplay = nullptr;
unsigned long watchedWindow = 0;
DisplayLostHandler onLost = nullptr;
X11Trouble pending = X11Trouble::Nothing;
bool reported = false;  // the first trouble was taken: what follows is its fallout
std::array<char, 160> failure{};
bool trialRefused = false;
XErrorHandler beforeTrial = nullptr;

int OnProtocolError(Display* display, XErrorEvent* error) {
    // Once a trouble is pending or taken, later errors are dropped until WatchX11Errors starts
    // afresh.
    if (reported || pending != X11Trouble::Nothing) return 0;
    const bool aboutWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (aboutWindow && error->resourceid == watchedWindow) {
        pending = X11Trouble::WindowGone;
        return 0;
    }
    // The sizes fit without cutting: 32 characters of prefix, at most 95 of text and 18 of request
    // numbers make 145, below 160.
    std::array<char, 96> text{};
    XGetErrorText(display, error->error_code, text.data(), static_cast<int>(text.size()));
    std::snprintf(failure.data(), failure.size(), "the X server refused a request: %s (request %d.%d)", text.data(),
                  error->request_code, error->minor_code);
    pending = X11Trouble::Failed;
    return 0;
}

int OnTrialError(Display*, XErrorEvent*) {
    trialRefused = true;
    return 0;
}

int OnConnectionLost(Display*) {
    if (onLost != nullptr) onLost();
    return 0;  // not reached with a handler; Xlib then ends the process itself
}

}  // namespace

void WatchX11Errors(Display* display, unsigned long window, DisplayLostHandler lost) {
    watchedDisplay = display;
    watchedWindow = window;
    onLost = lost;
    pending = X11Trouble::Nothing;
    reported = false;
    XSetErrorHandler(&OnProtocolError);
    XSetIOErrorHandler(&OnConnectionLost);
}

void StopWatchingX11() {
    if (watchedDisplay != nullptr) XSync(watchedDisplay, False);
    watchedDisplay = nullptr;
}

void BeginX11Trial(Display* display) {
    XSync(display, False);  // earlier requests' errors are not the trial's
    trialRefused = false;
    // Trials must not nest: a second Begin would save OnTrialError as the handler to put back.
    beforeTrial = XSetErrorHandler(&OnTrialError);
}

bool EndX11Trial(Display* display) {
    XSync(display, False);
    XSetErrorHandler(beforeTrial);
    return !trialRefused;
}

X11Trouble TakeX11Trouble(std::string& message) {
    const X11Trouble trouble = pending;
    if (trouble == X11Trouble::Failed) message = failure.data();
    if (trouble != X11Trouble::Nothing) reported = true;
    pending = X11Trouble::Nothing;
    return trouble;
}

}  // namespace vuv
