#pragma once
// Whether OpenGL here runs on a GPU. Mesa's software rasterisers (llvmpipe, softpipe, swrast)
// cost more than half a core for this picture under Xvfb; they are treated as no GPU.

#include <string_view>

namespace vuv {

// True when the renderer string names one of the software rasterisers.
bool IsSoftwareGlRenderer(std::string_view renderer);

// Asks a hidden OpenGL window which renderer it gets. Without a GPU device node there can be
// none but a software one, and GL (with its thread pool) is not even loaded. Call with SDL's
// video initialised.
bool HardwareGlAvailable();

}  // namespace vuv
