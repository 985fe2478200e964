#pragma once
// The software way of presenting: the Screen converted through the palette and scaled on the
// CPU straight into the window's pixels, a pixel target that is an image shared with a local
// X server, or else SDL's window surface (through a 320 x 200 staging surface when the
// window is not 32-bit). Only what changed is written and sent; on a local X server a frame's
// few changed pixels are not drawn here at all: the server fills their blocks.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "display/palette.hpp"
#include "display/screen.hpp"
#include "platform/sdl/changed_blocks.hpp"
#include "platform/sdl/presenter.hpp"
#include "platform/sdl/update_rects.hpp"
#include "platform/sdl/window_layout.hpp"
#include "platform/sdl/x11_shared_image.hpp"

namespace vuv {

class SoftwarePresenter final : public Presenter {
public:
    SoftwarePresenter() = default;
    ~SoftwarePresenter() override { Close(); }

    // False, with the cause, when nothing can be drawn into the window.
    bool Open(SDL_Window* window, std::string& error);
    void Close();

    bool WaitsForRefresh() const override { return false; }
    void SetPalette(const ColourTable& table) override;
    // The window rectangles the last Show sent: the whole window after a resize or expose.
    std::span<const Rect> LastUpdate() const { return updates_.Rects(); }
    // The window blocks the last Show had the server fill (with a shared image only).
    std::span<const FillBlock> LastFills() const { return fills_.All(); }
    // The window's pixels are an image shared with a local X server.
    bool SharesImageWithServer() const { return sharedImage_.IsOpen(); }
    void Invalidate() override { surfaceStale_ = true; }
    bool Show(const Screen& screen, std::string& error) override;

private:
    bool PrepareSurface(std::string& error);
    bool PrepareTarget(std::string& error);
    void FillBars();
    // What of the Screen is converted and scaled into the window's pixels.
    enum class Redraw {
        ChangedPixels,  // of the rows that changed, the pixels that did
        ChangedRows,    // the rows that changed, whole
        EveryRow,
    };
    void DrawChanges(const Screen& screen, bool redrawAll, Redraw partial);
    void DrawOnServer(const Screen& screen, bool redrawAll);
    void SendFills();
    struct Span {
        int From = 0;  // Screen columns [From, To)
        int To = 0;
    };
    // Converts and scales the Screen's rows as asked and collects the window rectangles that
    // changed in updates_.
    void ScaleRows(const Screen& screen, Redraw how);
    // The pixels of one Screen row that differ from shown: converted into the window rows from
    // top (at the box's left edge) on, copied into shown; returns the columns they span.
    Span ScaleChangedPixels(const std::uint8_t* source, std::uint8_t* shown, std::uint8_t* top, int rows);
    void ScalePixel(std::uint8_t index, int x, std::uint8_t* top, int rows) const;
    void ScaleWholeRow(const std::uint8_t* source, std::uint8_t* top, int rows) const;
    void MapPalette();
    std::uint32_t MapRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) const;

    SDL_Window* window_ = nullptr;
    X11SharedImage sharedImage_;
    bool trySharedImage_ = true;      // until a server refuses it
    SDL_Surface* surface_ = nullptr;  // the window's when there is no shared image; SDL owns it
    SDL_Surface* staging_ = nullptr;  // 320 x 200 when the window's format is not 32-bit
    std::uint8_t* pixels_ = nullptr;  // the window's pixels, of either kind
    int pitch_ = 0;
    Size target_{};
    bool surfaceStale_ = true;
    bool paletteChanged_ = true;
    ColourTable palette_{};
    std::array<std::uint32_t, PaletteEntries> pixelOf_{};  // index to the target's pixel
    Rect box_{};
    std::vector<std::uint16_t> sourceColumn_;           // per column of box_
    std::array<int, ScreenWidth + 1> firstColumnOf_{};  // the first column of box_ showing each Screen column
    std::array<int, ScreenHeight + 1> firstRowOf_{};    // the first row of box_ showing each Screen row
    Screen shown_{};                                    // what the window holds
    UpdateRects updates_;
    ChangedBlocks fills_;
};

}  // namespace vuv
