#pragma once
// The recorder's progress line: frames done of N, time elapsed and time left, redrawn in place
// a few times a second on a terminal, once a run has lasted long enough to notice. Runs
// whose stderr is a file or a pipe print nothing extra.

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace vuv {

using ProgressClock = std::chrono::steady_clock;

// "frame 1200 of 5000 (24 %), 0:17 elapsed, 0:54 left"; the time left is estimated from
// the pace so far.
std::string FormatProgress(std::uint64_t done, std::uint64_t total, ProgressClock::duration elapsed);

class ProgressLine {
public:
    // Nothing shows before this much of the run has passed, nor more often than every Redraw.
    static constexpr std::chrono::milliseconds Quiet{500};
    static constexpr std::chrono::milliseconds Redraw{250};

    // out == nullptr keeps it silent; now is the clock, replaceable for tests.
    ProgressLine(std::uint64_t total, std::ostream* out,
                 std::function<ProgressClock::time_point()> now = ProgressClock::now);

    void Update(std::uint64_t done);
    // Erases the line, if one was shown, so what follows starts on a clean line.
    void Finish();

private:
    std::uint64_t total_;
    std::ostream* out_;
    std::function<ProgressClock::time_point()> now_;
    ProgressClock::time_point start_;
    ProgressClock::time_point next_;
    std::size_t shown_ = 0;  // the length of the line on screen
};

// stderr when it is a terminal, otherwise nothing.
std::ostream* TerminalErrorStream();

}  // namespace vuv
