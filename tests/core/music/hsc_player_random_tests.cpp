// Arbitrary bytes through the own player and AdPlug's: the own player never reads outside the
// module (the sanitizer build checks every access), and up to the first tick at which AdPlug
// would read outside the module or memory it never set, the two write the same. Past the
// patterns AdPlug never loads, the two go separate ways; the tracer stops AdPlug's where its
// own way, not the own player's, leads it outside its pattern table.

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

struct ModuleShape {
    std::uint32_t Patterns;
    std::size_t Size;
    bool Hazards;
    std::uint32_t BreaksPerMille;
    bool LateOrders;  // half the order entries name a pattern AdPlug never loads
};

// Jumps only to entry 0, which is always a pattern, unless the module may hold the cases AdPlug cannot
// play: jumps anywhere, any byte at all.
std::uint8_t OrderEntry(Noise& noise, std::size_t index, const ModuleShape& shape) {
    const std::uint32_t patterns = shape.Patterns;
    const bool hazards = shape.Hazards;
    if (shape.LateOrders && noise.Chance(50))
        return static_cast<std::uint8_t>(HscLoadedPatterns + noise.Below(patterns - HscLoadedPatterns));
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

std::vector<std::uint8_t> FillModule(Noise& noise, const ModuleShape& shape) {
    std::vector<std::uint8_t> bytes(shape.Size);
    for (std::size_t i = 0; i < hsc::OrderOffset; ++i) bytes[i] = noise.Byte();
    const std::uint32_t orders = 1 + noise.Below(hsc::OrderBytes);
    for (std::size_t i = 0; i < hsc::OrderBytes; ++i) {
        bytes[hsc::OrderOffset + i] = i < orders ? OrderEntry(noise, i, shape) : 0xFF;
    }
    for (std::size_t i = hsc::PatternOffset; i + 1 < shape.Size; i += hsc::CellBytes)
        FillCell(noise, &bytes[i], shape.Hazards, shape.BreaksPerMille);
    return bytes;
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
    return FillModule(noise, {patterns, size, hazards, breaksPerMille, false});
}

// 26 to 50 patterns, the late ones often in the order list, every hazard and many breaks and
// jumps: the late patterns' stored breaks, jumps and speeds take the own player one way, and
// AdPlug, which plays them empty, another.
std::vector<std::uint8_t> LateModule(Noise& noise) {
    const auto patterns =
        static_cast<std::uint32_t>(HscLoadedPatterns + 1 + noise.Below(HscMaxPatterns - HscLoadedPatterns));
    return FillModule(noise, {patterns, hsc::PatternOffset + patterns * hsc::PatternBytes, true, 20, true});
}

// The module as AdPlug's loader leaves it in the tracer's zeroed memory: the patterns from 25
// on empty. On it the own player goes AdPlug's way.
std::vector<std::uint8_t> AsAdPlugLoads(std::vector<std::uint8_t> module) {
    const std::size_t unloaded = hsc::PatternOffset + HscLoadedPatterns * hsc::PatternBytes;
    if (module.size() > unloaded) std::fill(module.begin() + static_cast<long>(unloaded), module.end(), 0);
    return module;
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

// AdPlug's run against the own player's on the module as AdPlug loads it: the same writes up to
// the first instrument above 127 (whose record AdPlug reads from its order list and patterns),
// and the tracer stops AdPlug on the very tick the own player finds no pattern.
TEST(HscPlayerRandom, AdPlugIsStoppedWhereItsOwnWayLeavesItsPatternTable) {
    Noise noise(0x5eed0002);
    int stopped = 0, parted = 0;
    for (int i = 0; i < Modules; ++i) {
        const std::vector<std::uint8_t> module = LateModule(noise);
        const std::vector<std::uint8_t> loaded = AsAdPlugLoads(module);  // the tracers read both in place
        SCOPED_TRACE(testing::Message() << "module " << i);
        ModuleTracer adplug(TracePlayer::AdPlug);
        ModuleTracer alike(TracePlayer::Own);
        ModuleTracer own(TracePlayer::Own);
        ASSERT_EQ(adplug.Load(module), "");
        ASSERT_EQ(alike.Load(loaded), "");
        ASSERT_EQ(own.Load(module), "");
        bool comparing = true;
        std::uint32_t ownNoPattern = 0;
        for (std::uint32_t tick = 1; tick <= TicksPerModule; ++tick) {
            const bool played = adplug.Tick();
            alike.Tick();
            own.Tick();
            if (ownNoPattern == 0 && (own.Own().Departures & DepartureNoPattern) != 0) ownNoPattern = tick;
            ASSERT_EQ(played, (alike.Own().Departures & DepartureNoPattern) == 0) << "tick " << tick;
            if (!played) {
                ++stopped;
                if (ownNoPattern != tick) ++parted;  // a stop the own player's way would not have made
                break;
            }
            comparing = comparing && (alike.Own().Departures & DepartureHighInstrument) == 0;
            if (comparing) {
                ASSERT_EQ(alike.Trace().Text(), adplug.Trace().Text()) << "tick " << tick;
            }
            alike.Trace().Text().clear();
            adplug.Trace().Text().clear();
        }
    }
    EXPECT_GT(stopped, Modules / 10);
    EXPECT_GT(parted, 0);
}

}  // namespace
}  // namespace vuv::test
