// Typing at the prompts of the real program while the radio keeps reporting, and the
// terminal's cursor: shown where typed text goes, hidden everywhere else, given back on.
#include <csignal>

#include "harness.h"

namespace e2e {
namespace {

// rigsim tuning on: an information reply about every 150 ms, each with a completion pass.
const std::vector<std::string> kTuning = {"--tune", "--tune-ms", "150"};
constexpr int kFastTypingMs = 45;

class Typing : public Session {
protected:
    // Waits until the radio has received one more command line than before, ending in IF;.
    std::vector<std::string> commandsAfter(size_t before) {
        std::vector<std::string> got;
        waitFor("the entry's commands", [&] {
            got = simLogFrom(before);
            return !got.empty() && got.back() == "IF;";
        });
        return got;
    }
    // Samples the cursor for about a second, as the passes of the tuning radio go by.
    std::vector<std::string> cursorSamples() {
        std::vector<std::string> seen;
        for (int i = 0; i < 25; ++i) {
            seen.push_back(cursor());
            run({"/bin/sleep", "0.04"});
        }
        return seen;
    }
};

TEST_F(Typing, EntriesTyped45MsApartReachATuningRadioExactly) {
    startOnCom1(kTuning);
    ASSERT_TRUE(waitRow(4, "VFO A"));
    const std::string vfoA = "ENTER VFO:A FREQUENCY", vfoB = "ENTER VFO:B FREQUENCY";
    const std::string memory = " ENTER FREQUENCY (use one decimal pt) :";
    struct Row {
        std::vector<std::string> open;  // tmux key names, then the prompt they bring up
        std::string prompt;
        std::string typed;  // 45 ms a key, "\r" for Enter
        std::string mode;   // the memory entry's mode key, once its question is up
        std::vector<std::string> commands;
    } rows[] = {
        {{"a"}, vfoA, "144.3\r", "", {"FA00144300000;", "IF;"}},
        {{"b"}, vfoB, "432.175\r", "", {"FB00432175000;", "IF;"}},
        {{"a"}, vfoA, "145.5\r", "", {"FA00145500000;", "IF;"}},
        {{"b"}, vfoB, "1296.5\r", "", {"FB01296500000;", "IF;"}},
        {{"a"}, vfoA, "430.1250", "", {"FA00430125000;", "IF;"}},
        {{"a"}, vfoA, "144.52\r", "", {"FA00144520000;", "IF;"}},
        {{"b"}, vfoB, "433.0125", "", {"FB00433012500;", "IF;"}},
        {{"a"}, vfoA, "146.94\r", "", {"FA00146940000;", "IF;"}},
        {{"a"}, vfoA, "1270.25\r", "", {"FA01270250000;", "IF;"}},
        {{"]"}, "CTCSS TONE SELECT", "19\r", "", {"CN19;\\r", "IF;"}},
        {{"F3"}, "MEMORY CHANNEL (Enter 2 Digits)", "12", "", {"mc 12;", "fn2;", "if;", "fn0;", "IF;"}},
        // Into channel 12 with tone 19, as the rows before left the radio. Last, since it
        // leaves the radio in memory mode (prompt_line_test.cpp types there).
        {{"p", "k"}, memory, "146.52\r", "1",
         {"MW0 120000000000040019 ;", "fn2;", "MW0 1200146520000400190;", "IF;"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        const size_t before = simLog().size();
        keys(r.open);
        ASSERT_TRUE(waitRow(13, r.prompt));
        type(r.typed, kFastTypingMs);
        if (!r.mode.empty()) {
            ASSERT_TRUE(waitRow(13, "MODE:  (1) FM"));
            key(r.mode);
        }
        EXPECT_EQ(commandsAfter(before), r.commands);
    }
}

TEST_F(Typing, TheCursorIsHiddenAtTheStatusDisplayAndShownWhereTypingGoes) {
    startOnCom1(kTuning);
    ASSERT_TRUE(waitRow(4, "VFO A"));
    for (const std::string& c : cursorSamples()) EXPECT_EQ(c.substr(0, 2), "0 ") << c;

    key("a");
    ASSERT_TRUE(waitFor("the cursor behind the frequency prompt", [&] { return cursor() == "1 46,12"; }));
    type("14");
    ASSERT_TRUE(waitFor("the cursor behind 14", [&] { return cursor() == "1 48,12"; }));
    // The panel goes on being repainted; the cursor stays behind the typing.
    for (const std::string& c : cursorSamples()) EXPECT_EQ(c, "1 48,12");
    type("4.5\r");
    ASSERT_TRUE(waitLog("FA00144500000;"));
    ASSERT_TRUE(waitFor("the cursor hidden again", [&] { return cursor()[0] == '0'; }));

    key("M-e");
    ASSERT_TRUE(waitFor("the cursor behind the callsign prompt", [&] { return cursor() == "1 18,12"; }));
    type("DL1ABC");
    ASSERT_TRUE(waitFor("the cursor behind the callsign", [&] { return cursor() == "1 24,12"; }));
    type("\r59\r\r");
    ASSERT_TRUE(waitFor("the cursor hidden after the entry", [&] { return cursor()[0] == '0'; }));

    key("M-s");
    ASSERT_TRUE(waitRow(2, "Type 'EXIT' to return to the Rigpilot"));
    ASSERT_TRUE(waitFor("the shell's cursor on", [&] { return cursor()[0] == '1'; }));
    type("exit\r");
    ASSERT_TRUE(waitRow(15, "F1:  FREQ SOURCE"));
    ASSERT_TRUE(waitFor("the cursor hidden after the shell", [&] { return cursor()[0] == '0'; }));

    key("q");
    ASSERT_TRUE(waitExit());
    EXPECT_EQ(cursor()[0], '1');
}

TEST_F(Typing, ASignalGivesTheTerminalBackWithItsCursorOn) {
    startOnCom1();
    ASSERT_TRUE(waitRow(4, "VFO A"));
    ASSERT_TRUE(waitFor("the cursor hidden", [&] { return cursor()[0] == '0'; }));
    const int pid = rigpilotPid();
    ASSERT_GT(pid, 0);
    kill(pid, SIGTERM);
    ASSERT_TRUE(waitExit());
    EXPECT_EQ(exitStatus(), 128 + SIGTERM);
    EXPECT_EQ(cursor()[0], '1');
}

}  // namespace
}  // namespace e2e
