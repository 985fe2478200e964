#pragma once
// An OplChip that keeps every write and reset, each with the tick it belongs to.

#include <cstdint>
#include <vector>

#include "music/opl_chip.hpp"

namespace vuv::test {

struct ChipEvent {
    std::uint32_t Tick;
    bool Reset;
    std::uint8_t Register, Value;
    bool operator==(const ChipEvent&) const = default;
};

class ChipLog : public OplChip {
public:
    void WriteRegister(std::uint8_t reg, std::uint8_t value) override { events_.push_back({tick_, false, reg, value}); }
    void ResetChip() override { events_.push_back({tick_, true, 0, 0}); }

    void SetTick(std::uint32_t tick) { tick_ = tick; }
    const std::vector<ChipEvent>& Events() const { return events_; }

    // The values written to one register, in order, with their ticks.
    std::vector<ChipEvent> WritesTo(std::uint8_t reg) const {
        std::vector<ChipEvent> found;
        for (const ChipEvent& e : events_) {
            if (!e.Reset && e.Register == reg) found.push_back(e);
        }
        return found;
    }
    std::vector<ChipEvent> OfTick(std::uint32_t tick) const {
        std::vector<ChipEvent> found;
        for (const ChipEvent& e : events_) {
            if (e.Tick == tick) found.push_back(e);
        }
        return found;
    }

private:
    std::uint32_t tick_ = 0;
    std::vector<ChipEvent> events_;
};

}  // namespace vuv::test
