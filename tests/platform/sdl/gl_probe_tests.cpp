/*
 * Feeds OpenGL renderer strings to the software check and compares the verdicts.
 */
#include "platform/sdl/gl_probe.hpp"

#include <gtest/gtest.h>

namespace vuv {
namespace {

TEST(GlProbe, MesaSoftwareRasterisersAreRecognised) {
    // The AMD string also contains "LLVM", as the llvmpipe one does, yet must count as hardware,
    // so that word alone can't decide.
    const struct {
        const char* Renderer;
        bool Software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
    };
    for (const auto& [renderer, software] : cases) {
        EXPECT_EQ(IsSoftwareGlRenderer(renderer), software) << renderer;
    }
}

}  // namespace
}  // namespace vuv
