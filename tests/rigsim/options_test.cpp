/*
 * Tests how a command line becomes an Options object: values land in their fields, what is left
 * out keeps its default, and a bad argument ends the parse with a message that names it. The
 * lowest number allowed differs by option: a delay of 0 is taken, while a baud rate or tuning
 * interval of 0 is refused.
 */
#include "options.h"

#include <gtest/gtest.h>

#include <vector>

namespace rigsim {
namespace {

// Puts a program name in front, as argv[0] is not an option, so that the tests list just the
// arguments.
bool Parse(std::vector<const char*> args, Options& o, std::string& error) {
    args.insert(args.begin(), "rigsim");
    return ParseOptions(static_cast<int>(args.size()), args.data(), o, error);
}

TEST(Options, EveryOptionLandsInItsField) {
    Options o;
    std::string error;
    ASSERT_TRUE(Parse({"--path-file", "p", "--link", "l", "--log", "g", "--raw-log", "r",
                       "--reply-log", "y", "--delay", "0", "--baud", "115200", "--slow", "--tune", "--tune-ms", "50",
                       "--meter", "--busy", "--noise", "300", "--noise-after-ms", "700", "--seed", "9", "--exit-on-hangup",
                       "--hangup-after-ms", "1500", "--frequency-log", "f", "--control", "c"},
                      o, error))
        << error;
    EXPECT_EQ(o.pathFile, "p");
    EXPECT_EQ(o.link, "l");
    EXPECT_EQ(o.log, "g");
    EXPECT_EQ(o.rawLog, "r");
    EXPECT_EQ(o.replyLog, "y");
    EXPECT_EQ(o.frequencyLog, "f");
    EXPECT_EQ(o.control, "c");
    EXPECT_EQ(o.delayMs, 0);
    EXPECT_EQ(o.baud, 115200);
    EXPECT_TRUE(o.slow && o.tune && o.meter && o.busy && o.exitOnHangup);
    EXPECT_EQ(o.tuneMs, 50);
    EXPECT_EQ(o.noiseBytes, 300);
    EXPECT_EQ(o.noiseAfterMs, 700);
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(o.noiseSeed, 9u) << "the noise follows --seed unless given its own";
    EXPECT_EQ(o.hangupAfterMs, 1500);
}

TEST(Options, DefaultsAreAPlainQuickRadio) {
    Options o;
    std::string error;
    // The order matters: --seed comes last, and its 5 must not overwrite the 4 that the noise was
    // given before.
    ASSERT_TRUE(Parse({"--noise-seed", "4", "--seed", "5"}, o, error));
    EXPECT_EQ(o.delayMs, 20);
    EXPECT_EQ(o.baud, 4800);
    EXPECT_EQ(o.tuneMs, 200);
    EXPECT_FALSE(o.slow || o.tune || o.meter || o.busy);
    // -1 is what stays when no hangup is asked for.
    EXPECT_EQ(o.hangupAfterMs, -1);
    EXPECT_EQ(o.noiseSeed, 4u);
}

TEST(Options, BadArgumentsAreNamed) {
    struct Case {
        std::vector<const char*> args;
        const char* named;
    };
    for (const Case& c : std::vector<Case>{{{"--bogus"}, "--bogus"},
                                           {{"--delay"}, "--delay"},
                                           {{"--delay", "x"}, "--delay"},
                                           {{"--tune-ms", "0"}, "--tune-ms"},
                                           {{"--noise", "-1"}, "--noise"},
                                           {{"--baud", "0"}, "--baud"},
                                           {{"--link"}, "--link"}}) {
        // Both are new for each case, so that a message left by one case cannot satisfy the next.
        Options o;
        std::string error;
        EXPECT_FALSE(Parse(c.args, o, error)) << c.named;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace rigsim
