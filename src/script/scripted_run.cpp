#include "script/scripted_run.hpp"

#include <algorithm>

#include "services/key_latch.hpp"

namespace vuv {

KeyScript::KeyScript(std::span<const ScriptedKey> items, std::span<std::uint32_t> work)
    : items_(items), starts_(work.first(items.size())), active_(work.subspan(items.size(), items.size())) {
    for (std::uint32_t i = 0; i < starts_.size(); ++i) starts_[i] = i;
    // By first frame, then in the given order: the order of the items is kept among equals.
    std::sort(starts_.begin(), starts_.end(), [this](std::uint32_t a, std::uint32_t b) {
        return items_[a].First != items_[b].First ? items_[a].First < items_[b].First : a < b;
    });
}

std::uint8_t KeyScript::PressAfter(std::uint64_t frame) {
    // Drop the items that have ended, then take in those that have begun (and not yet ended:
    // a range the run went past unasked presses nothing).
    std::size_t kept = 0;
    for (std::size_t i = 0; i < activeCount_; ++i) {
        if (items_[active_[i]].Last >= frame) active_[kept++] = active_[i];
    }
    activeCount_ = kept;
    for (; nextStart_ < starts_.size() && items_[starts_[nextStart_]].First <= frame; ++nextStart_) {
        const std::uint32_t item = starts_[nextStart_];
        if (items_[item].Last < frame) continue;
        const auto end = active_.begin() + static_cast<std::ptrdiff_t>(activeCount_);
        const auto at = std::lower_bound(active_.begin(), end, item);
        std::copy_backward(at, end, end + 1);
        *at = item;
        ++activeCount_;
    }
    return activeCount_ == 0 ? 0 : items_[active_[activeCount_ - 1]].Code;
}

AttractMode::AttractMode(std::uint32_t seconds, const PageState& pages)
    : pages_(&pages), pageWait_(AttractWaitFrames(seconds)) {}

bool AttractMode::PressesSpace(std::uint64_t frame, std::uint64_t noiseReads) {
    if (pages_ == nullptr) return false;
    const PageState state = *pages_;
    const bool newScene = noiseReads != seenNoiseReads_;
    const bool newState = state != seenState_;
    if (newScene || newState) {
        // What changed, changed during the frame before this one.
        const std::uint64_t since = frame - 1;
        if (state == PageState::Typing) {
            due_ = 0;
        } else if (newScene && state == PageState::TextFinished) {
            due_ = since + static_cast<std::uint64_t>(pageWait_) * AttractRestartFactor;
        } else if (newState) {
            due_ = since + pageWait_;  // a page, the last one too, is complete
        }
        seenState_ = state;
        seenNoiseReads_ = noiseReads;
    }
    // Due, or due earlier and lost to a later key in the same frame: pressed (again) now.
    return due_ != 0 && frame >= due_;
}

void ScriptedRun::PressKey(std::uint8_t makeCode) {
    if (latch_ != nullptr) KeyHandler(*latch_, makeCode);
}

void ScriptedRun::PressAfter(std::uint64_t frame) {
    // A user's Esc latched during this frame is not overwritten: the run ends on it as always.
    const bool escLatched = latch_ != nullptr && latch_->Read() == KeyEsc;
    if (script_.Attract.PressesSpace(frame, noiseReads_) && !escLatched) PressKey(KeySpace);
    if (const std::uint8_t code = script_.Keys.PressAfter(frame); code != 0) PressKey(code);
}

std::uint8_t ScriptedRun::ReadNoiseByte(NoiseSource source, MachineNoise machine) {
    ++noiseReads_;
    if (script_.Noise.empty()) return machine(source);
    const std::uint8_t byte = script_.Noise[nextNoise_];
    nextNoise_ = nextNoise_ + 1 == script_.Noise.size() ? 0 : nextNoise_ + 1;
    return byte;
}

}  // namespace vuv
