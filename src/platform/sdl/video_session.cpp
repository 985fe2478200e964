#include "platform/sdl/video_session.hpp"

#include <SDL_syswm.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "platform/sdl/gl_probe.hpp"
#include "platform/sdl/key_map.hpp"
#include "platform/sdl/renderer_presenter.hpp"
#include "platform/sdl/sdl_failure.hpp"
#include "platform/sdl/software_presenter.hpp"
#include "platform/sdl/window_layout.hpp"

namespace vuv {
namespace {

// The longest the event loop waits for a frame before it looks at the events again.
constexpr std::chrono::milliseconds EventPollInterval{15};

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

// SDL falls back to an invisible driver when no display answers; only a user who asks for
// one by name gets it.
bool IsInvisibleDriver(const char* driver) {
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked == nullptr || std::strstr(asked, driver) == nullptr;
}

std::string NoDisplayCause() {
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
        return "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    }
    std::string cause = "cannot connect to the display";
    if (IsSet("DISPLAY")) cause += std::string(" \"") + std::getenv("DISPLAY") + "\"";
    if (IsSet("WAYLAND_DISPLAY")) cause += std::string(" or Wayland's \"") + std::getenv("WAYLAND_DISPLAY") + "\"";
    return cause;
}

// Without a Wayland session SDL would still try Wayland after a failed X11, and libwayland
// prints its own complaint; the drivers that can show a window without one go first.
constexpr const char* DriversWithoutWayland = "x11,kmsdrm";

void ChooseVideoDrivers() {
    if (!IsSet("SDL_VIDEODRIVER") && !IsSet("WAYLAND_DISPLAY")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, DriversWithoutWayland);
    }
}

// The intro reads key codes, never text, so libX11's input method needs no compose table;
// otherwise SDL's start-up parses the locale's whole table (thousands of lines, some 25 ms)
// before the window can open.
void SkipComposeTable() { setenv("XCOMPOSEFILE", "/dev/null", 1); }

volatile std::sig_atomic_t hangUp = 0;

void OnHangUp(int) { hangUp = 1; }

// SDL turns SIGINT and SIGTERM into SDL_QUIT; a hang-up (the terminal went away) is asked to
// leave the same way. A hang-up ignored from the start (nohup) stays ignored.
void CatchHangUp() {
    struct sigaction current {};
    if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = &OnHangUp;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
}

void WatchWindowOnX11(SDL_Window* window, DisplayLostHandler lost) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        WatchX11Errors(info.info.x11.display, info.info.x11.window, lost);
    }
}

std::string WindowIdText(unsigned long window) {
    std::array<char, 24> text{};
    std::snprintf(text.data(), text.size(), "0x%lx", window);
    return text.data();
}

// The window to wrap, looked up on a connection of its own before SDL meets it: 0 becomes the
// screen's root window (SDL tells no window it did not make), and a window that is not there is
// refused here, where Xlib's report of the error would otherwise end the process.
bool FindForeignWindow(unsigned long& window, std::string& error) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        error = "cannot connect to the X display";
        return false;
    }
    if (window == 0) window = DefaultRootWindow(display);
    XWindowAttributes attributes;
    BeginX11Trial(display);
    const bool found = XGetWindowAttributes(display, window, &attributes) != 0;
    const bool answered = EndX11Trial(display);
    XCloseDisplay(display);
    if (found && answered) return true;
    error = "no window " + WindowIdText(window) + " on the display";
    return false;
}

// SDL selects no events on a window it did not make; the owner's window is watched for what
// it needs drawn again and for a new size, never for keys or the pointer.
void FollowForeignWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        XSelectInput(info.info.x11.display, info.info.x11.window, ExposureMask | StructureNotifyMask);
    }
}

}  // namespace

VideoSession::VideoSession(const char* program) : program_(program) {
    ChooseVideoDrivers();
    SkipComposeTable();
}

VideoSession::~VideoSession() {
    Close();
    SDL_Quit();
}

bool VideoSession::StartVideo(std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = IsSet("SDL_VIDEODRIVER") ? SdlFailure("cannot start SDL's video") : NoDisplayCause();
        return false;
    }
    videoUp_ = true;
    if (IsInvisibleDriver(SDL_GetCurrentVideoDriver())) {
        error = NoDisplayCause();
        return false;
    }
    return true;
}

bool VideoSession::Open(std::string& error, DisplayLostHandler lost) {
    if (!StartVideo(error)) return false;
    const bool useRenderer = HardwareGlAvailable();
    SDL_Rect desktop;
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) {
        error = SdlFailure("cannot measure the desktop");
        return false;
    }
    const Size size = DefaultWindowSize({desktop.w, desktop.h});
    window_ = SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.Width, size.Height,
                               SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) {
        error = SdlFailure("cannot open a window");
        return false;
    }
    WatchWindowOnX11(window_, lost);
    CatchHangUp();
    SDL_SetWindowMinimumSize(window_, AspectWidth, AspectHeight);
    SDL_StopTextInput();  // keys only; no input method in between
    return OpenPresenter(useRenderer, error);
}

bool VideoSession::OpenOn(unsigned long foreignWindow, std::string& error, DisplayLostHandler lost) {
    if (!StartVideo(error)) return false;
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) {
        error = "drawing into a given window needs an X display";
        return false;
    }
    foreign_ = true;
    if (!FindForeignWindow(foreignWindow, error)) return false;
    // SDL takes the X window id in a pointer's place; it is never dereferenced.
    const auto* id = reinterpret_cast<const void*>(  // NOLINT(performance-no-int-to-ptr)
        static_cast<std::uintptr_t>(foreignWindow));
    window_ = SDL_CreateWindowFrom(id);
    if (window_ == nullptr) {
        error = SdlFailure(("cannot draw into window " + WindowIdText(foreignWindow)).c_str());
        return false;
    }
    WatchWindowOnX11(window_, lost);
    FollowForeignWindow(window_);
    CatchHangUp();
    return OpenPresenter(HardwareGlAvailable(), error);
}

// The accelerated renderer where a GPU renders OpenGL and SDL gives one; the software way
// otherwise.
bool VideoSession::OpenPresenter(bool useRenderer, std::string& error) {
    if (useRenderer) {
        auto renderer = std::make_unique<RendererPresenter>();
        if (renderer->Open(window_)) {
            presenter_ = std::move(renderer);
            return true;
        }
    }
    auto software = std::make_unique<SoftwarePresenter>();
    const bool opened = software->Open(window_, error);
    presenter_ = std::move(software);
    return opened;
}

void VideoSession::Run(FrameMailbox& mailbox, KeyRoute& keys) {
    for (;;) {
        TakeEvents(keys);
        switch (mailbox.WaitForFrame(EventPollInterval)) {
        case MailboxEvent::TextMode:
            Close();
            mailbox.ConfirmTextMode();
            return;
        case MailboxEvent::NewFrame:
            if (mailbox.TakePaletteChange()) SetPalette(mailbox.Palette());
            Show(mailbox.Frame(), keys);
            break;
        case MailboxEvent::NoFrame:
            break;
        }
    }
}

void VideoSession::ServeFrame(const Screen& screen, KeyRoute& keys) {
    TakeEvents(keys);
    Show(screen, keys);
}

void VideoSession::SetPalette(const ColourTable& table) {
    if (presenter_ != nullptr && !presentFailed_ && !windowGone_) presenter_->SetPalette(table);
}

void VideoSession::TakeEvents(KeyRoute& keys) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) HandleEvent(event, keys);
    CheckOutsideEvents(keys);
    keys.KeepQuitLatched();
}

void VideoSession::Show(const Screen& screen, KeyRoute& keys) {
    if (presenter_ == nullptr || presentFailed_ || windowGone_) return;
    if (std::string error; !presenter_->Show(screen, error)) ReportFailure(error, keys);
}

void VideoSession::RunWithoutDisplay(FrameMailbox& mailbox, KeyRoute& keys) {
    keys.RequestQuit();
    while (mailbox.WaitForFrame(EventPollInterval) != MailboxEvent::TextMode) keys.KeepQuitLatched();
    mailbox.ConfirmTextMode();
}

void VideoSession::CheckOutsideEvents(KeyRoute& keys) {
    if (hangUp != 0) keys.RequestQuit();
    std::string error;
    switch (TakeX11Trouble(error)) {
    case X11Trouble::WindowGone:
        windowGone_ = true;
        keys.RequestQuit();
        break;
    case X11Trouble::Failed:
        ReportFailure(error, keys);
        break;
    case X11Trouble::Nothing:
        break;
    }
}

void VideoSession::HandleEvent(const SDL_Event& event, KeyRoute& keys) {
    switch (event.type) {
    case SDL_QUIT:  // the last window closed, SIGINT or SIGTERM
        keys.RequestQuit();
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) keys.RequestQuit();
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            if (presenter_ != nullptr) presenter_->Invalidate();
        }
        break;
    case SDL_KEYDOWN: {
        if (foreign_) break;  // its owner's keys
        const SDL_Keysym& key = event.key.keysym;
        const KeyDownAction action = ActionOfKeyDown(key.scancode, key.mod, event.key.repeat != 0);
        if (action.ToggleFullscreen) ToggleFullscreen();
        if (action.Screenshot) keys.RequestScreenshot();
        if (action.MakeCode != 0) keys.Press(action.MakeCode);
        break;
    }
    default:
        break;  // key releases never change the latch
    }
}

void VideoSession::ToggleFullscreen() {
    const Uint32 mode = fullscreen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(window_, mode) != 0) {
        std::cerr << program_ << ": " << SdlFailure("cannot switch full screen") << "\n";
        return;
    }
    fullscreen_ = !fullscreen_;
    SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
    presenter_->Invalidate();
}

void VideoSession::ReportFailure(const std::string& error, KeyRoute& keys) {
    std::cerr << program_ << ": " << error << "\n";
    presentFailed_ = true;
    keys.RequestQuit();  // nobody can see the intro any more
}

// Leaving SDL's video closes the display connection, so the window is gone from the screen
// before the exit line is printed.
void VideoSession::Close() {
    presenter_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoUp_) {
        StopWatchingX11();  // destroying a window that was already gone is answered with an error
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    videoUp_ = false;
}

}  // namespace vuv
