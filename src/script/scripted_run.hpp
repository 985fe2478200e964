#pragma once
// A run whose noise and key presses are given instead of read from the machine: the recorder's,
// the DOS recorder's and the page's, and attract mode, which presses Space by itself. It
// allocates nothing and needs no hosted library, so the DOS build links it too; whoever makes
// the run owns the bytes it reads.

#include <cstddef>
#include <cstdint>
#include <span>

#include "display/refresh.hpp"
#include "services/platform.hpp"
#include "text/page_state.hpp"

namespace vuv {

class KeyLatch;

// The most frames one run is given: about 16 days of intro.
inline constexpr std::uint32_t MaxFrames = 100'000'000;

// One press of Code after each frame from First to Last; frame 0 means during start-up. A press
// "after frame F" reaches the key handler while frame F runs, so the frame loop reads it once
// that frame's work is done.
struct ScriptedKey {
    std::uint32_t First = 0;
    std::uint32_t Last = 0;
    std::uint8_t Code = 0;  // set-1 make code
};

// The presses of a list of scripted keys, frame by frame. Of the presses after one frame only
// the last reaches the latch, so the script hands over that one: the item given last wins.
class KeyScript {
public:
    KeyScript() = default;
    // work: room for 2 × items.size() item numbers, kept for the script's bookkeeping. Both
    // spans must outlive the script.
    KeyScript(std::span<const ScriptedKey> items, std::span<std::uint32_t> work);

    // The code pressed after the given frame, 0 for none. Frames must be asked for in rising
    // order; a run costs its frames plus the items' starts and ends.
    std::uint8_t PressAfter(std::uint64_t frame);

private:
    std::span<const ScriptedKey> items_;
    std::span<std::uint32_t> starts_;  // item numbers by first frame
    std::span<std::uint32_t> active_;  // item numbers whose range holds the frame, ascending
    std::size_t nextStart_ = 0;
    std::size_t activeCount_ = 0;
};

// Attract mode: a finished page goes on by itself after a number of seconds, as if Space were
// pressed, and after the last page the field restarts every four times as long. It watches the
// PageState and the scenes begun; keys pressed meanwhile act as always, and each new page or
// scene starts its wait again.
inline constexpr std::uint32_t AttractDefaultSeconds = 8;
inline constexpr std::uint32_t AttractLongestSeconds = 3600;
inline constexpr std::uint32_t AttractRestartFactor = 4;

// The refreshes in the given seconds, to the nearest (32 bits hold them up to the longest).
constexpr std::uint32_t AttractWaitFrames(std::uint32_t seconds) {
    return (seconds * RefreshPeriodDenominator + RefreshPeriodNumerator / 2) / RefreshPeriodNumerator;
}
static_assert(AttractWaitFrames(AttractDefaultSeconds) == 561);
static_assert(std::uint64_t{AttractLongestSeconds} * RefreshPeriodDenominator < (1ull << 32));

class AttractMode {
public:
    AttractMode() = default;  // off
    // seconds: 1 to AttractLongestSeconds. pages must outlive the mode.
    AttractMode(std::uint32_t seconds, const PageState& pages);

    bool On() const { return pages_ != nullptr; }

    // At the retrace that starts the given frame, with the noise bytes read so far (only
    // RestartScene reads them, so more reads mean a new scene): whether Space is pressed after
    // this frame. The PageState is then the one the frame before left.
    bool PressesSpace(std::uint64_t frame, std::uint64_t noiseReads);

private:
    const PageState* pages_ = nullptr;
    std::uint32_t pageWait_ = 0;
    std::uint64_t due_ = 0;  // 0: no press due
    PageState seenState_ = PageState::Typing;
    std::uint64_t seenNoiseReads_ = 0;
};

// Everything a scripted run is given.
struct RunScript {
    std::span<const std::uint8_t> Noise;  // the noise bytes in order, used again from the first; empty: the machine's
    KeyScript Keys;
    AttractMode Attract;
};

// The script as a platform plays it: the noise cycle, the presses into the latch at the hook of
// frame 0 (SetGraphicsMode, with the handler already in place) and at each WaitRetrace.
class ScriptedRun {
public:
    using MachineNoise = std::uint8_t (*)(NoiseSource source);

    ScriptedRun() = default;
    explicit ScriptedRun(RunScript script) : script_(script) {}

    void InstallKeyHandler(KeyLatch& latch) { latch_ = &latch; }
    void ReleaseKeyHandler() { latch_ = nullptr; }
    // A key press as the keyboard would deliver it; lost while no handler is installed.
    void PressKey(std::uint8_t makeCode);

    // The presses of frame 0, made while the display comes up.
    void AtGraphicsMode() { PressAfter(0); }
    // A new frame starts: the presses after it.
    void AtRetrace() { PressAfter(++retraces_); }
    std::uint64_t Retraces() const { return retraces_; }

    // The next noise byte: the given ones in turn, else the machine's.
    std::uint8_t ReadNoiseByte(NoiseSource source, MachineNoise machine);
    std::uint64_t NoiseReads() const { return noiseReads_; }

private:
    void PressAfter(std::uint64_t frame);

    RunScript script_;
    KeyLatch* latch_ = nullptr;
    std::uint64_t retraces_ = 0;
    std::uint64_t noiseReads_ = 0;
    std::size_t nextNoise_ = 0;
};

}  // namespace vuv
