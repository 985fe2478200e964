#pragma once
// F12 and PrintScreen in the intro's window: the picture as --png writes it, in the user's
// pictures folder under the first free vuvadeva-N.png; one line on stderr says where or why
// not, and the intro runs on. The frame loop only copies the Screen and its palette; a thread
// of the saver's own, started at the first shot, finds the folder, writes the file and prints
// the line, so that a shot costs the animation no tick.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "display/palette.hpp"
#include "display/screen.hpp"
#include "platform/sdl/screenshot_taker.hpp"

namespace vuv {

class ScreenshotSaver final : public ScreenshotTaker {
public:
    // program: the name the lines on stderr begin with.
    explicit ScreenshotSaver(const char* program);
    ScreenshotSaver(const ScreenshotSaver&) = delete;
    ScreenshotSaver& operator=(const ScreenshotSaver&) = delete;
    ~ScreenshotSaver();  // finishes the screenshots, as FinishScreenshots

    void TakeScreenshot(const Screen& screen, const ColourTable& palette, std::uint64_t frames) override;
    void FinishScreenshots() override;

private:
    struct Shot {
        Screen Pixels;
        ColourTable Palette;
        std::uint64_t Frames;
    };

    bool StartSaving();
    void SaveQueued();
    void Save(const Shot& shot) const;

    const char* program_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<Shot> shots_;  // taken and not yet saved, oldest first
    bool finishing_ = false;
    std::thread saver_;
};

}  // namespace vuv
