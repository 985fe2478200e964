// The X11 error handlers against a private Xvfb: an error about the watched window says it is
// gone, any other error is one line naming it, the fallout after the first is quiet, and
// errors still under way when watching stops reach these handlers rather than Xlib's default
// (which would end the process).

#include "platform/sdl/x11_errors.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

// Last: Xlib's macros (None, Bool) would break the headers above.
// clang-format off
#include <X11/Xlib.h>
// clang-format on

namespace vuv {
namespace {

constexpr unsigned long NoSuchWindow = 0x3FFFFFF;  // never handed out by a fresh server
constexpr int WindowSize = 16;

constexpr std::size_t MaxDisplayLine = 16;

class X11ErrorsOnXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        int displayNumber[2];
        ASSERT_EQ(pipe(displayNumber), 0);
        server_ = fork();
        ASSERT_GE(server_, 0);
        if (server_ == 0) {
            close(displayNumber[0]);
            const std::string fd = std::to_string(displayNumber[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", "640x480x24", "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(displayNumber[1]);
        // The server writes the number and its newline apart, and dies when the newline finds
        // the pipe closed: read the whole line first.
        std::string line;
        char c = 0;
        while (line.size() < MaxDisplayLine && read(displayNumber[0], &c, 1) == 1 && c != '\n') line += c;
        close(displayNumber[0]);
        ASSERT_FALSE(line.empty()) << "Xvfb did not start";
        const std::string digits = line.substr(0, line.find_first_not_of("0123456789"));
        display_ = XOpenDisplay((":" + digits).c_str());
        ASSERT_NE(display_, nullptr);
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, WindowSize, WindowSize, 0, 0, 0);
        WatchX11Errors(display_, window_, nullptr);
    }
    void TearDown() override {
        if (display_ != nullptr) XCloseDisplay(display_);
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }

    X11Trouble Take() {
        message_.clear();
        return TakeX11Trouble(message_);
    }

    pid_t server_ = -1;
    Display* display_ = nullptr;
    Window window_ = 0;
    std::string message_;
};

TEST_F(X11ErrorsOnXvfb, AnErrorAboutTheWatchedWindowSaysItIsGoneAndItsFalloutIsQuiet) {
    XSync(display_, False);
    EXPECT_EQ(Take(), X11Trouble::Nothing);
    XDestroyWindow(display_, window_);  // as another client's `windowclose` would
    XMapWindow(display_, window_);
    XSync(display_, False);
    EXPECT_EQ(Take(), X11Trouble::WindowGone);
    XMapWindow(display_, window_);
    XMapWindow(display_, NoSuchWindow);
    XSync(display_, False);
    EXPECT_EQ(Take(), X11Trouble::Nothing) << "after the first trouble, the rest is its fallout";
}

TEST_F(X11ErrorsOnXvfb, AnyOtherErrorIsOneLineNamingIt) {
    XMapWindow(display_, NoSuchWindow);
    XSync(display_, False);
    EXPECT_EQ(Take(), X11Trouble::Failed);
    EXPECT_NE(message_.find("BadWindow"), std::string::npos) << message_;
    EXPECT_EQ(message_.find('\n'), std::string::npos) << message_;
}

TEST_F(X11ErrorsOnXvfb, ErrorsStillUnderWayWhenWatchingStopsReachTheseHandlers) {
    XMapWindow(display_, NoSuchWindow);  // sent, its error not yet read
    StopWatchingX11();
    EXPECT_EQ(Take(), X11Trouble::Failed);
}

}  // namespace
}  // namespace vuv
