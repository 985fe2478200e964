/*
 * Passes frames between two threads by swapping slot indices under the mutex, so no Screen is
 * copied while it is held. One condition variable serves both directions: new frames and the text
 * mode request one way, its confirmation the other.
 */
#include "platform/sdl/frame_mailbox.hpp"

#include <utility>

namespace vuv {

void FrameMailbox::Publish(const Screen& screen) {
    slots_[back_] = screen;  // outside the lock: the back buffer is the frame loop's alone
    {
        const std::lock_guard lock(mutex_);
        // If the presenter has not taken the previous frame, that slot becomes the back buffer and
        // is overwritten next: frames are dropped, not queued.
        std::swap(back_, ready_);
        fresh_ = true;
    }
    changed_.notify_one();
}

void FrameMailbox::SetPalette(const ColourTable& table) {
    {
        const std::lock_guard lock(mutex_);
        // Waits for the next frame: WaitForFrame does not return for a palette alone, and a second
        // table set before then replaces this one.
        pendingPalette_ = table;
        paletteChanged_ = true;
    }
    changed_.notify_one();
}

void FrameMailbox::RequestTextMode() {
    std::unique_lock lock(mutex_);
    textModeRequested_ = true;
    changed_.notify_one();
    // Waiting releases the mutex, which the presenter needs to see the request and to confirm it.
    changed_.wait(lock, [this] { return textModeDone_; });
}

MailboxEvent FrameMailbox::WaitForFrame(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [this] { return fresh_ || textModeRequested_; });
    // Goes before a waiting frame. The flag is not cleared, so later calls return TextMode too.
    if (textModeRequested_) return MailboxEvent::TextMode;
    if (!fresh_) return MailboxEvent::NoFrame;
    std::swap(front_, ready_);
    fresh_ = false;
    if (std::exchange(paletteChanged_, false)) {
        palette_ = pendingPalette_;
        paletteTaken_ = true;
    }
    return MailboxEvent::NewFrame;
}

void FrameMailbox::ConfirmTextMode() {
    {
        const std::lock_guard lock(mutex_);
        textModeDone_ = true;
    }
    changed_.notify_all();
}

}  // namespace vuv
