#pragma once
// Key presses scripted by frame, for runs without a keyboard. A press "after frame F" reaches
// the key handler while frame F runs, so the frame loop reads it once that frame is done;
// frame 0 means during start-up.

#include <cstdint>
#include <vector>

namespace vuv {

// One press of Code after each frame from First to Last.
struct ScriptedKeys {
    std::uint64_t First = 0;
    std::uint64_t Last = 0;
    std::uint8_t Code = 0;  // set-1 make code
};

class KeyScript {
public:
    KeyScript() = default;
    // Sorted once by first frame. Of the presses after one frame, those of a later item come
    // later, so the later item wins the latch.
    explicit KeyScript(std::vector<ScriptedKeys> items);

    // Hands press(code) every press after the given frame, in order. Frames must be asked
    // for in rising order; each call costs only the items whose range holds the frame, so a
    // run is linear in its frames and items.
    template <typename Press>
    void PressesAfter(std::uint64_t frame, Press press) {
        Advance(frame);
        for (const std::uint32_t item : active_) press(items_[item].Code);
    }

private:
    // Takes in the items that have begun and drops those that have ended.
    void Advance(std::uint64_t frame);

    std::vector<ScriptedKeys> items_;    // in the given order
    std::vector<std::uint32_t> starts_;  // item numbers by first frame
    std::size_t nextStart_ = 0;
    std::vector<std::uint32_t> active_;  // item numbers whose range holds the frame, ascending
};

}  // namespace vuv
