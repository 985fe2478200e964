// One frame of the charge field with every record moving (after the followers' delay): hot,
// stepped back to back, and live, as the running intro steps it once a frame with the 14 ms in
// between spent elsewhere, so that its records and pixels have left the cache.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "field/charge_field.hpp"
#include "services/platform.hpp"

namespace {

// More than the last-level cache of the machines measured (32 MB a core complex).
constexpr std::size_t EvictionBytes = 64u << 20;
constexpr std::size_t CacheLine = 64;
constexpr std::chrono::nanoseconds FramePeriod{14'268'123};  // 1796/125875 s
constexpr int FollowerDelayFrames = 64;                      // past the followers' start delay

class FixedNoise final : public vuv::NoiseService {
public:
    std::uint8_t ReadNoiseByte(vuv::NoiseSource source) override {
        return static_cast<std::uint8_t>(0x35 + 0x4F * static_cast<int>(source));
    }
};

struct MovingField {
    MovingField() {
        FixedNoise noise;
        vuv::RestartScene(*Field, *Screen, noise);
        for (int f = 0; f < FollowerDelayFrames; ++f) vuv::StepField(*Field, *Screen);
    }
    void Step() {
        vuv::StepField(*Field, *Screen);
        benchmark::DoNotOptimize(Screen->data());
    }
    std::unique_ptr<vuv::ChargeField> Field = std::make_unique<vuv::ChargeField>();
    std::unique_ptr<vuv::Screen> Screen = std::make_unique<vuv::Screen>();
};

void StepFieldAllMoving(benchmark::State& state) {
    MovingField moving;
    for (auto _ : state) moving.Step();
    state.SetItemsProcessed(state.iterations() * vuv::ChargeCount);
}
BENCHMARK(StepFieldAllMoving)->Unit(benchmark::kMicrosecond);

// Between steps, untimed, a buffer larger than the cache is written through.
void StepFieldAfterCacheEviction(benchmark::State& state) {
    MovingField moving;
    std::vector<std::uint8_t> eviction(EvictionBytes);
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < eviction.size(); i += CacheLine) ++eviction[i];
        benchmark::ClobberMemory();
        state.ResumeTiming();
        moving.Step();
    }
    state.SetItemsProcessed(state.iterations() * vuv::ChargeCount);
}
BENCHMARK(StepFieldAfterCacheEviction)->Unit(benchmark::kMicrosecond)->Iterations(400);

// One step a frame period, as live: the sleep lets the machine's other work into the cache
// (and the core into a slower state).
void StepFieldOncePerFrame(benchmark::State& state) {
    MovingField moving;
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(FramePeriod);
        state.ResumeTiming();
        moving.Step();
    }
    state.SetItemsProcessed(state.iterations() * vuv::ChargeCount);
}
BENCHMARK(StepFieldOncePerFrame)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
