// One tick of the own HSC player on the shipped tune, the chip a register file in memory.

#include <benchmark/benchmark.h>

#include <array>

#include "data/music_module.hpp"
#include "music/hsc_player.hpp"
#include "music/opl_chip.hpp"

namespace {

class RegisterFile final : public vuv::OplChip {
public:
    void WriteRegister(std::uint8_t reg, std::uint8_t value) override { registers_[reg] = value; }
    void ResetChip() override { registers_.fill(0); }
    const std::uint8_t* Data() const { return registers_.data(); }

private:
    std::array<std::uint8_t, 256> registers_{};
};

// The shipped tune loaded from the top into player; false, with the benchmark skipped, when
// the player refuses it.
bool LoadTune(vuv::HscPlayer& player, RegisterFile& chip, benchmark::State& state) {
    if (vuv::LoadModule(player, vuv::MusicModule, chip) == vuv::ModuleCheck::Accepted) return true;
    state.SkipWithError("the player refuses the module");
    return false;
}

// The song repeats by itself, so the ticks cover all of it: rows, and the ticks between rows.
void BM_PlayTick(benchmark::State& state) {
    RegisterFile chip;
    static vuv::HscPlayer player;
    if (!LoadTune(player, chip, state)) return;
    for (auto _ : state) {
        vuv::PlayTick(player, chip);
        benchmark::DoNotOptimize(chip.Data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlayTick);

// One row: the ticks that wait for it and the tick that plays it, near all of it in the latter.
void BM_PlayRow(benchmark::State& state) {
    RegisterFile chip;
    static vuv::HscPlayer player;
    if (!LoadTune(player, chip, state)) return;
    for (auto _ : state) {
        while (player.TicksLeft != 1) vuv::PlayTick(player, chip);
        vuv::PlayTick(player, chip);
        benchmark::DoNotOptimize(chip.Data());
    }
}
BENCHMARK(BM_PlayRow);

}  // namespace
