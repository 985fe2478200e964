// How much faster than real time the kit renders the tune (the OPL2 emulator and the player).

#include <benchmark/benchmark.h>

#include <vector>

#include "data/music_module.hpp"
#include "platform/music/tune_renderer.hpp"

namespace {

// One SDL device buffer's worth per call, as the audio callback asks for it.
void BM_RenderTune(benchmark::State& state) {
    const auto samples = static_cast<std::size_t>(state.range(0));
    vuv::TuneRenderer renderer;
    if (!renderer.Start(vuv::MusicModule)) {
        state.SkipWithError("the player refuses the module");
        return;
    }
    std::vector<std::int16_t> buffer(samples * vuv::TuneRenderer::OutputChannels);
    for (auto _ : state) {
        renderer.Render(buffer.data(), samples);
        benchmark::DoNotOptimize(buffer.data());
    }
    const double audioSeconds =
        static_cast<double>(state.iterations()) * static_cast<double>(samples) / vuv::TuneRenderer::SampleRate;
    // Seconds of audio per second of CPU: the real-time factor.
    state.counters["xRealTime"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenderTune)->Arg(4096)->Arg(vuv::TuneRenderer::SampleRate)->MinTime(2.0);

}  // namespace
