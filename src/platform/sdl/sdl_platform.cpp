#include "platform/sdl/sdl_platform.hpp"

#include <sys/random.h>
#include <time.h>

#include <cerrno>

#include "platform/sdl/clock_nanos.hpp"

namespace vuv {
namespace {

std::uint64_t MonotonicNanos() { return ClockNanos(CLOCK_MONOTONIC); }

// An absolute-time sleep: wakes within a fraction of a millisecond, and a signal that
// interrupts it does not move the deadline.
void SleepUntil(std::uint64_t due) {
    const timespec at{static_cast<time_t>(due / NanosPerSecond), static_cast<long>(due % NanosPerSecond)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

// No getrandom (an old kernel): the clock's low bits still differ from run to run.
std::uint8_t KernelNoise(NoiseSource) {
    std::uint8_t byte = 0;
    if (getrandom(&byte, 1, 0) == 1) return byte;
    return static_cast<std::uint8_t>(MonotonicNanos() >> 3);
}

}  // namespace

double RunStats::Rate() const { return SecondsElapsed > 0 ? static_cast<double>(FramesRun - 1) / SecondsElapsed : 0; }

SdlPlatform::SdlPlatform(FrameSink& sink, KeyRoute& keys, MusicKit& music, ConsoleService& console, AttractMode attract)
    : sink_(sink), keys_(keys), music_(music), console_(console), run_({{}, {}, attract}), clock_(NanosPerSecond) {}

void SdlPlatform::InstallKeyHandler(KeyLatch& latch) {
    keys_.Attach(latch);
    run_.InstallKeyHandler(latch);
}

void SdlPlatform::ReleaseKeyHandler() {
    run_.ReleaseKeyHandler();
    keys_.Detach();
}

void SdlPlatform::SetGraphicsMode() {
    screen_.fill(0);
    run_.AtGraphicsMode();
}

// The Screen as the frame before left it goes to the window, then the frame waits for its
// tick. Publishing never waits for the display's refresh, so a frame costs no tick.
void SdlPlatform::WaitRetrace() {
    sink_.Publish(screen_);
    SleepUntil(clock_.NextTick(MonotonicNanos()));
    lastFrameAt_ = MonotonicNanos();
    if (frames_++ == 0) firstFrameAt_ = lastFrameAt_;
    run_.AtRetrace();
}

RunStats SdlPlatform::Stats() const {
    return {frames_, clock_.TicksDropped(), static_cast<double>(lastFrameAt_ - firstFrameAt_) / NanosPerSecond};
}

// Through the run, which counts the reads: attract mode tells a new scene by them.
std::uint8_t SdlPlatform::ReadNoiseByte(NoiseSource source) { return run_.ReadNoiseByte(source, KernelNoise); }

}  // namespace vuv
