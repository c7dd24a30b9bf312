// Start-up, the port question, the port error screen, quitting and restarting.
#include "fixture.h"
#include "station/station.h"

namespace rp::test {
namespace {

// One element per write to the link, so a comparison with this list checks how the bytes are
// grouped and in what order, not only their sum: "A", "I", "1" and ";" must go out as four
// separate writes. Four tests below compare against it, so a change to the start-up traffic has to
// be made here too.
const std::vector<std::string> kStartupWrites = {"A", "I", "1", ";", "fn0;dc0;", "if;", "to;", "fn0;"};

TEST_F(ProgramTest, AnswerOneGreetsTheRadioOnCom1AndNothingMore) {
    con.type("1");
    // The typed keys run out while the program still waits for more, which ends the run with
    // "script"; leaving by Q gives "quit" instead.
    EXPECT_EQ(runProgram(), "script");
    EXPECT_EQ(link.writes, kStartupWrites);
    // ASSERT rather than EXPECT, because the elements are indexed next. The port is opened twice,
    // first with the shorter options and then again with cs and pe added.
    ASSERT_EQ(link.opens.size(), 2u);
    EXPECT_EQ(link.opens[0], "/dev/test-com1|com1:4800,n,8,2,ds");
    EXPECT_EQ(link.opens[1], "/dev/test-com1|com1:4800,n,8,2,ds,cs,pe");
    EXPECT_TRUE(link.isOpen());
    EXPECT_TRUE(prog->st.eventArmed);
    EXPECT_EQ(prog->st.trap, Trap::Port);
    EXPECT_EQ(prog->st.toggleFlag, 1);
}

TEST_F(ProgramTest, OtherKeysAtThePortQuestionAreIgnoredAndTwoSelectsCom2) {
    // Four keys that are no answer come before the "2"; had one of them been taken, the second
    // open would not name com2.
    con.type({"5", "a", keys::kEnter, keys::F(1), "2"});
    EXPECT_EQ(runProgram(), "script");
    ASSERT_EQ(link.opens.size(), 2u);
    EXPECT_EQ(link.opens[1], "/dev/test-com2|com2:4800,n,8,2,ds,cs,pe");
    EXPECT_EQ(link.writes, kStartupWrites);
}

// A run of text on one row whose cells all share the same colours and blink state; a row that
// changes colour needs several of these.
struct Placed {
    int row, col;
    std::string text;
    int fg, bg;
    bool blink;
};

TEST_F(ProgramTest, StartupScreenTextsColoursAndBlinking) {
    // Nothing is typed, so the run stops at the port question and leaves the start-up screen
    // standing for the checks.
    EXPECT_EQ(runProgram(), "script");
    const std::string q = " Which Comport is your IF-232C connected to ?  ";
    // Row 23 is split wherever the colour changes. q has 47 characters and "Comport (" has 9, so
    // the blinking "1" lands in column 3 + 47 + 9 = 59; the 13 characters of the next piece follow
    // it and put the blinking "2" in column 73.
    const Placed expected[] = {
        {6, 27, " RIGPILOT ", 11, 0, false},
        {8, 26, std::string(30, '\xc4'), 7, 0, true},
        {13, 3, " This program is intended for entertainment purposes only. The user of this ", 7, 0, false},
        {14, 3, " program assumes all risk for any consequential loss or damage.", 7, 0, false},
        {16, 3, " The TS-790A can often take over one second to issue a reply to a command", 11, 0, false},
        {17, 3, " so please be patient. This program can only be enjoyed to its fullest", 11, 0, false},
        {18, 3, " if you read and understand both the TS-790A Instruction Manual and", 11, 0, false},
        {19, 3, " External Control Instruction Manual.", 11, 0, false},
        {23, 3, q + "Comport (", 14, 0, false},
        {23, 3 + int(q.size()) + 9, "1", 15, 0, true},
        {23, 3 + int(q.size()) + 10, ")   Comport (", 14, 0, false},
        {23, 3 + int(q.size()) + 23, "2", 12, 0, true},
        {23, 3 + int(q.size()) + 24, ") ", 14, 0, false},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.text);
        EXPECT_EQ(con.text(e.row, e.col, int(e.text.size())), e.text);
        // text() compares characters alone, so colours and blinking are checked cell by cell,
        // spaces included.
        for (size_t i = 0; i < e.text.size(); ++i) {
            const Cell& c = con.at(e.row, e.col + int(i));
            EXPECT_EQ(c.fg, e.fg);
            EXPECT_EQ(c.bg, e.bg);
            EXPECT_EQ(c.blink, e.blink);
        }
    }
    EXPECT_EQ(con.text(1), std::string(80, ' '));
}

TEST_F(ProgramTest, NoPortShowsThePortErrorScreenAtOnce) {
    // Neither answer may touch the link: writes and opens are still empty after both passes.
    for (const char* answer : {"3", "4"}) {
        SCOPED_TRACE(answer);
        con.type(answer);
        EXPECT_EQ(runProgram(), "script");
        EXPECT_EQ(con.text(12, 3, 76), " An I/O ERROR was detected in trying to initialize the Comport you selected.");
        EXPECT_EQ(con.text(14, 11, 60), " Choose alternate Comport and/or check wiring from IF-232C. ");
        EXPECT_EQ(con.text(16, 23, 35), " Press C to continue or Q to quit. ");
        EXPECT_TRUE(link.writes.empty());
        EXPECT_TRUE(link.opens.empty());
    }
}

TEST_F(ProgramTest, PortErrorScreenIgnoresOtherKeysRestartsOnCAndQuitsOnQ) {
    // The "x" has to be passed over for the "c" to count. After "c" the keys run out at the port
    // question, so the new start-up screen can be inspected.
    con.type({"3", "x", "c"});
    EXPECT_EQ(runProgram(), "script");
    // "c" brought back the start-up screen.
    EXPECT_EQ(con.text(6, 27, 10), " RIGPILOT ");
    con.type({"4", "q"});
    EXPECT_EQ(runProgram(), "quit");
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(con.text(r), std::string(80, ' '));
    EXPECT_EQ(con.at(1, 1).bg, 0);
    EXPECT_EQ(con.fg(), 7);
}

TEST_F(ProgramTest, APortThatCannotBeOpenedShowsTheReason) {
    link.failOpen = true;
    con.type("1");
    EXPECT_EQ(runProgram(), "script");
    // These 15 characters also begin the message for answers 3 and 4; the system's reason in row
    // 19 is what marks a failed open.
    EXPECT_EQ(con.text(12, 3, 15), " An I/O ERROR w");
    EXPECT_NE(con.text(19).find("/dev/test-com1: No such file or directory"), std::string::npos);
}

TEST_F(ProgramTest, QuitFromTheMainLoopSendsNothingAndLeavesAClearedScreen) {
    for (const char* key : {"Q", "q"}) {
        SCOPED_TRACE(key);
        // Emptied for each key, so the comparison below sees the writes of one launch only, and
        // anything sent on quitting would show up as an extra element.
        link.writes.clear();
        con.type({"1", key});
        EXPECT_EQ(runProgram(), "quit");
        EXPECT_EQ(link.writes, kStartupWrites);
        EXPECT_FALSE(link.isOpen());
        EXPECT_EQ(con.row(), 1);
        EXPECT_EQ(con.col(), 1);
        EXPECT_EQ(con.fg(), 7);
        EXPECT_EQ(con.bg(), 0);
        for (int r = 1; r <= 25; ++r) EXPECT_EQ(con.text(r), std::string(80, ' '));
    }
}

TEST_F(ProgramTest, EscapeStartsOverWithEverythingBackToLaunch) {
    startOnCom1();
    // This and the next three statements move state away from its launch value; without them the
    // checks at the end would pass even if nothing were reset.
    feed(Info{}.text() + ";");
    prog->st.toggleFlag = 0;
    prog->st.entryList.push_back({});
    prog->st.channelTable[3].channel = "03";
    con.type({keys::kEscape, "1"});
    EXPECT_EQ(runProgram(), "script");
    EXPECT_EQ(link.writes, kStartupWrites);
    EXPECT_TRUE(prog->st.status.lastInfoReply.empty());
    EXPECT_TRUE(prog->st.entryList.empty());
    EXPECT_TRUE(prog->st.channelTable[3].channel.empty());
    EXPECT_EQ(prog->st.toggleFlag, 1);
    EXPECT_EQ(prog->st.trap, Trap::Port);
}

TEST_F(ProgramTest, AKeyWithoutARowGoesOutAsItselfFollowedByIF) {
    startOnCom1();
    con.type("g");
    EXPECT_EQ(resume(), "script");
    // The key and "IF;" must leave in a single write, so the count matters as much as the text.
    ASSERT_EQ(link.writes.size(), 1u);
    EXPECT_EQ(link.writes[0], "gIF;");
}

TEST_F(ProgramTest, TheLineHangingUpShowsThePortErrorScreen) {
    startOnCom1();
    link.hangUp = true;
    con.type("x");
    // Runs when the script gets past "x" and before "C" is read, the only moment at which the
    // error screen is up and can be examined.
    con.then([&] {
        EXPECT_EQ(con.text(12, 3, 15), " An I/O ERROR w");
        EXPECT_FALSE(link.isOpen());
    });
    con.type("C");
    EXPECT_EQ(resume(), "restart");
}

TEST_F(ProgramTest, ReceiveHandlerCutsAReadAtEverySemicolon) {
    startOnCom1();
    EXPECT_EQ(prog->st.trap, Trap::Port);
    // An information reply first: a completion pass without one asks the radio again.
    feedInfo(Info{});
    feed("ID007;BY1");
    // "ID007" was completed on its own; "BY1" is the reply in progress.
    EXPECT_EQ(prog->st.status.replyInProgress, "BY1");
    // The lone semicolon completes "BY1", which empties the reply in progress.
    feed(";");
    EXPECT_EQ(prog->st.status.replyInProgress, "");
    EXPECT_EQ(prog->st.trap, Trap::Program);
}

}  // namespace
}  // namespace rp::test
