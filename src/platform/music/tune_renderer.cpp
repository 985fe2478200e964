#include "platform/music/tune_renderer.hpp"

#include <adplug/wemuopl.h>

#include <algorithm>
#include <cstring>

#include "platform/music/emulator_hardware.hpp"

namespace vuv {

TuneRenderer::TuneRenderer()
    : chip_(std::make_unique<CWemuopl>(static_cast<int>(SampleRate), true, OutputChannels == 2)),
      hardware_(std::make_unique<EmulatorHardware>(*chip_)),
      kit_(*hardware_) {}

TuneRenderer::~TuneRenderer() = default;

bool TuneRenderer::Start(MusicModuleView module) {
    // Loading rewinds, which resets the chip and loads channels 0-8.
    kit_.MusicStart(module);
    ticks_ = 0;
    rendered_ = 0;
    return kit_.Playing();
}

void TuneRenderer::Stop() { kit_.MusicStop(); }

void TuneRenderer::Render(std::int16_t* stereo, std::size_t frames) {
    if (!hardware_->Ticking()) {
        std::memset(stereo, 0, frames * OutputChannels * sizeof(std::int16_t));
        return;
    }
    while (frames > 0) {
        // The song repeats by itself, from its first entry after the last.
        if (rendered_ == TickStartFrame(ticks_)) {
            kit_.MusicTick();
            ++ticks_;
        }
        const std::size_t run =
            static_cast<std::size_t>(std::min<std::uint64_t>(frames, TickStartFrame(ticks_) - rendered_));
        chip_->update(stereo, static_cast<int>(run));
        stereo += run * OutputChannels;
        frames -= run;
        rendered_ += run;
    }
}

unsigned TuneRenderer::Order() const { return kit_.Player().Order; }
unsigned TuneRenderer::Row() const { return kit_.Player().Row; }

}  // namespace vuv
