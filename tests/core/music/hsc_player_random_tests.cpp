// Arbitrary bytes through the own player and AdPlug's: the own player never reads outside the
// module (the sanitizer build checks every access), and up to the first tick at which AdPlug
// would read outside the module or memory it never set, the two write the same.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "music/hsc_player.hpp"
#include "platform/music/module_tracer.hpp"

namespace vuv::test {
namespace {

constexpr std::uint32_t TicksPerModule = 1000;
constexpr int Modules = 400;
// AdPlug's copies of a channel's frequency and key are zero in the reference (it is built in
// zeroed memory), as the own player's are: those reads stay comparable.
constexpr std::uint8_t Incomparable = DepartureNoPattern | DepartureHighInstrument | DepartureUnloadedPattern;

// Fixed noise: std::mt19937's output is the same everywhere; its distributions are not, so
// only the raw numbers are used.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : engine_(seed) {}
    std::uint32_t Below(std::uint32_t bound) { return engine_() % bound; }
    bool Chance(std::uint32_t percent) { return Below(100) < percent; }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(engine_()); }

private:
    std::mt19937 engine_;
};

// Jumps only to entry 0, which is always a pattern, unless the module may hold the cases AdPlug cannot
// play: jumps anywhere, any byte at all.
std::uint8_t OrderEntry(Noise& noise, std::size_t index, std::uint32_t patterns, bool hazards) {
    const std::uint32_t kind = noise.Below(100);
    if (kind < 70 || index == 0) return static_cast<std::uint8_t>(noise.Below(patterns));
    if (kind < 85) return static_cast<std::uint8_t>(0x80 + (hazards ? noise.Below(patterns + 4) : noise.Below(1)));
    if (kind < 95 || !hazards) return 0xFF;
    return noise.Byte();
}

void FillCell(Noise& noise, std::uint8_t* cell, bool hazards, std::uint32_t breaksPerMille) {
    const std::uint32_t kind = noise.Below(100);
    std::uint8_t& note = cell[0];
    std::uint8_t& effect = cell[1];
    if (kind < 40) {
        note = 0;
    } else if (kind < 80) {
        note = static_cast<std::uint8_t>(1 + noise.Below(96));
    } else if (kind < 88) {
        note = static_cast<std::uint8_t>(97 + noise.Below(31));  // 97-127: key-off
    } else {
        note = static_cast<std::uint8_t>(0x80 | noise.Byte());
        effect = hazards && noise.Chance(3) ? noise.Byte() : static_cast<std::uint8_t>(noise.Below(128));
        return;
    }
    // Jumps and breaks at the module's own rate, so that some modules play whole patterns.
    const std::uint32_t effectKind = noise.Below(1000);
    if (effectKind < breaksPerMille) {
        effect = noise.Chance(50) ? 0x01 : static_cast<std::uint8_t>(0xD0 | noise.Below(16));
    } else if (effectKind < 500) {
        effect = 0;
    } else {
        effect = noise.Byte();
        if ((effect & 0xF0) == 0xD0 || effect == 0x01) effect = 0;
    }
}

// Mostly well-formed modules with every kind of entry and cell, now and then any bytes at all.
std::vector<std::uint8_t> RandomModule(Noise& noise) {
    if (noise.Chance(5)) {
        std::vector<std::uint8_t> bytes(noise.Below(HscMaxModuleBytes + 100));
        for (std::uint8_t& b : bytes) b = noise.Byte();
        return bytes;
    }
    const bool hazards = noise.Chance(25);
    constexpr std::uint32_t BreakRates[] = {0, 0, 1, 4, 20};
    const std::uint32_t breaksPerMille = BreakRates[noise.Below(5)];
    const std::uint32_t patterns = noise.Chance(85) ? 1 + noise.Below(6) : 1 + noise.Below(HscMaxPatterns);
    std::size_t size = hsc::PatternOffset + patterns * hsc::PatternBytes;
    if (noise.Chance(20)) size += noise.Below(hsc::PatternBytes);  // a trailing partial pattern
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < hsc::OrderOffset; ++i) bytes[i] = noise.Byte();
    const std::uint32_t orders = 1 + noise.Below(hsc::OrderBytes);
    for (std::size_t i = 0; i < hsc::OrderBytes; ++i) {
        bytes[hsc::OrderOffset + i] = i < orders ? OrderEntry(noise, i, patterns, hazards) : 0xFF;
    }
    for (std::size_t i = hsc::PatternOffset; i + 1 < size; i += hsc::CellBytes)
        FillCell(noise, &bytes[i], hazards, breaksPerMille);
    return bytes;
}

// The tick before the first incomparable one, or the last tick.
std::uint32_t ComparableTicks(const std::vector<std::uint8_t>& module) {
    ModuleTracer own(TracePlayer::Own);
    if (!own.Load(module).empty()) return 0;
    for (std::uint32_t tick = 1; tick <= TicksPerModule; ++tick) {
        own.Tick();
        if ((own.Own().Departures & Incomparable) != 0) return tick - 1;
    }
    return TicksPerModule;
}

std::string Trace(TracePlayer player, const std::vector<std::uint8_t>& module, std::uint32_t ticks,
                  std::string& refusal) {
    ModuleTracer tracer(player);
    refusal = tracer.Load(module);
    if (!refusal.empty()) return {};
    for (std::uint32_t tick = 1; tick <= ticks; ++tick) {
        if (!tracer.Tick()) return tracer.Trace().Text() + "stopped by the guard\n";
    }
    return tracer.Trace().Text();
}

TEST(HscPlayerRandom, AgreesWithAdPlugUntilAdPlugLeavesItsMemory) {
    Noise noise(0x5eed0001);
    int compared = 0, wholeRuns = 0, refused = 0;
    for (int i = 0; i < Modules; ++i) {
        const std::vector<std::uint8_t> module = RandomModule(noise);
        SCOPED_TRACE(testing::Message() << "module " << i << ", " << module.size() << " bytes");
        const std::uint32_t ticks = ComparableTicks(module);
        std::string ownRefusal, adplugRefusal;
        const std::string own = Trace(TracePlayer::Own, module, ticks, ownRefusal);
        const std::string adplug = Trace(TracePlayer::AdPlug, module, ticks, adplugRefusal);
        ASSERT_EQ(ownRefusal.empty(), adplugRefusal.empty()) << ownRefusal << adplugRefusal;
        if (!ownRefusal.empty()) {
            ++refused;
            continue;
        }
        ++compared;
        if (ticks == TicksPerModule) ++wholeRuns;
        ASSERT_EQ(own, adplug) << "over " << ticks << " ticks";
    }
    // The noise must reach both verdicts and mostly long comparisons, or the test proves little.
    EXPECT_GT(refused, 0);
    EXPECT_GT(wholeRuns, compared / 2) << compared << " compared";
}

}  // namespace
}  // namespace vuv::test
