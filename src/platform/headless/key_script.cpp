/*
 * Sorts the items by first frame, then keeps a list of those whose range holds the asked frame as
 * it rises.
 */
#include "platform/headless/key_script.hpp"

#include <algorithm>
#include <numeric>
#include <utility>

namespace vuv {

// starts_ takes its size from items_, so items_ must stay declared first.
KeyScript::KeyScript(std::vector<ScriptedKeys> items) : items_(std::move(items)), starts_(items_.size()) {
    std::iota(starts_.begin(), starts_.end(), 0u);
    std::stable_sort(starts_.begin(), starts_.end(),
                     [this](std::uint32_t a, std::uint32_t b) { return items_[a].First < items_[b].First; });
}

void KeyScript::Advance(std::uint64_t frame) {
    std::erase_if(active_, [&](std::uint32_t item) { return items_[item].Last < frame; });
    for (; nextStart_ < starts_.size() && items_[starts_[nextStart_]].First <= frame; ++nextStart_) {
        const std::uint32_t item = starts_[nextStart_];
        if (items_[item].Last < frame) continue;  // a range the run went past unasked
        // Placed by item number, not by start, so a later item's press still comes last.
        active_.insert(std::lower_bound(active_.begin(), active_.end(), item), item);
    }
}

}  // namespace vuv
