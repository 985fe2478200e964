#include "platform/sdl/sdl_platform.hpp"

#include <sys/random.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/host/console_text.hpp"

namespace vuv {
namespace {

constexpr std::uint64_t NanosPerSecond = 1'000'000'000;

std::uint64_t MonotonicNanos() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * NanosPerSecond + static_cast<std::uint64_t>(now.tv_nsec);
}

// An absolute-time sleep: wakes within a fraction of a millisecond, and a signal that
// interrupts it does not move the deadline.
void SleepUntil(std::uint64_t due) {
    const timespec at{static_cast<time_t>(due / NanosPerSecond), static_cast<long>(due % NanosPerSecond)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

}  // namespace

double RunStats::Rate() const { return SecondsElapsed > 0 ? static_cast<double>(FramesRun - 1) / SecondsElapsed : 0; }

SdlPlatform::SdlPlatform(FrameMailbox& mailbox, KeyRoute& keys, SdlMusic& music)
    : mailbox_(mailbox), keys_(keys), music_(music), clock_(NanosPerSecond) {
    music_.BeginProbe();
}

// The Screen as the frame before left it goes to the window, then the frame waits for its
// tick. Publishing never waits for the window, so a slow present costs no tick.
void SdlPlatform::WaitRetrace() {
    mailbox_.Publish(screen_);
    SleepUntil(clock_.NextTick(MonotonicNanos()));
    lastFrameAt_ = MonotonicNanos();
    if (frames_++ == 0) firstFrameAt_ = lastFrameAt_;
}

RunStats SdlPlatform::Stats() const {
    return {frames_, clock_.TicksDropped(), static_cast<double>(lastFrameAt_ - firstFrameAt_) / NanosPerSecond};
}

std::uint8_t SdlPlatform::ReadNoiseByte(NoiseSource) {
    std::uint8_t byte = 0;
    if (getrandom(&byte, 1, 0) == 1) return byte;
    // No getrandom (an old kernel): the clock's low bits still differ from run to run.
    return static_cast<std::uint8_t>(MonotonicNanos() >> 3);
}

void SdlPlatform::PrintExitLine(std::span<const std::uint8_t> shown) {
    const std::string line = Cp437ToUtf8(shown);
    if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fflush(stdout) != 0) {
        std::cerr << "vuvadeva-intro: cannot write the exit line: " << std::strerror(errno) << "\n";
        consoleOk_ = false;
    }
}

}  // namespace vuv
