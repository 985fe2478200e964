// The X11 error handlers against a private Xvfb: an error about the watched window says it is
// gone, any other error is one line naming it, the fallout after the first is quiet, and
// errors still under way when watching stops reach these handlers rather than Xlib's default
// (which would end the process); a request on trial is answered by the trial alone.

#include "platform/sdl/x11_errors.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/private_xvfb.hpp"

// Last: Xlib's macros (None, Bool) would break the headers above.
// clang-format off
#include <X11/Xlib.h>
// clang-format on

namespace vuv {
namespace {

constexpr unsigned long NoSuchWindow = 0x3FFFFFF;  // never handed out by a fresh server
constexpr int WindowSize = 16;

class X11ErrorsOnXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(server_.Name().empty()) << "Xvfb did not start";
        display_ = XOpenDisplay(server_.Name().c_str());
        ASSERT_NE(display_, nullptr);
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, WindowSize, WindowSize, 0, 0, 0);
        WatchX11Errors(display_, window_, nullptr);
    }
    void TearDown() override {
        if (display_ != nullptr) XCloseDisplay(display_);
    }

    X11Trouble Take() {
        message_.clear();
        return TakeX11Trouble(message_);
    }

    test::PrivateXvfb server_;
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

TEST_F(X11ErrorsOnXvfb, ARefusalOnTrialIsAnsweredThereAndReachesNoHandler) {
    BeginX11Trial(display_);
    XMapWindow(display_, NoSuchWindow);
    EXPECT_FALSE(EndX11Trial(display_));
    EXPECT_EQ(Take(), X11Trouble::Nothing);

    BeginX11Trial(display_);
    XMapWindow(display_, window_);
    EXPECT_TRUE(EndX11Trial(display_));

    XMapWindow(display_, NoSuchWindow);  // after the trial, the watching handlers are back
    XSync(display_, False);
    EXPECT_EQ(Take(), X11Trouble::Failed);
}

}  // namespace
}  // namespace vuv
