// Joining the radio's text into replies, filing them by code, and the recovery from a
// completion pass that finds no usable information reply.
#include "display/display.h"
#include "display_cells.h"
#include "station/station.h"

namespace rp::test {
namespace {

TEST_F(DisplayTest, OneCharacterAtATimeRefilesTheReplyAndTheLoneTerminatorCompletesIt) {
    watchPauses();
    const std::string info = Info{}.text();
    for (size_t i = 0; i < info.size(); ++i) {
        feed(info.substr(i, 1));
        EXPECT_EQ(prog->st.status.replyInProgress, info.substr(0, i + 1));
        EXPECT_EQ(prog->st.status.lastInfoReply, i == 0 ? "" : info.substr(0, i + 1));
    }
    EXPECT_EQ(prog->st.trap, Trap::Program);
    EXPECT_TRUE(pauses.empty());
    feed(";");
    EXPECT_EQ(pauses, std::vector<int>{700});
    EXPECT_EQ(prog->st.status.replyInProgress, "");
    EXPECT_EQ(prog->st.status.lastInfoReply, info);
    EXPECT_EQ(con.text(4, 48, 9), "144.390.0");
}

TEST_F(DisplayTest, RepliesAreFiledByTheirUpperCaseCode) {
    feedInfo(Info{});
    const std::string info = Info{}.text();
    struct Case {
        std::string text;
        std::string RadioStatus::*field;  // where it is filed, or none
    };
    const Case cases[] = {
        {"BY1", &RadioStatus::lastBusyReply}, {"SM0005", &RadioStatus::lastMeterReply},
        {"CN08", &RadioStatus::lastToneReply}, {"ID007", nullptr},
        {"DC0", nullptr},                      {"by1", nullptr},
        {"sm0005", nullptr},                   {"if" + info.substr(2), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RadioStatus before = prog->st.status;
        feed(c.text);
        RadioStatus& s = prog->st.status;
        EXPECT_EQ(s.replyInProgress, c.text);
        for (auto field : {&RadioStatus::lastInfoReply, &RadioStatus::lastBusyReply,
                           &RadioStatus::lastMeterReply, &RadioStatus::lastToneReply}) {
            EXPECT_EQ(s.*field, field == c.field ? c.text : before.*field);
        }
        feed(";");  // every reply, filed or not, ends in a completion pass
        EXPECT_EQ(s.replyInProgress, "");
    }
    EXPECT_EQ(prog->st.status.lastInfoReply, info);
}

TEST_F(DisplayTest, ALoneBlankIsKeptAsAStarAndABlankInsideAPieceAsItIs) {
    feed("IF");
    feed(" ");
    feed("1 2");
    feed(" ");
    EXPECT_EQ(prog->st.status.replyInProgress, "IF*1 2*");
    EXPECT_EQ(prog->st.status.lastInfoReply, "IF*1 2*");
}

TEST_F(DisplayTest, ATerminatorInsideAReadEndsTheReplyBeforeIt) {
    Info simplex;
    Info plus;
    plus.offset = "1";
    feedInfo(simplex);
    const std::string info = plus.text();
    feed(info.substr(0, info.size() - 1));
    feed(info.substr(info.size() - 1) + ";S");  // "1;S": completes the reply that ends in "1"
    EXPECT_EQ(prog->st.status.lastInfoReply, info);
    EXPECT_EQ(prog->st.status.replyInProgress, "S");
    EXPECT_EQ(con.text(5, 19, 9), "+ offset ");
}

TEST_F(DisplayTest, AnInformationAndABusyReplyInOneReadAreBothDecoded) {
    std::vector<std::string> busyDuringPauses;
    watchPauses([&](int) { busyDuringPauses.push_back(con.text(8, 27, 4)); });
    Info vfoB;
    vfoB.function = "1";
    vfoB.frequency = "00145500000";
    feed(vfoB.text() + ";BY1;");
    // One pass for the read: it flashes the busy mark and shows the information reply.
    EXPECT_EQ(busyDuringPauses, (std::vector<std::string>{"BUSY"}));
    EXPECT_EQ(con.text(5, 39, 18), "VFO B  - 145.500.0");
    EXPECT_EQ(con.text(8, 27, 4), "    ");
    EXPECT_EQ(prog->st.status.lastBusyReply, "");
    EXPECT_EQ(prog->st.status.replyInProgress, "");
}

TEST_F(DisplayTest, AReadOfManyRepliesCostsOnePassButAModelIdentificationKeepsItsOwn) {
    int passes = 0;
    watchPauses([&](int steps) { passes += steps == 700; });
    Info first;
    Info last;
    last.frequency = "00145500000";
    std::string backlog;
    for (int i = 0; i < 50; ++i) backlog += first.text() + ";x" + std::to_string(i) + ";SM0003;";
    feed(backlog + "ID009;" + last.text() + ";IF00");
    EXPECT_EQ(passes, 2);  // the identification and the last reply
    EXPECT_EQ(con.text(10, 47, 8), "TS-850S ");
    EXPECT_EQ(con.text(4, 39, 18), "VFO A  - 145.500.0");
    EXPECT_EQ(prog->st.status.lastMeterReply, "SM0003");
    EXPECT_EQ(prog->st.status.replyInProgress, "IF00");
}

// The rigctld server switched the radio to VFO B only to ask it, and back: the reports of VFO B
// between are kept with the look, never drawn and never the radio's state, while each one still
// counts as an information reply ended.
TEST_F(DisplayTest, ReportsOfAVfoLookedAtStayOffThePanelUntilTheRadioIsBack) {
    int passes = 0;
    watchPauses([&](int steps) { passes += steps == 700; });
    const Info a;
    feedInfo(a);
    Info b;
    b.frequency = "00432100000";
    b.mode = "2";
    b.function = "1";
    const uint64_t ended = prog->st.tally.info;
    passes = 0;
    VfoLook& look = prog->st.look;
    look.open = true;
    look.function = '1';
    look.back = '0';

    // A report of VFO A on its way before the switch is the radio's own, and the look goes on.
    Info a2;
    a2.frequency = "00144400000";
    feed(a2.text() + ";");
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(con.text(4, 48, 9), "144.400.0");
    EXPECT_TRUE(look.open);
    passes = 0;
    const std::vector<Cell> panel = cells(1, 12);

    // The report of the switch in two pieces, then the answer to the information request.
    feed(b.text().substr(0, 20));
    EXPECT_EQ(prog->st.status.lastInfoReply, a2.text());
    feed(b.text().substr(20) + ";");
    feed(b.text() + ";");
    EXPECT_EQ(passes, 0);
    EXPECT_EQ(cells(1, 12), panel);
    EXPECT_EQ(prog->st.status.lastInfoReply, a2.text());
    EXPECT_EQ(look.reply, b.text());
    EXPECT_EQ(look.replies, 2u);
    EXPECT_EQ(prog->st.tally.info, ended + 3);
    EXPECT_TRUE(look.open);

    // The radio back on VFO A, with the report of the switch back in the same read as the last
    // report of VFO B: the look ends, and VFO A's report gets the pass.
    feed(b.text() + ";" + a.text() + ";" + a.text() + ";");
    EXPECT_FALSE(look.open);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(con.text(4, 48, 9), "144.390.0");
    EXPECT_EQ(con.text(5, 39, 18), std::string(18, ' '));
    EXPECT_EQ(look.replies, 3u);

    // After the look a report of VFO B is the radio's own again (the operator switched to it).
    feedInfo(b);
    EXPECT_EQ(con.text(5, 39, 18), "VFO B  - 432.100.0");
    EXPECT_EQ(prog->st.status.lastInfoReply, b.text());
    EXPECT_EQ(look.replies, 3u);
}

// Reports of VFO B in one read with a report of VFO A before them: VFO A's report, the last
// the radio made of its own state, gets the read's pass.
TEST_F(DisplayTest, AReadEndingInAReportOfAVfoLookedAtPassesTheReportBeforeIt) {
    int passes = 0;
    watchPauses([&](int steps) { passes += steps == 700; });
    feedInfo(Info{});
    passes = 0;
    Info b;
    b.frequency = "00432100000";
    b.function = "1";
    Info a2;
    a2.frequency = "00144400000";
    prog->st.look = VfoLook{true, false, '1', '0', "", 0};
    feed(a2.text() + ";" + b.text() + ";" + b.text() + ";");
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(con.text(4, 39, 18), "VFO A  - 144.400.0");
    EXPECT_EQ(con.text(5, 39, 18), std::string(18, ' '));
    EXPECT_TRUE(prog->st.look.open);
}

// Noise on the line (a loose plug, the radio powering up) before a report: the report is
// taken whole, in the same read as the noise or in the next, and it is a report for the
// rigctld clients as well.
TEST_F(DisplayTest, NoiseBeforeAReplyBeginsNoReplyAndTheReplyIsTaken) {
    feedInfo(Info{});
    Info moved;
    moved.frequency = "00432100000";
    for (const std::string& noise : {std::string(1, '\0'), std::string("\xff"), std::string("\r"), std::string("\n"),
                                    std::string("\r\n\0\xff")}) {
        for (const bool sameRead : {false, true}) {
            SCOPED_TRACE(testing::PrintToString(noise) + (sameRead ? " in the same read" : " alone"));
            feedInfo(Info{});
            const uint64_t ended = prog->st.tally.info;
            if (sameRead) {
                feed(noise + moved.text() + ";");
            } else {
                feed(noise);
                EXPECT_EQ(prog->st.status.replyInProgress, "");
                feed(moved.text() + ";");
            }
            EXPECT_EQ(prog->st.status.lastInfoReply, moved.text());
            EXPECT_EQ(prog->st.tally.lastInfo, moved.text());
            EXPECT_EQ(prog->st.tally.info, ended + 1);
            EXPECT_EQ(con.text(4, 48, 9), "432.100.0");
        }
    }
    // Noise followed by a terminator is a reply of its own, as it was.
    feed(std::string(1, '\0') + ";");
    EXPECT_EQ(prog->st.status.replyInProgress, "");
    EXPECT_EQ(prog->st.tally.lastInfo, moved.text());
}

// A reply cut off (its ";" lost) and the next whole reply behind it: the next one starts at its
// code and is taken; nothing is read out of the broken one, by the panel or by the clients.
TEST_F(DisplayTest, AReplyCutOffGivesNothingAndTheNextStartsAtItsCode) {
    Info now;
    now.frequency = "00432150000";
    struct Case {
        const char* name;
        std::string cut;
    };
    const Case cases[] = {
        {"cut after the sign of the RIT offset", "IF00432100000005000+"},
        {"cut after the frequency", "IF00432100000"},
        {"cut after one character of the code", "I"},
        {"10 kB of noise without a terminator", std::string(10000, '7') + "IF00145000000"},
        {"letters and noise", "IFIF\x01QQX0043"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        feedInfo(Info{});
        const uint64_t ended = prog->st.tally.info;
        feed(c.cut);
        feed(now.text().substr(0, 9));
        feed(now.text().substr(9) + ";");
        EXPECT_EQ(prog->st.status.lastInfoReply, now.text());
        EXPECT_EQ(prog->st.tally.lastInfo, now.text());
        EXPECT_EQ(prog->st.tally.info, ended + 1);
        EXPECT_EQ(con.text(4, 48, 9), "432.150.0");
    }
    // Cut off and followed by a reply of another kind: the meter reading is taken, and no
    // information reply has ended for the clients.
    feedInfo(now);
    const uint64_t ended = prog->st.tally.info;
    feed("IF00432100000005000+SM0010;");
    EXPECT_EQ(prog->st.status.lastMeterReply, "SM0010");
    EXPECT_EQ(prog->st.tally.info, ended);
    EXPECT_EQ(prog->st.tally.lastInfo, now.text());
    // Too long, too short: ended, but no report.
    for (const std::string& broken : {now.text() + "0", now.text().substr(0, 36)}) {
        feed(broken + ";");
        EXPECT_EQ(prog->st.tally.info, ended);
        EXPECT_EQ(prog->st.tally.lastInfo, now.text());
    }
}

TEST_F(DisplayTest, TheReplyInProgressNeverPassesItsLimit) {
    feed(std::string(1000, 'x'));
    const std::string info = Info{}.text();  // 1037 characters with it: the 1000 are dropped
    feed(info);
    EXPECT_EQ(prog->st.status.replyInProgress, info);
    EXPECT_EQ(prog->st.status.lastInfoReply, info);

    feed(std::string(kReplyLimit - info.size(), 'y'));  // exactly at the limit: kept
    EXPECT_EQ(prog->st.status.replyInProgress.size(), kReplyLimit);
    EXPECT_EQ(prog->st.status.replyInProgress.compare(0, info.size(), info), 0);

    feed(std::string(3000, 'z'));  // a single read longer than the limit keeps its end
    EXPECT_EQ(prog->st.status.replyInProgress, std::string(kReplyLimit, 'z'));
}

TEST_F(ProgramTest, AMeterReplyBeforeAnyInformationReplyAsksForOneAndGoesOn) {
    startOnCom1();
    link.arrive("SM0010;");
    EXPECT_EQ(resume(), "script");  // the main loop waits for a key after the recovery
    EXPECT_EQ(link.writes, std::vector<std::string>{"if;"});
    EXPECT_EQ(prog->st.status.replyInProgress, "");
    EXPECT_FALSE(prog->st.eventHeld);
    EXPECT_EQ(prog->st.trap, Trap::Program);
    // The fields painted before the pass stopped stay: the meter heading is not reached.
    EXPECT_EQ(con.text(2, 61, 14), std::string(14, ' '));

    link.arrive(Info{}.text() + ";");
    con.type("g");
    EXPECT_EQ(resume(), "script");
    EXPECT_EQ(link.writes, (std::vector<std::string>{"if;", "gIF;"}));
    EXPECT_EQ(con.text(4, 37, 20), "\x10 VFO A  - 144.390.0");
    EXPECT_EQ(con.text(2, 61, 14), "SUB RX S-METER");
}

TEST_F(ProgramTest, AShortInformationReplyAbandonsThePassWaitingForAKey) {
    startOnCom1();
    link.arrive(Info{}.text() + ";");
    con.type("g");
    con.then([&] { link.arrive("IF0000000000;"); });  // cut short: no mode
    con.type("h");
    EXPECT_EQ(resume(), "script");
    // The empty-memory mark was painted before the pass stopped; "h" went out after the
    // recovery's "if;", from a fresh pass of the main loop.
    expectSpan(con, {6, 48, "   .   .                    ", 7, 0});
    EXPECT_EQ(link.writes, (std::vector<std::string>{"gIF;", "if;", "hIF;"}));
    EXPECT_EQ(prog->st.status.replyInProgress, "");
}

}  // namespace
}  // namespace rp::test
