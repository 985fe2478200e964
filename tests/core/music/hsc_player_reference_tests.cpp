// The own player against AdPlug's on the fixture modules: the same writes in the same order,
// tick for tick, and the same verdict on the modules both refuse.

#include <gtest/gtest.h>

#include <string>

#include "platform/music/module_tracer.hpp"
#include "support/hsc_fixture.hpp"

namespace vuv::test {
namespace {

// Long enough for every fixture to reach its end and go round again.
constexpr std::uint32_t Ticks = 3000;

std::string Trace(TracePlayer player, std::string_view name) {
    ModuleTracer tracer(player);
    const std::string refusal = tracer.Load(HscFixture(name));
    if (!refusal.empty()) return "refused: " + refusal;
    for (std::uint32_t tick = 1; tick <= Ticks; ++tick) {
        if (!tracer.Tick()) return tracer.Trace().Text() + "stopped";
    }
    return tracer.Trace().Text();
}

class SameAsAdPlug : public testing::TestWithParam<const char*> {};

TEST_P(SameAsAdPlug, WriteForWrite) {
    const std::string own = Trace(TracePlayer::Own, GetParam());
    EXPECT_NE(own.find("\n1 "), std::string::npos) << "tick 1 writes something";
    EXPECT_EQ(own, Trace(TracePlayer::AdPlug, GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SameAsAdPlug,
                         testing::Values("levels", "slides", "rhythm", "quiet-effects", "speeds", "jumps",
                                         "past-patterns", "early-end", "break-last-row", "note-off",
                                         "instrument-change", "nine-channels", "fifty-patterns", "smallest", "largest",
                                         "partial-pattern"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             for (char& c : name) c = c == '-' ? '_' : c;
                             return name;
                         });

TEST(SameAsAdPlug, BothRefuseTheModulesOutsideTheSizeLimits) {
    for (const char* name : {"too-short", "too-long"}) {
        SCOPED_TRACE(name);
        ModuleTracer own(TracePlayer::Own);
        ModuleTracer adplug(TracePlayer::AdPlug);
        EXPECT_NE(own.Load(HscFixture(name)), "");
        EXPECT_EQ(own.Load(HscFixture(name)), adplug.Load(HscFixture(name)));
        EXPECT_EQ(own.Trace().Text(), "");
    }
}

}  // namespace
}  // namespace vuv::test
