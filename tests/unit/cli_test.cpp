/*
 * Runs lists of words through dispatch() and checks what comes back: an exit status when a command
 * ran, help was printed or the words were wrong, and no status when the program itself is to start
 * with the ProgramOptions filled in. The frame's own rules are tried on a small table whose
 * handler notes what it was given in a global, which a test reads right after the call. The tests
 * of serve and of the width of the help use the real table. Output and messages go to captured
 * streams and are compared as text.
 */
#include "app/cli.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <gtest/gtest.h>

#include "capture.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

using namespace rp::cli;


// Overwritten by each run of the handler and left as it was when dispatch stops before calling it,
// so it tells something only after a call that reached the handler.
Parsed gLastRun;
int record(const Parsed& p, std::FILE* out, std::FILE*) {
    gLastRun = p;
    // The text on out shows that the handler was reached, and --fail gives a second status, to see
    // that dispatch hands on the handler's result.
    std::fputs("ran\n", out);
    return p.has("fail") ? kExitFailure : kExitOk;
}

// The usage text is shown as written here and not built from the options: --fail is accepted
// although the usage leaves it out. A null argument name makes an option a plain switch. The two
// numbers before the handler are the fewest and the most operands: none or one for export-thing,
// exactly two for import-thing.
const std::vector<Command> kTable = {
    {"export-thing", "[--loud] [--as NAME] [FILE]", "writes a thing",
     {{"loud", 0, nullptr, false, "say more"}, {"as", 0, "NAME", false, "the name"}, {"fail", 0, nullptr, false, "fail"}},
     0, 1, record},
    {"import-thing", "CSV NAME", "reads a thing", {}, 2, 2, record},
};

struct Outcome {
    // Empty when no command ended the run and the program is to start.
    std::optional<int> status;
    std::string out, err;
    ProgramOptions start;
};

Outcome dispatchWords(const std::vector<std::string>& words, const std::vector<Command>& table = kTable) {
    Capture out, err;
    Outcome o;
    o.status = dispatch(words, table, o.start, out.file(), err.file());
    o.out = out.text();
    o.err = err.text();
    return o;
}

TEST(CommandLineFrame, SubcommandsGetTheirOptionsAndOperandsInAnyOrder) {
    gLastRun = {};
    auto o = dispatchWords({"export-thing", "log.lgb", "--as=x", "--loud"});
    EXPECT_EQ(o.status, kExitOk);
    EXPECT_EQ(o.out, "ran\n");
    EXPECT_EQ(gLastRun.operands, std::vector<std::string>{"log.lgb"});
    EXPECT_EQ(gLastRun.value("as"), "x");
    EXPECT_TRUE(gLastRun.has("loud"));

    // After "--" a word is an operand even with dashes in front.
    o = dispatchWords({"export-thing", "--as", "y", "--", "--not-an-option"});
    EXPECT_EQ(o.status, kExitOk);
    EXPECT_EQ(gLastRun.value("as"), "y");
    EXPECT_EQ(gLastRun.operands, std::vector<std::string>{"--not-an-option"});

    EXPECT_EQ(dispatchWords({"export-thing", "--fail"}).status, kExitFailure);
}

TEST(CommandLineFrame, SubcommandMistakesAreUsageErrors) {
    const struct {
        std::vector<std::string> words;
        std::string err;
    } cases[] = {
        {{"import-thing", "a.csv"}, "rigpilot import-thing: too few arguments\nUsage: rigpilot import-thing CSV NAME\n"},
        {{"import-thing", "a", "b", "c"}, "rigpilot import-thing: too many arguments\nUsage: rigpilot import-thing CSV NAME\n"},
        {{"export-thing", "--as"}, "rigpilot export-thing: option '--as' needs an argument\n"
                                   "Usage: rigpilot export-thing [--loud] [--as NAME] [FILE]\n"},
        {{"export-thing", "--quiet"}, "rigpilot export-thing: unknown option '--quiet'\n"
                                      "Usage: rigpilot export-thing [--loud] [--as NAME] [FILE]\n"},
    };
    for (const auto& c : cases) {
        auto o = dispatchWords(c.words);
        EXPECT_EQ(o.status, kExitUsage) << c.err;
        EXPECT_EQ(o.err, c.err);
        // The handler would have written "ran", so an empty output also shows that it was not
        // called.
        EXPECT_EQ(o.out, "");
    }
}

TEST(CommandLineFrame, HelpListsEveryOptionAndCommand) {
    auto o = dispatchWords({"--help"});
    EXPECT_EQ(o.status, kExitOk);
    // Goes through the program's own list of options, so a new one is checked without a change
    // here.
    for (const Option& opt : programOptions()) EXPECT_NE(o.out.find(std::string("--") + opt.longName), std::string::npos);
    EXPECT_NE(o.out.find("export-thing [--loud] [--as NAME] [FILE]"), std::string::npos);
    EXPECT_NE(o.out.find("import-thing CSV NAME"), std::string::npos);
    // The real table's help fits a terminal of 80 columns.
    std::stringstream lines(helpText(commands()));
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;

    // Help is answered before the operands are counted: import-thing wants two and gets none here,
    // yet the status is kExitOk.
    o = dispatchWords({"import-thing", "--help"});
    EXPECT_EQ(o.status, kExitOk);
    // A search back from position 0 can match only at the start, so this tests for a prefix and
    // lets more text follow.
    EXPECT_EQ(o.out.rfind("Usage: rigpilot import-thing CSV NAME\n\nreads a thing\n", 0), 0u) << o.out;
}

TEST(CommandLineFrame, PortPathsGoToTheFullScreenProgram) {
    auto o = dispatchWords({"--com1", "/dev/ttyUSB0", "--com2=/dev/ttyUSB1"});
    EXPECT_FALSE(o.status.has_value());
    EXPECT_EQ(o.start.com1, std::optional<std::string>("/dev/ttyUSB0"));
    EXPECT_EQ(o.start.com2, std::optional<std::string>("/dev/ttyUSB1"));
    o = dispatchWords({});
    EXPECT_FALSE(o.status.has_value());
    EXPECT_FALSE(o.start.com1.has_value());
}

// The rules of sharing reach the full-screen program: the time-out, who may connect, who may
// only read (all clients without a list, those on it with one).
TEST(CommandLineFrame, SharingOptionsGoToTheFullScreenProgram) {
    sockaddr_in lan{};
    lan.sin_family = AF_INET;
    ::inet_pton(AF_INET, "192.168.1.30", &lan.sin_addr);
    const auto* peer = reinterpret_cast<const sockaddr*>(&lan);

    auto o = dispatchWords({"--tx-timeout=600", "--rigctld-allow=192.168.1.0/24", "--rigctld-read-only"});
    ASSERT_FALSE(o.status.has_value()) << o.err;
    EXPECT_EQ(o.start.txTimeout, std::optional<int>(600));
    EXPECT_TRUE(o.start.rigctldRules.admits(peer));
    EXPECT_TRUE(o.start.rigctldRules.readsOnly(peer));

    o = dispatchWords({"--rigctld-allow", "10.0.0.0/8", "--rigctld-read-only=192.168.1.31"});
    ASSERT_FALSE(o.status.has_value()) << o.err;
    EXPECT_FALSE(o.start.txTimeout.has_value());
    EXPECT_FALSE(o.start.rigctldRules.admits(peer));
    EXPECT_FALSE(o.start.rigctldRules.readsOnly(peer));

    o = dispatchWords({});
    EXPECT_TRUE(o.start.rigctldRules.admits(peer));
    EXPECT_FALSE(o.start.rigctldRules.readsOnly(peer));
    EXPECT_FALSE(o.start.rigctldVfoMode);

    o = dispatchWords({"--rigctld-vfo-mode"});
    ASSERT_FALSE(o.status.has_value()) << o.err;
    EXPECT_TRUE(o.start.rigctldVfoMode);

    // A time-out of 0 is kept apart from no option at all, which leaves the value empty.
    o = dispatchWords({"--tx-timeout", "0"});
    EXPECT_EQ(o.start.txTimeout, std::optional<int>(0));
}

// serve is the program itself without the screen: its options reach the start as the full
// screen's do, with the device as COM1; --reconnect is the full screen's alone.
TEST(CommandLineFrame, ServeStartsTheProgramHeadlessWithTheSharingOptions) {
    sockaddr_in lan{};
    lan.sin_family = AF_INET;
    ::inet_pton(AF_INET, "192.168.1.30", &lan.sin_addr);
    const auto* peer = reinterpret_cast<const sockaddr*>(&lan);

    auto o = dispatchWords({"serve", "--device", "/dev/ttyUSB0", "-v", "--tx-timeout=5", "--rigctld=4540",
                            "--rigctld-allow=192.168.1.0/24", "--rigctld-read-only", "--rigctld-vfo-mode"},
                           commands());
    // serve is looked up like a subcommand but yields no status, and that lets the program start.
    ASSERT_FALSE(o.status.has_value()) << o.err;
    EXPECT_TRUE(o.start.headless);
    EXPECT_TRUE(o.start.rigctldVfoMode);
    EXPECT_TRUE(o.start.verbose);
    EXPECT_EQ(o.start.com1, std::optional<std::string>("/dev/ttyUSB0"));
    EXPECT_EQ(o.start.rigctld, std::optional<std::string>("4540"));
    EXPECT_EQ(o.start.txTimeout, std::optional<int>(5));
    EXPECT_TRUE(o.start.rigctldRules.admits(peer));
    EXPECT_TRUE(o.start.rigctldRules.readsOnly(peer));

    o = dispatchWords({"serve"}, commands());
    ASSERT_FALSE(o.status.has_value()) << o.err;
    EXPECT_TRUE(o.start.headless);
    EXPECT_FALSE(o.start.verbose);
    EXPECT_FALSE(o.start.com1.has_value());
    EXPECT_FALSE(o.start.rigctld.has_value());

    struct Mistake {
        std::vector<std::string> words;
        const char* says;
    };
    // serve goes by its own options, so --com1 is unknown to it although the full screen takes it;
    // the port is given with --device instead.
    const Mistake mistakes[] = {
        {{"serve", "--reconnect"}, "rigpilot serve: unknown option '--reconnect'"},
        {{"serve", "--com1=/dev/ttyS0"}, "rigpilot serve: unknown option '--com1'"},
        {{"serve", "--tx-timeout=soon"}, "rigpilot serve: --tx-timeout: 'soon' is not a number of seconds"},
        {{"serve", "/dev/ttyUSB0"}, "rigpilot serve: too many arguments"},
    };
    for (const Mistake& m : mistakes) {
        o = dispatchWords(m.words, commands());
        EXPECT_EQ(o.status, std::optional<int>(kExitUsage)) << m.words.back();
        EXPECT_EQ(o.err.rfind(m.says, 0), 0u) << o.err;
        EXPECT_NE(o.err.find("Usage: rigpilot serve [OPTIONS]"), std::string::npos) << o.err;
    }

    o = dispatchWords({"--reconnect"});
    ASSERT_FALSE(o.status.has_value()) << o.err;
    EXPECT_TRUE(o.start.reconnect);
    EXPECT_FALSE(o.start.headless);
}

}  // namespace
