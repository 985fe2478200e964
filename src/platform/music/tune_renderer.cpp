/*
 * Alternates player ticks with runs of emulated chip samples. Register writes from playback_ reach
 * chip_ through hardware_, whose ticking flag decides between music and silence. Render carries
 * both counters over from call to call, so tick positions do not depend on how the caller splits
 * its requests.
 */
#include "platform/music/tune_renderer.hpp"

#include <adplug/wemuopl.h>

#include <algorithm>
#include <cstring>

#include "platform/music/emulator_hardware.hpp"

namespace vuv {

TuneRenderer::TuneRenderer()
    : chip_(std::make_unique<CWemuopl>(static_cast<int>(SampleRate), true, OutputChannels == 2)),
      hardware_(std::make_unique<EmulatorHardware>(*chip_)),
      playback_(*hardware_) {}

TuneRenderer::~TuneRenderer() = default;

bool TuneRenderer::Start(MusicModuleView module) {
    // Loading rewinds, which resets the chip and loads channels 0-8.
    playback_.MusicStart(module);
    ticks_ = 0;
    rendered_ = 0;
    return playback_.Playing();
}

void TuneRenderer::Stop() { playback_.MusicStop(); }

void TuneRenderer::Render(std::int16_t* stereo, std::size_t samples) {
    if (!hardware_->Ticking()) {
        std::memset(stereo, 0, samples * OutputChannels * sizeof(std::int16_t));
        return;
    }
    while (samples > 0) {
        // The song repeats by itself, from its first entry after the last.
        if (rendered_ == TickStartSample(ticks_)) {
            playback_.MusicTick();
            ++ticks_;
        }
        // Stops each run at the next tick. Ticks fall at samples 0, 2731 and 5463, so a first
        // request for 4096 samples renders 2731, ticks, then renders 1365.
        const std::size_t run =
            static_cast<std::size_t>(std::min<std::uint64_t>(samples, TickStartSample(ticks_) - rendered_));
        chip_->update(stereo, static_cast<int>(run));
        stereo += run * OutputChannels;
        samples -= run;
        rendered_ += run;
    }
}

unsigned TuneRenderer::Order() const { return playback_.Player().Order; }
unsigned TuneRenderer::Row() const { return playback_.Player().Row; }

}  // namespace vuv
