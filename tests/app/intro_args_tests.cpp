#include "app/intro_args.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vuv {
namespace {

IntroArgs Parse(std::vector<std::string> args) { return ParseIntroArgs(args); }

TEST(IntroArgs, NoArgumentsRunsTheIntroWithoutStats) {
    const IntroArgs parsed = Parse({});
    EXPECT_EQ(parsed.Request, IntroRequest::Run);
    EXPECT_FALSE(parsed.Stats);
    EXPECT_TRUE(parsed.Error.empty());
}

TEST(IntroArgs, OptionsAreRecognised) {
    EXPECT_TRUE(Parse({"--stats"}).Stats);
    EXPECT_EQ(Parse({"--help"}).Request, IntroRequest::Help);
    EXPECT_EQ(Parse({"-h"}).Request, IntroRequest::Help);
    EXPECT_EQ(Parse({"--version"}).Request, IntroRequest::Version);
    EXPECT_EQ(Parse({"--stats", "--help"}).Request, IntroRequest::Help);
}

TEST(IntroArgs, AnythingElseIsAnErrorNamingIt) {
    const struct {
        const char* Bad;
        const char* Shown;
    } cases[] = {
        {"--stat", "'--stat'"},
        {"stats", "'stats'"},
        {"-", "'-'"},
        {"--frames=3", "'--frames=3'"},
        {"--stats\n--help", "'--stats\\n--help'"},  // escaped: the message stays one line
    };
    for (const auto& c : cases) {
        const IntroArgs parsed = Parse({"--stats", c.Bad});
        EXPECT_EQ(parsed.Error, std::string("unknown argument ") + c.Shown + " (try --help)");
    }
}

}  // namespace
}  // namespace vuv
