/*
 * Checks how ParseIntroArgs turns command-line words into a request, the stats flag, noise bytes
 * or an error text. The tests go through Parse and look only at the IntroArgs it returns; no intro
 * is started. An empty Error means the words were accepted, and a filled one must name what was
 * wrong and stay on one line.
 */
#include "app/intro_args.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/hostile_text.hpp"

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
    // An earlier --stats does not keep --help from being the request.
    EXPECT_EQ(Parse({"--stats", "--help"}).Request, IntroRequest::Help);
}

// For tests only: the recorder's noise, parsed as the recorder parses it.
TEST(IntroArgs, NoiseIsTheRecordersValue) {
    EXPECT_EQ(Parse({"--noise", "5ac3e1"}).Noise, (std::vector<std::uint8_t>{0x5a, 0xc3, 0xe1}));
    EXPECT_TRUE(Parse({}).Noise.empty());
    // Three hex digits do not make whole bytes; the problem is shown behind the option's name.
    EXPECT_EQ(Parse({"--noise", "5ac"}).Error.rfind("--noise: ", 0), 0u);
}

TEST(IntroArgs, AnythingElseIsAnErrorNamingIt) {
    const struct {
        const char* Bad;
        const char* Shown;  // the message before " (try --help)"
    } cases[] = {
        {"--stat", "unknown option '--stat'"},
        {"stats", "unexpected argument 'stats'"},
        {"-", "unexpected argument '-'"},
        {"--frames=3", "unknown option '--frames'"},
        {"--stats=1", "--stats: takes no value"},
        {"--stats\n--help", "unknown option '--stats\\n--help'"},  // escaped: the message stays one line
    };
    for (const auto& c : cases) {
        // A valid option goes first, so the bad word must be found behind it too.
        const IntroArgs parsed = Parse({"--stats", c.Bad});
        EXPECT_EQ(parsed.Error, std::string(c.Shown) + " (try --help)");
    }
    // After "--" every word is an argument, and the intro takes none.
    EXPECT_EQ(Parse({"--", "--stats"}).Error, "unexpected argument '--stats' (try --help)");
}

TEST(IntroArgs, HostileArgumentTextsGiveOneSafeLine) {
    for (const std::string& text : test::HostileTexts) {
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{text}, {"--" + text}, {"--stats=" + text}, {"--", text}}) {
            // Error carries no line end of its own, so one is added to make the full line the
            // check takes.
            EXPECT_TRUE(test::IsOneSafeLine(Parse(args).Error + "\n")) << Parse(args).Error.size() << " bytes";
        }
    }
}

}  // namespace
}  // namespace vuv
