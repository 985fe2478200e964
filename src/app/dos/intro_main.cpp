// VUVADEVA.EXE: the intro on the PC it was made for.

#include <new>

#include "driver/intro.hpp"
#include "platform/dos/dos_platform.hpp"

namespace {

// Constructed at start: as a static object with its initial values the state would be stored
// in the file (.data) instead of costing nothing (.bss).
alignas(vuv::Intro) std::uint8_t g_introStorage[sizeof(vuv::Intro)];

}  // namespace

extern "C" int vuv_main() {
    vuv::dos::GuardDosBreaks();
    vuv::Intro* intro = new (g_introStorage) vuv::Intro;
    vuv::dos::DosPlatform platform(vuv::dos::DosOptions{});
    return vuv::RunIntro(*intro, platform);
}
