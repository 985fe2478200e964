#pragma once
// Xlib's own answer to a window destroyed from outside or a server that went away is a report
// of several lines and exit(1), from inside whichever call found out. The intro leaves as on
// Esc instead. The handlers are process-wide and take over from SDL's once its video is up;
// only the main thread (the window's) calls Xlib.

#include <string>

// Xlib's Display, under the name Xlib gives it; its header's macros stay out of the intro's code.
struct _XDisplay;  // NOLINT(bugprone-reserved-identifier)

namespace vuv {

// Called from inside Xlib when the connection to the server is gone. Xlib cannot go on after
// it returns, so it must end the process itself.
using DisplayLostHandler = void (*)();

// window: the intro's own X window on display; errors about it mean it was destroyed.
void WatchX11Errors(_XDisplay* display, unsigned long window, DisplayLostHandler lost);

// Before SDL closes the display: waits for the server's answers to every request sent, so
// that errors still under way reach these handlers and not Xlib's default (which SDL puts
// back), then forgets the display.
void StopWatchingX11();

// A request the intro can do without (attaching shared memory, which a server elsewhere
// cannot): between these two, a refusal reaches no other handler and not the user.
// EndX11Trial waits for the server's answer, puts the handler before back, and says whether
// everything went through.
void BeginX11Trial(_XDisplay* display);
bool EndX11Trial(_XDisplay* display);

enum class X11Trouble { Nothing, WindowGone, Failed };

// What the protocol errors since the last call said: the window is gone, or another request
// failed (then message holds one line naming it). Later errors after the first are its fallout.
X11Trouble TakeX11Trouble(std::string& message);

}  // namespace vuv
