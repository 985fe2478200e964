#pragma once
// The accelerated way of presenting: an SDL renderer with vsync takes the 320 x 200 picture
// as a texture and scales it (nearest) into the letterbox; each present waits for the
// display's refresh.

#include <SDL.h>

#include <array>
#include <cstdint>

#include "platform/sdl/presenter.hpp"

namespace vuv {

class RendererPresenter final : public Presenter {
public:
    RendererPresenter() = default;
    ~RendererPresenter() override;

    // False when the window gets no accelerated renderer or texture (SDL's error says why).
    bool Open(SDL_Window* window);

    bool WaitsForRefresh() const override { return true; }
    void SetPalette(const ColourTable& table) override;
    // The output is measured at every Show.
    void Invalidate() override {}
    bool Show(const Screen& screen, std::string& error) override;

private:
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::array<std::uint32_t, PaletteEntries> pixelOf_{};  // index to the texture's ARGB pixel
};

}  // namespace vuv
