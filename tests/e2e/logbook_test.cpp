// The logbook, the date and time and the command shell in a real terminal.
#include "harness.h"

namespace e2e {
namespace {

// Drives the logbook, clock and shell keys through tmux and checks both what reaches the disk and
// what the screen shows. An entry made with Alt-E goes to logbook.lgb once Alt-A is pressed, so
// tests poll that file before reading it. Leaving a listing or the shell must bring back the radio
// display, which the row checks after it confirm.
class Logbook : public Session {};

TEST_F(Logbook, EntryAppendAndBothListings) {
    startOnCom1();
    ASSERT_TRUE(waitRow(4, "VFO A  - 144.390.0"));
    enterContact("W1AW", "59", "first,contact");
    key("M-a");
    const std::string path = dir + "/logbook.lgb";
    ASSERT_TRUE(waitFor("the logbook line", [&] { return !readFile(path).empty(); }));
    const std::string line = readFile(path);
    // Date and time vary, so a template of equal length stands in for them. The comma typed in the
    // note must come back as a space, since commas separate the fields.
    ASSERT_EQ(line.size(), std::string("W1AW,144.390.0,FM,mm-dd-yyyy,hh:mm:ss,59,first contact\r\n").size());
    EXPECT_EQ(line.substr(0, 18), "W1AW,144.390.0,FM,");
    EXPECT_EQ(line.substr(line.size() - 19), ",59,first contact\r\n");
    // The fixed start is 18 bytes, so the date begins at index 18 and its first dash is at 20; the
    // time begins at 29, its first colon at 31.
    EXPECT_EQ(line[20], '-');
    EXPECT_EQ(line[31], ':');

    key("M-d");
    ASSERT_TRUE(waitScreen(" LOGBOOK 200 Entries Max."));
    ASSERT_TRUE(waitScreen("W1AW"));
    ASSERT_TRUE(waitScreen("PRESS ANY KEY TO RETURN TO RADIO DISPLAY"));
    EXPECT_NE(screen()[0].find("LOGBOOK"), std::string::npos);
    key("x");
    ASSERT_TRUE(waitRow(15, "F1:  FREQ SOURCE"));
    ASSERT_TRUE(waitRow(10, "KENWOOD TRIBANDER  TS-790A"));

    key("M-v");
    ASSERT_TRUE(waitScreen("SESSION LOG"));
    ASSERT_TRUE(waitScreen("first contact"));
    ASSERT_TRUE(waitScreen("PRESS ANY KEY TO RETURN TO RADIO DISPLAY"));
    key("x");
    ASSERT_TRUE(waitRow(15, "F1:  FREQ SOURCE"));
    ASSERT_TRUE(waitRow(4, "VFO A  - 144.390.0"));
}

// A note with letters beyond ASCII is stored as the PC's code page 437 bytes and shown
// back as typed.
TEST_F(Logbook, ANoteTypedWithAccentsIsStoredInTheCodePageAndListedAsTyped) {
    startOnCom1();
    ASSERT_TRUE(waitRow(4, "VFO A  - 144.390.0"));
    enterContact("HB9XY", "59", "Z\u00fcrich \u00e9t\u00e9 \u00a3");
    key("M-a");
    const std::string path = dir + "/logbook.lgb";
    ASSERT_TRUE(waitFor("the logbook line", [&] { return !readFile(path).empty(); }));
    const std::string line = readFile(path);
    // One byte per accented letter makes this tail 18 bytes; in UTF-8 it would be 22.
    EXPECT_EQ(line.substr(line.size() - 18), ",59,Z\x81rich \x82t\x82 \x9c\r\n");
    key("M-d");
    ASSERT_TRUE(waitScreen("NOTES: Z\u00fcrich \u00e9t\u00e9 \u00a3"));
}

TEST_F(Logbook, DisplayingAMissingLogbookShowsFileNotFound) {
    startOnCom1();
    key("M-d");
    ASSERT_TRUE(waitMessage(" FILE NOT FOUND ERROR - PRESS ESC KEY TO RESUME "));
    // A key other than Escape must leave the message standing.
    key("x");
    EXPECT_NE(row(13).find("FILE NOT FOUND"), std::string::npos);
    key("Escape");
    ASSERT_TRUE(waitFor("the prompt line to clear", [&] { return row(13).find("FILE NOT FOUND") == std::string::npos; }));
    EXPECT_NE(row(10).find("KENWOOD"), std::string::npos);
}

TEST_F(Logbook, DateAndTimeStandOverTheLabelThenTheLabelComesBack) {
    startOnCom1();
    key("M-t");
    ASSERT_TRUE(waitFor("the date and time", [&] {
        const std::string r = row(10);
        // The size test comes first so that a short row is never indexed out of range. A date
        // starting at index 31 has dashes at 33 and 36; a time starting at 42 has colons at 44 and
        // 47.
        return r.size() >= 55 && r[33] == '-' && r[36] == '-' && r[44] == ':' && r[47] == ':';
    }));
    ASSERT_TRUE(waitRow(10, "  KENWOOD TRIBANDER  TS-790A  "));
}

TEST_F(Logbook, TheShellComesBackToTheStatusDisplayAndAsksTheRadio) {
    startOnCom1();
    ASSERT_TRUE(waitRow(4, "VFO A"));
    key("M-s");
    ASSERT_TRUE(waitRow(2, "Type 'EXIT' to return to the Rigpilot"));
    type("echo shell-is-here");
    key("Enter");
    ASSERT_TRUE(waitScreen("shell-is-here"));
    // Counted while the shell is up, so the comparison below sees just what follows: a lone IF;,
    // without the start-up commands again.
    const size_t before = simRaw().size();
    type("exit");
    key("Enter");
    ASSERT_TRUE(waitRow(15, "F1:  FREQ SOURCE"));
    ASSERT_TRUE(waitRow(4, "VFO A  - 144.390.0"));
    ASSERT_TRUE(waitFor("IF; after the shell", [&] { return simRaw().substr(before) == "IF;"; }));
}

}  // namespace
}  // namespace e2e
