#pragma once
// Draws the Screen into the window, converted through the palette and scaled sharp at 4:3.
//
// Two ways, chosen by VideoSession. Where a GPU renders OpenGL, an accelerated SDL renderer
// scales the picture as a texture (RendererPresenter). Under a software rasteriser (Xvfb, a
// machine without a GPU) that costs over half a core and a thread pool, so the picture is
// instead converted and scaled on the CPU straight into the window's pixels
// (SoftwarePresenter).

#include <string>

#include "display/palette.hpp"
#include "display/screen.hpp"

namespace vuv {

class Presenter {
public:
    Presenter() = default;
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;
    virtual ~Presenter() = default;

    // True when a present waits for the display's refresh (vsync).
    virtual bool WaitsForRefresh() const = 0;
    virtual void SetPalette(const ColourTable& table) = 0;
    // The window's size changed, or part of it must be drawn again.
    virtual void Invalidate() = 0;
    // False, with the cause, when the picture cannot be shown.
    virtual bool Show(const Screen& screen, std::string& error) = 0;
};

}  // namespace vuv
