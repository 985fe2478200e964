/*
 * Turns frame counts and elapsed time into a status line that carriage returns redraw in place.
 * Update drops calls that come before next_ and keeps the drawn length in shown_. Finish blanks
 * that many characters, so it belongs after the last Update.
 */
#include "app/record_progress.hpp"

#include <unistd.h>

#include <iostream>
#include <string>
#include <utility>

namespace vuv {
namespace {

// Minutes are padded only behind hours: 65 s gives 1:05, 3725 s gives 1:02:05.
std::string Clock(std::chrono::seconds time) {
    const auto total = time.count();
    const auto hours = total / 3600, minutes = total / 60 % 60, seconds = total % 60;
    std::string text = hours > 0 ? std::to_string(hours) + ":" : "";
    const auto twoDigits = [](long long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    text += hours > 0 ? twoDigits(minutes) : std::to_string(minutes);
    return text + ":" + twoDigits(seconds);
}

}  // namespace

std::string FormatProgress(std::uint64_t done, std::uint64_t total, ProgressClock::duration elapsed) {
    using std::chrono::duration_cast;
    using std::chrono::seconds;
    const std::uint64_t percent = total == 0 ? 100 : done * 100 / total;
    std::string line = "frame " + std::to_string(done) + " of " + std::to_string(total) + " (" +
                       std::to_string(percent) + " %), " + Clock(duration_cast<seconds>(elapsed)) + " elapsed";
    // Without a finished frame there is no pace, and the division below would be by zero.
    if (done == 0) return line;
    // 100 of 400 frames in 10 s leave 10 * 300 / 100 = 30 s.
    const auto left = elapsed * static_cast<double>(total - done) / static_cast<double>(done);
    return line + ", " + Clock(duration_cast<seconds>(left)) + " left";
}

// Members initialise in declaration order: now_ is filled before start_ calls it, and start_
// before next_ adds to it.
ProgressLine::ProgressLine(std::uint64_t total, std::ostream* out, std::function<ProgressClock::time_point()> now)
    : total_(total), out_(out), now_(std::move(now)), start_(now_()), next_(start_ + Quiet) {}

void ProgressLine::Update(std::uint64_t done) {
    if (out_ == nullptr) return;
    const ProgressClock::time_point now = now_();
    if (now < next_) return;
    next_ = now + Redraw;
    const std::string line = "vuvadeva-record: " + FormatProgress(done, total_, now - start_);
    // Padding covers what is left of a longer line before it.
    const std::size_t pad = shown_ > line.size() ? shown_ - line.size() : 0;
    *out_ << '\r' << line << std::string(pad, ' ') << std::flush;
    shown_ = line.size();
}

void ProgressLine::Finish() {
    // A zero shown_ means nothing was drawn or it is already erased, so a second call writes
    // nothing.
    if (out_ == nullptr || shown_ == 0) return;
    *out_ << '\r' << std::string(shown_, ' ') << '\r' << std::flush;
    shown_ = 0;
}

std::ostream* TerminalErrorStream() { return isatty(STDERR_FILENO) == 1 ? &std::cerr : nullptr; }

}  // namespace vuv
