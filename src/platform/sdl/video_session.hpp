#pragma once
// The window and its events, on the main thread: SDL's video and events stay on the thread
// that opened them. Key presses go to the latch from here. Where presenting waits for the
// display's refresh, the frame loop runs on a thread of its own and the window shows the
// newest Screen at the display's pace (Run, FrameMailbox); elsewhere the frame loop runs on
// the main thread and serves the window at each retrace (ServeFrame, WindowSink), which saves
// a second thread's wake-up every frame.
//
// The logic always runs at 70.086 Hz, whatever the display does. On a 60 Hz display each
// refresh shows the newest finished frame, so about 10 of every 70 frames (one in seven) are
// never shown and the motion has a slight, regular judder; the animation, the typing and the
// tune keep their speed. Displays at 70 Hz or with variable refresh show every frame.
//
// The window is the session's own, or one another program gives it to draw into (a
// screensaver's): that one keeps its owner's keys, size and life.

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/sdl/frame_mailbox.hpp"
#include "platform/sdl/key_route.hpp"
#include "platform/sdl/presenter.hpp"
#include "platform/sdl/x11_errors.hpp"

namespace vuv {

inline constexpr char WindowTitle[] = "VUVADEVA";

class VideoSession {
public:
    // Sets what SDL's video reads as it starts: construct it before any other thread uses SDL.
    // program: the name its messages on stderr begin with.
    explicit VideoSession(const char* program);
    VideoSession(const VideoSession&) = delete;
    VideoSession& operator=(const VideoSession&) = delete;
    ~VideoSession();

    // SDL's video, a visible window and a way to draw into it. False, with the cause, when no
    // window can be opened or nobody could see it (SDL's invisible offscreen and dummy
    // drivers count as no display unless SDL_VIDEODRIVER asks for them). On X11, lost is
    // called when the connection to the server breaks (see WatchX11Errors).
    bool Open(std::string& error, DisplayLostHandler lost);
    // The same, drawing into an X window another program made (0: the screen's root window):
    // the session takes none of its keys, and ends the run as on Esc when it is destroyed.
    bool OpenOn(unsigned long foreignWindow, std::string& error, DisplayLostHandler lost);

    // True when a present waits for the display's refresh (the accelerated renderer, with
    // vsync): the frame loop then needs a thread of its own to keep its pace.
    bool PresentWaitsForRefresh() const { return presenter_ != nullptr && presenter_->WaitsForRefresh(); }
    // Runs until the frame loop on the other thread asks for text mode, then closes the window
    // and returns. A window destroyed from outside and SIGHUP leave as the window's close
    // button does.
    void Run(FrameMailbox& mailbox, KeyRoute& keys);
    // When the frame loop runs on this thread, at each retrace: the events so far, then the Screen.
    void ServeFrame(const Screen& screen, KeyRoute& keys);
    void SetPalette(const ColourTable& table);
    // The end of the graphics mode: the window closes and SDL's video with it.
    void EndGraphics() { Close(); }

    // For a lost display, from inside Xlib: asks the frame loop to leave and serves it until
    // it has returned to text mode, without another call to SDL's video.
    static void RunWithoutDisplay(FrameMailbox& mailbox, KeyRoute& keys);

    // True when the picture could not be shown at some point of the run (reported on stderr).
    bool PresentFailed() const { return presentFailed_; }

private:
    void TakeEvents(KeyRoute& keys);
    void Show(const Screen& screen, KeyRoute& keys);
    void HandleEvent(const SDL_Event& event, KeyRoute& keys);
    void CheckOutsideEvents(KeyRoute& keys);
    void ToggleFullscreen();
    void ReportFailure(const std::string& error, KeyRoute& keys);
    bool StartVideo(std::string& error);
    bool OpenPresenter(bool useRenderer, std::string& error);
    void Close();

    const char* program_;
    bool videoUp_ = false;
    bool foreign_ = false;  // the window is another program's
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Presenter> presenter_;  // once the window is open
    bool fullscreen_ = false;
    bool presentFailed_ = false;
    bool windowGone_ = false;
};

}  // namespace vuv
