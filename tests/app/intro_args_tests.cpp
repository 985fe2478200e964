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
    for (const char* bad : {"--stat", "stats", "-", "--frames=3"}) {
        const IntroArgs parsed = Parse({"--stats", bad});
        EXPECT_NE(parsed.Error.find(std::string("\"") + bad + "\""), std::string::npos) << parsed.Error;
    }
}

}  // namespace
}  // namespace vuv
