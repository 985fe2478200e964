#pragma once
// The window's picture in memory shared with a local X server. SDL's window surface on X11 is
// such an image too, but SDL waits for the server's answer after every update, which wakes
// the intro a second time each frame. This one sends the update and goes on: the server's
// note that it has read the image arrives with the next frame's events, and only an image
// the server has not yet read is waited for before its pixels change.
//
// A frame's few changed pixels need not pass through the image at all: the server fills
// their blocks of window pixels itself, from eight bytes each.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>

#include "platform/sdl/window_layout.hpp"

// Xlib's types, under the names Xlib gives them; its header's macros stay out of the intro's code.
struct _XDisplay;  // NOLINT(bugprone-reserved-identifier)
struct _XGC;       // NOLINT(bugprone-reserved-identifier)
struct _XImage;    // NOLINT(bugprone-reserved-identifier)

namespace vuv {

class X11SharedImage {
public:
    X11SharedImage();
    X11SharedImage(const X11SharedImage&) = delete;
    X11SharedImage& operator=(const X11SharedImage&) = delete;
    ~X11SharedImage();

    // An image of the window's size. False when the window is not on a local X server that
    // shares memory, or its pixels are not 32-bit true colour in this machine's byte order:
    // the caller then draws through SDL.
    bool Open(SDL_Window* window);
    void Close();
    bool IsOpen() const { return image_ != nullptr; }

    Size Extent() const { return size_; }
    std::uint8_t* Pixels() const;
    int Pitch() const;
    // The pixel value of a colour in the window's visual.
    std::uint32_t MapRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) const;

    // Before the pixels change: waits for the server only if it has not yet read the last update.
    void AwaitRead();
    // Sends the rectangles of the image to the window and returns at once.
    void Send(std::span<const Rect> rects);
    // Has the server fill the window's blocks with the pixel value (see MapRgb), leaving the
    // image as it is; Flush sends what was asked.
    void Fill(std::uint32_t pixel, std::span<const FillBlock> blocks);
    void Flush();

private:
    struct ShiftOf {
        int Red = 0;
        int Green = 0;
        int Blue = 0;
    };

    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    _XGC* gc_ = nullptr;
    _XImage* image_ = nullptr;
    struct Segment;                     // the shared memory, attached here and by the server
    std::unique_ptr<Segment> segment_;  // Xlib's image keeps a pointer to it
    Size size_{};
    ShiftOf shift_{};
    unsigned long lastUpdate_ = 0;  // the request number of the last update's last put
    bool updateUnread_ = false;
};

}  // namespace vuv
