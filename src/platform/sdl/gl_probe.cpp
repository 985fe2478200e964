/*
 * Decides whether OpenGL is worth using, cheapest test first: device nodes, then the renderer name
 * from a throwaway context. A failure at either step counts as no hardware, so the caller gets a
 * plain false and no error.
 */
#include "platform/sdl/gl_probe.hpp"

#include <SDL.h>

#include <array>
#include <filesystem>
#include <string>
#include <system_error>

namespace vuv {
namespace {

constexpr unsigned GlRendererName = 0x1F01;  // GL_RENDERER
using GlGetString = const unsigned char* (*)(unsigned);

bool GpuDeviceNodePresent() {
    std::error_code ignored;
    for (const char* node : {"/dev/nvidiactl", "/dev/nvidia0"}) {
        if (std::filesystem::exists(node, ignored)) return true;
    }
    // If /dev/dri cannot be opened, the error code overload yields an end iterator, so the loop is
    // skipped instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ignored)) {
        if (entry.path().filename().string().starts_with("renderD")) return true;
    }
    return false;
}

std::string AskGlRenderer() {
    // SDL needs an OpenGL window to create a context; this one stays hidden and is destroyed
    // before the function returns.
    SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) return {};
    std::string renderer;
    if (SDL_GLContext context = SDL_GL_CreateContext(window); context != nullptr) {
        const auto getString = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name = getString != nullptr ? getString(GlRendererName) : nullptr;
        // Copied while the context still exists, because the string belongs to GL.
        if (name != nullptr) renderer = reinterpret_cast<const char*>(name);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
    return renderer;
}

}  // namespace

bool IsSoftwareGlRenderer(std::string_view renderer) {
    constexpr std::array<std::string_view, 4> SoftwareNames = {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"};
    for (const std::string_view name : SoftwareNames) {
        // A substring match, since Mesa adds details after the name, as in "llvmpipe (LLVM ...)".
        // Case matters.
        if (renderer.find(name) != std::string_view::npos) return true;
    }
    return false;
}

bool HardwareGlAvailable() {
    if (!GpuDeviceNodePresent()) return false;
    const std::string renderer = AskGlRenderer();
    return !renderer.empty() && !IsSoftwareGlRenderer(renderer);
}

}  // namespace vuv
