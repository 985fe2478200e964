/*
 * Checks how a saver's command line becomes a SaverArgs, by running tables of argument lists
 * through one helper. The first test covers accepted lines and compares the parsed fields; the
 * second covers refused lines and compares the whole error text. Each case parses afresh, so rows
 * can be added or reordered freely.
 */
#include "app/saver_args.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vuv {
namespace {

SaverArgs Parse(std::vector<std::string> args) { return ParseSaverArgs(args); }

TEST(SaverArgs, TheWindowIsTakenAsXScreenSaverGivesIt) {
    const struct {
        std::vector<std::string> Args;
        SaverTarget Target;
        // Zero stands for no window given, which is why the second test expects "0" to be refused
        // as an id. 0x600008 and 6291464 are the same number, so the hex and decimal rows must
        // agree.
        unsigned long Window;
        bool Sound;
    } cases[] = {
        {{}, SaverTarget::Environment, 0, false},
        {{"--root"}, SaverTarget::Root, 0, false},
        {{"-root"}, SaverTarget::Root, 0, false},
        {{"--window-id", "0x600008"}, SaverTarget::Window, 0x600008, false},
        {{"-window-id", "0x600008"}, SaverTarget::Window, 0x600008, false},
        {{"-window-id=6291464", "--sound"}, SaverTarget::Window, 6291464, true},
        {{"--window-id=0X1a", "--root"}, SaverTarget::Window, 0x1a, false},  // the given window wins
        {{"--root", "--sound", "--attract=20"}, SaverTarget::Root, 0, true},
    };
    for (const auto& c : cases) {
        const SaverArgs parsed = Parse(c.Args);
        // An empty list has no first element to use as the failure label.
        const std::string what = c.Args.empty() ? "(none)" : c.Args[0];
        EXPECT_EQ(parsed.Error, "") << what;
        EXPECT_EQ(parsed.Request, SaverRequest::Run) << what;
        EXPECT_EQ(parsed.Target, c.Target) << what;
        EXPECT_EQ(parsed.WindowId, c.Window) << what;
        EXPECT_EQ(parsed.Sound, c.Sound) << what;
    }
    // Attract mode is always on; only its wait is chosen.
    EXPECT_EQ(Parse({}).AttractSeconds, 8u);
    // Without a value the option leaves the wait at the default 8 seconds.
    EXPECT_EQ(Parse({"--attract"}).AttractSeconds, 8u);
    EXPECT_EQ(Parse({"--attract=20"}).AttractSeconds, 20u);
    EXPECT_EQ(Parse({"--help"}).Request, SaverRequest::Help);
    EXPECT_EQ(Parse({"--version"}).Request, SaverRequest::Version);
}

TEST(SaverArgs, AnythingElseIsAnErrorNamingIt) {
    const struct {
        std::vector<std::string> Args;
        // Compared in full, so rewording a message means editing its row. 0x10000000000000000 is
        // 2^64, one past the largest 64-bit value.
        const char* Error;
    } cases[] = {
        {{"--window-id", "0"}, "--window-id: not an X window id: '0'"},
        {{"--window-id", "0x"}, "--window-id: not an X window id: '0x'"},
        {{"--window-id", "-5"}, "--window-id: not an X window id: '-5'"},
        {{"--window-id", "12 "}, "--window-id: not an X window id: '12 '"},
        {{"--window-id", "0x10000000000000000"}, "--window-id: not an X window id: '0x10000000000000000'"},
        {{"-window-idx"}, "unknown option '-window-idx' (try --help)"},
        {{"--", "-root"}, "unexpected argument '-root' (try --help)"},  // not an option after --
        {{"--sound=1"}, "--sound: takes no value (try --help)"},
        {{"--window-id"}, "--window-id: missing value (try --help)"},
        {{"--attract=0"}, "--attract: '0' is not a whole number of seconds from 1 to 3600"},
    };
    // Args[0] is read unguarded, so every row needs at least one argument.
    for (const auto& c : cases) EXPECT_EQ(Parse(c.Args).Error, c.Error) << c.Args[0];
}

}  // namespace
}  // namespace vuv
