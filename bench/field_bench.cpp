// One frame of the charge field with every record moving (after the followers' delay).

#include <benchmark/benchmark.h>

#include <memory>

#include "field/charge_field.hpp"
#include "services/platform.hpp"

namespace {

class FixedNoise final : public vuv::NoiseService {
public:
    std::uint8_t ReadNoiseByte(vuv::NoiseSource source) override {
        return static_cast<std::uint8_t>(0x35 + 0x4F * static_cast<int>(source));
    }
};

void StepFieldAllMoving(benchmark::State& state) {
    auto field = std::make_unique<vuv::ChargeField>();
    auto screen = std::make_unique<vuv::Screen>();
    FixedNoise noise;
    vuv::RestartScene(*field, *screen, noise);
    for (int f = 0; f < 64; ++f) vuv::StepField(*field, *screen);  // followers are moving too
    for (auto _ : state) {
        vuv::StepField(*field, *screen);
        benchmark::DoNotOptimize(screen->data());
    }
    state.SetItemsProcessed(state.iterations() * vuv::ChargeCount);
}
BENCHMARK(StepFieldAllMoving)->Unit(benchmark::kMicrosecond);

}  // namespace
