/*
 * Checks the handover of frames, palettes and the switch to text mode between a publishing side
 * and a presenting side. Most cases run on one thread with a zero timeout, so their results don't
 * depend on timing; the text mode handshake needs a second thread, because the request waits for
 * its confirmation.
 */
#include "platform/sdl/frame_mailbox.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vuv {
namespace {

constexpr std::chrono::milliseconds NoWait{0};
// Bounds a single wait only; a wait that times out is simply repeated by the loop that uses it.
constexpr std::chrono::seconds Patience{30};

Screen Filled(std::uint8_t index) {
    Screen screen;
    screen.fill(index);
    return screen;
}

TEST(FrameMailbox, ThePresenterGetsTheNewestFrameOnlyOnce) {
    FrameMailbox mailbox;
    EXPECT_EQ(mailbox.WaitForFrame(NoWait), MailboxEvent::NoFrame);
    mailbox.Publish(Filled(1));
    mailbox.Publish(Filled(2));
    mailbox.Publish(Filled(3));  // the presenter was slow: only the newest counts
    ASSERT_EQ(mailbox.WaitForFrame(NoWait), MailboxEvent::NewFrame);
    EXPECT_EQ(mailbox.Frame(), Filled(3));
    EXPECT_EQ(mailbox.WaitForFrame(NoWait), MailboxEvent::NoFrame);
    EXPECT_EQ(mailbox.Frame(), Filled(3));  // still readable until the next frame is taken
    mailbox.Publish(Filled(4));
    ASSERT_EQ(mailbox.WaitForFrame(NoWait), MailboxEvent::NewFrame);
    EXPECT_EQ(mailbox.Frame(), Filled(4));
}

TEST(FrameMailbox, ThePaletteComesWithTheNextFrameOnce) {
    FrameMailbox mailbox;
    ColourTable table{};
    table[3] = 63;
    mailbox.SetPalette(table);
    mailbox.Publish(Filled(1));
    ASSERT_EQ(mailbox.WaitForFrame(NoWait), MailboxEvent::NewFrame);
    EXPECT_TRUE(mailbox.TakePaletteChange());
    EXPECT_EQ(mailbox.Palette(), table);
    EXPECT_FALSE(mailbox.TakePaletteChange());
    mailbox.Publish(Filled(2));
    ASSERT_EQ(mailbox.WaitForFrame(NoWait), MailboxEvent::NewFrame);
    EXPECT_FALSE(mailbox.TakePaletteChange());
}

TEST(FrameMailbox, TextModeWaitsUntilThePresenterHasClosed) {
    FrameMailbox mailbox;
    bool closed = false;
    std::thread presenter([&] {
        // NewFrame and NoFrame both go round again, so it doesn't matter whether the frame is seen
        // before the request.
        while (mailbox.WaitForFrame(Patience) != MailboxEvent::TextMode) {
        }
        // Must precede the confirmation: closed is a plain bool, and only the handshake makes this
        // write visible to the requesting thread.
        closed = true;  // the window is gone
        mailbox.ConfirmTextMode();
    });
    mailbox.Publish(Filled(1));
    mailbox.RequestTextMode();
    EXPECT_TRUE(closed);  // ordered by the handshake's lock
    presenter.join();
}

}  // namespace
}  // namespace vuv
