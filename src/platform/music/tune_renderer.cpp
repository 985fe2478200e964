#include "platform/music/tune_renderer.hpp"

#include <adplug/hsc.h>
#include <adplug/wemuopl.h>

#include <algorithm>
#include <cstring>

#include "platform/music/memory_file_provider.hpp"

namespace vuv {
namespace {

// The player accepts a module only under a name ending in .hsc.
constexpr const char* ModuleName = "tune.hsc";

}  // namespace

TuneRenderer::TuneRenderer()
    : chip_(std::make_unique<CWemuopl>(static_cast<int>(SampleRate), true, OutputChannels == 2)),
      player_(std::make_unique<ChscPlayer>(chip_.get())) {}

TuneRenderer::~TuneRenderer() = default;

bool TuneRenderer::Start(MusicModuleView module) {
    const MemoryFileProvider provider(module);
    // load() ends by rewinding, which resets the chip and loads channels 0-8.
    playing_ = player_->load(ModuleName, provider);
    ticks_ = 0;
    rendered_ = 0;
    return playing_;
}

void TuneRenderer::Stop() {
    playing_ = false;
    chip_->init();
}

void TuneRenderer::Render(std::int16_t* stereo, std::size_t samples) {
    if (!playing_) {
        std::memset(stereo, 0, samples * OutputChannels * sizeof(std::int16_t));
        return;
    }
    while (samples > 0) {
        // The song repeats by itself; update()'s end-of-song answer is of no use here.
        if (rendered_ == TickStartSample(ticks_)) {
            player_->update();
            ++ticks_;
        }
        const std::size_t run =
            static_cast<std::size_t>(std::min<std::uint64_t>(samples, TickStartSample(ticks_) - rendered_));
        chip_->update(stereo, static_cast<int>(run));
        stereo += run * OutputChannels;
        samples -= run;
        rendered_ += run;
    }
}

unsigned TuneRenderer::Order() const { return player_->getorder(); }
unsigned TuneRenderer::Row() const { return player_->getrow(); }

}  // namespace vuv
