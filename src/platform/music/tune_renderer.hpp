#pragma once
// The tune on an emulated OPL2 (DOSBox's "Woody" emulator), played by the own HSC player
// through the music kit and rendered to 16-bit stereo with the player ticked at 18.2 Hz of
// rendered samples. One thread at a time may use it.
// Nuked OPL3 would be a little closer to the chip, but it alone costs more than the whole
// intro may (see the README's figures); this one follows it closely at a sixth of the cost.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "music/music_kit.hpp"
#include "services/platform.hpp"

class CWemuopl;

namespace vuv {

class EmulatorHardware;

class TuneRenderer {
public:
    // The OPL2's own output rate (3.579545 MHz / 72): the chip is computed sample for sample.
    static constexpr std::uint32_t SampleRate = 49716;
    static constexpr std::uint32_t OutputChannels = 2;
    // The player's tick rate, 18.2 Hz, as a fraction.
    static constexpr std::uint64_t TicksPerTenSeconds = 182;

    TuneRenderer();
    TuneRenderer(const TuneRenderer&) = delete;
    TuneRenderer& operator=(const TuneRenderer&) = delete;
    ~TuneRenderer();

    // Loads the module and plays from its first order entry; false when the player refuses it.
    bool Start(MusicModuleView module);
    // Silences the chip; Render then gives silence until the next Start.
    void Stop();
    bool Playing() const { return playback_.Playing(); }

    // Fills the given number of samples, each a left and a right value. Allocates nothing.
    void Render(std::int16_t* stereo, std::size_t samples);

    // Ticks played and samples rendered since Start.
    std::uint64_t Ticks() const { return ticks_; }
    std::uint64_t SamplesRendered() const { return rendered_; }
    // The player's position: the order entry and the row it plays next.
    unsigned Order() const;
    unsigned Row() const;

private:
    std::unique_ptr<CWemuopl> chip_;
    std::unique_ptr<EmulatorHardware> hardware_;
    HscPlayback playback_;
    std::uint64_t ticks_ = 0;
    std::uint64_t rendered_ = 0;
};

// The sample at which tick number tick is played: floor(tick * rate / 18.2), exact in
// integers, so long runs do not drift.
constexpr std::uint64_t TickStartSample(std::uint64_t tick) {
    return tick * TuneRenderer::SampleRate * 10 / TuneRenderer::TicksPerTenSeconds;
}

}  // namespace vuv
