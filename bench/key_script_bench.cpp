// Scripted key presses over a long recorder run: four lists of 10,092 single presses over
// 252,310 frames (an hour of intro). Prepared once, the cost grows with frames plus items.

#include <benchmark/benchmark.h>

#include <vector>

#include "script/scripted_run.hpp"
#include "services/key_latch.hpp"

namespace {

constexpr std::uint64_t HourOfFrames = 252310;
constexpr int Lists = 4;
constexpr std::uint64_t PressesPerList = 10092;

void BM_KeyScriptOverAnHour(benchmark::State& state) {
    std::vector<vuv::ScriptedKey> items;
    for (int list = 0; list < Lists; ++list) {
        for (std::uint64_t i = 0; i < PressesPerList; ++i) {
            const auto frame =
                static_cast<std::uint32_t>(1 + i * (HourOfFrames / PressesPerList) + static_cast<std::uint64_t>(list));
            items.push_back({frame, frame, vuv::KeySpace});
        }
    }
    for (auto _ : state) {
        std::vector<std::uint32_t> work(2 * items.size());
        vuv::KeyScript script(items, work);
        std::uint64_t presses = 0;
        for (std::uint64_t frame = 0; frame <= HourOfFrames; ++frame) presses += script.PressAfter(frame) != 0 ? 1 : 0;
        benchmark::DoNotOptimize(presses);
    }
}
BENCHMARK(BM_KeyScriptOverAnHour)->Unit(benchmark::kMillisecond);

}  // namespace
