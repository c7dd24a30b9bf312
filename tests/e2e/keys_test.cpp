// Keys drive the simulated radio, and the panel shows what it reports back.
#include "harness.h"

namespace e2e {
namespace {

class Keys : public Session {
protected:
    bool waitRaw(const std::string& bytes) {
        return waitFor("rigsim to receive " + bytes,
                       [&] { return simRaw().find(bytes) != std::string::npos; });
    }
};

TEST_F(Keys, ModeFrequencyCopyAndToggleReachTheRadioAndThePanel) {
    startOnCom1();
    ASSERT_TRUE(waitRow(4, "VFO A  - 144.390.0"));

    keys({"F4", "2"});
    ASSERT_TRUE(waitRaw(kStartupBytes + "md2;IF;"));
    ASSERT_TRUE(waitRow(4, "USB"));

    key("a");
    ASSERT_TRUE(waitScreen("ENTER VFO:A FREQUENCY (use one decimal pt) :"));
    type("145.675");
    key("Enter");
    ASSERT_TRUE(waitRaw("md2;IF;FA00145675000;IF;"));
    ASSERT_TRUE(waitRow(4, "VFO A  - 145.675.0"));

    key("=");
    ASSERT_TRUE(waitRaw("FA00145675000;IF;FB00145675000;fn1;md2;IF;"));
    ASSERT_TRUE(waitRow(5, "VFO B  - 145.675.0"));
    EXPECT_NE(row(5).find("\u25BA"), std::string::npos);

    key("F2");
    ASSERT_TRUE(waitRaw("fn1;md2;IF;sp1;IF;"));
    ASSERT_TRUE(waitRow(3, "SPLIT"));
}

// Keys without a row go to the radio as the PC would send them: an accented letter as its
// code page 437 byte (never an Alt chord that opens the logbook), Alt-1 and Shift-Tab as a
// zero and their scan codes.
TEST_F(Keys, AccentedLettersAltDigitsAndShiftTabGoOutAsThePcSendsThem) {
    startOnCom1();
    std::string expected = kStartupBytes;
    struct Case {
        std::string typed;  // a letter typed, or else a key by tmux's name
        std::string named;
        std::string bytes;
    };
    const Case cases[] = {{"\u00e4", "", "\x84"},
                          {"\u00e9", "", "\x82"},
                          {"", "M-1", std::string("\0\x78", 2)},
                          {"", "BTab", std::string("\0\x0f", 2)}};
    for (const auto& [typed, named, bytes] : cases) {
        SCOPED_TRACE(typed + named);
        if (named.empty()) {
            type(typed);
        } else {
            key(named);
        }
        expected += bytes + "IF;";
        ASSERT_TRUE(waitRaw(expected));
    }
    EXPECT_EQ(simRaw(), expected);
    EXPECT_NE(row(15).find("F1:  FREQ SOURCE"), std::string::npos);  // no logbook, no prompt
}

// Under a TERM that does not match the terminal, tmux's Home and End are sequences the
// terminal description does not know: dropped whole, not Escape and a port answer.
TEST_F(Keys, HomeAndEndOfAnotherTerminalAreDroppedNotARestart) {
    start({}, "TERM=xterm");
    key("1");
    ASSERT_TRUE(waitFor("the start-up commands", [&] { return simRaw() == kStartupBytes; }));
    keys({"Home", "End", "z"});
    ASSERT_TRUE(waitRaw(kStartupBytes + "id;IF;"));
    EXPECT_EQ(simRaw(), kStartupBytes + "id;IF;");
    EXPECT_NE(row(10).find("KENWOOD TRIBANDER"), std::string::npos);
}

TEST_F(Keys, HelpPagesSwitchWithPageDownAndPageUp) {
    startOnCom1();
    key("PageDown");
    ASSERT_TRUE(waitRow(15, "Z KEY: MODEL IDENTIFICATION"));
    EXPECT_NE(row(21).find("  PAGE UP: FIRST MENU"), std::string::npos);
    EXPECT_EQ(row(25).find_first_not_of(' '), std::string::npos);
    key("PageUp");
    ASSERT_TRUE(waitRow(15, "F1:  FREQ SOURCE"));
    EXPECT_NE(row(20).find("\u2191 KEY: TUNING UP"), std::string::npos);
    EXPECT_NE(row(25).find("PAGE DN: NEXT MENU"), std::string::npos);
}

TEST_F(Keys, TheMeterBarIsDrawnForAnSMeterReply) {
    startOnCom1({"--meter"});
    ASSERT_TRUE(waitRow(4, "VFO A"));
    // The bar stands only during a short pause: read what rigpilot writes to its terminal.
    const std::string output = dir + "/terminal.out";
    run({TMUX_BIN, "-L", socket, "pipe-pane", "-o", "cat >> " + output});
    bool drawn = false;
    for (int i = 0; i < 8 && !drawn; ++i) {
        key("r");
        drawn = waitFor("an S-meter reply", [&] { return readFile(output).find('/') != std::string::npos; }, 3000);
    }
    EXPECT_TRUE(drawn);
    EXPECT_NE(simRaw().find("sm;"), std::string::npos);
    EXPECT_NE(row(2).find("SUB RX S-METER"), std::string::npos);
}

TEST_F(Keys, ModelIdentificationNamesTheRadio) {
    startOnCom1();
    ASSERT_TRUE(waitRow(4, "VFO A"));
    const std::string output = dir + "/terminal.out";
    run({TMUX_BIN, "-L", socket, "pipe-pane", "-o", "cat >> " + output});
    key("z");
    ASSERT_TRUE(waitRaw("id;IF;"));
    // The name is written over the label once the radio's answer has come.
    ASSERT_TRUE(waitFor("the model name written", [&] { return readFile(output).find("TS-790A") != std::string::npos; }));
    EXPECT_NE(row(10).find("KENWOOD TRIBANDER  TS-790A"), std::string::npos);
}

}  // namespace
}  // namespace e2e
