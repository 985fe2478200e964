#include "app/screenshot_saver.hpp"

#include <pthread.h>

#include <iostream>
#include <string>
#include <system_error>

#include "message/message_text.hpp"
#include "platform/host/new_picture.hpp"

namespace vuv {
namespace {

constexpr char SaverThreadName[] = "screenshots";  // for top
constexpr char PicturePrefix[] = "vuvadeva";

}  // namespace

ScreenshotSaver::ScreenshotSaver(const char* program) : program_(program) {}

ScreenshotSaver::~ScreenshotSaver() { FinishScreenshots(); }

void ScreenshotSaver::TakeScreenshot(const Screen& screen, const ColourTable& palette, std::uint64_t frames) {
    {
        const std::lock_guard lock(mutex_);
        if (StartSaving()) {
            shots_.push_back({screen, palette, frames});
            queued_.notify_one();
            return;
        }
    }
    // No thread to be had: saved here, at the cost of a hitch, rather than lost.
    Save({screen, palette, frames});
}

void ScreenshotSaver::FinishScreenshots() {
    {
        const std::lock_guard lock(mutex_);
        finishing_ = true;
        queued_.notify_one();
    }
    if (saver_.joinable()) saver_.join();
}

// With mutex_ held: the saving thread, started if it is not yet running; false when it cannot be.
bool ScreenshotSaver::StartSaving() {
    if (saver_.joinable()) return true;
    try {
        saver_ = std::thread(&ScreenshotSaver::SaveQueued, this);
    } catch (const std::system_error&) {
        return false;
    }
    pthread_setname_np(saver_.native_handle(), SaverThreadName);
    return true;
}

// The saving thread: each shot in turn, until the run has finished and none is left.
void ScreenshotSaver::SaveQueued() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return finishing_ || !shots_.empty(); });
        if (shots_.empty()) return;
        const Shot shot = shots_.front();
        shots_.pop_front();
        lock.unlock();
        Save(shot);
        lock.lock();
    }
}

void ScreenshotSaver::Save(const Shot& shot) const {
    const SavedPicture saved =
        SaveNewPng(PicturesFolder(), PicturePrefix, {shot.Pixels, ScreenWidth, ScreenHeight}, shot.Palette);
    // One write for the whole line: other threads' messages never land inside it.
    const std::string line = saved.Error.empty() ? std::string(program_) + ": frame " + std::to_string(shot.Frames) +
                                                       " saved as " + Quoted(saved.Path) + "\n"
                                                 : std::string(program_) + ": cannot save the screen in " +
                                                       Quoted(saved.Path) + ": " + saved.Error + "\n";
    std::cerr << line;
}

}  // namespace vuv
