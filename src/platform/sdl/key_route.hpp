#pragma once
// The way from the window's event loop to the KeyLatch, which the frame loop reads on its own
// thread. A request to quit (window closed, SIGINT, SIGTERM) takes the path of Esc. A request
// for a screenshot waits beside the latch, never in it, for the frame loop to take.

#include <atomic>
#include <cstdint>

#include "services/key_latch.hpp"

namespace vuv {

class KeyRoute {
public:
    // From the frame loop's thread, as the key handler is installed and released.
    void Attach(KeyLatch& latch) { latch_.store(&latch); }
    void Detach() { latch_.store(nullptr); }

    // From the event loop: one key press as a make code. Once quitting, keys are ignored so
    // that nothing overwrites the Esc.
    void Press(std::uint8_t makeCode) {
        if (!quitting_) Deliver(makeCode);
    }
    void RequestQuit() {
        quitting_ = true;
        Deliver(KeyEsc);
    }
    // Called on every pass of the event loop: a quit asked for before the handler was in
    // place reaches the latch as soon as it is.
    void KeepQuitLatched() {
        if (quitting_) Deliver(KeyEsc);
    }
    void RequestScreenshot() { screenshot_.store(true); }
    // From the frame loop: whether a screenshot was asked for since the last call.
    bool TakeScreenshotRequest() { return screenshot_.exchange(false); }

private:
    void Deliver(std::uint8_t makeCode) {
        if (KeyLatch* latch = latch_.load(); latch != nullptr) KeyHandler(*latch, makeCode);
    }

    std::atomic<KeyLatch*> latch_{nullptr};
    std::atomic<bool> screenshot_{false};
    bool quitting_ = false;  // the event loop's alone
};

}  // namespace vuv
