// The rigctld protocol: request lines in, replies and radio commands out, answered from what
// the radio last reported.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "rigctl/caps.h"
#include "rigctl/protocol.h"

namespace rp::rigctl {
namespace {

// An information reply: frequency, mode digit, function digit, split, transmit, channel.
std::string infoReply(const std::string& hz11, char mode, char function, char split = '0', char tx = '0',
                      const std::string& channel = "00") {
    return "IF" + hz11 + "05000" + "+0000" + "0" + "00" + channel + tx + mode + function + "0" + split + "0" +
           "08" + "0";
}

// A radio seen at one moment: every report is a new reply of the radio, every ask a request of
// one client at that moment.
struct Radio {
    RadioState state;
    ClientOptions client;
    std::string info = infoReply("00144390000", '4', '0');
    std::string meter;
    uint64_t infos = 0, meters = 0, busys = 0;
    char busy = '\0';
    Clock::time_point now{};
    Radio() { report(); }
    void view() { state.update({true, info, meter, infos, meters, busys, busy, false}, now); }
    // A new information reply has ended.
    void report() {
        ++infos;
        view();
    }
    void reportMeter(const std::string& reply) {
        meter = reply;
        ++meters;
        view();
    }
    void reportBusy(char digit) {
        busy = digit;
        ++busys;
        view();
    }
    Outcome ask(const std::string& line) {
        view();
        return Answer(line, state, client, now);
    }
    // The sets answered so far went out, with "IF;" behind them.
    void write(const std::string& commands = "") { state.written(commands + "IF;", now); }
    void later(int ms) {
        now += std::chrono::milliseconds(ms);
        view();
    }
};

struct Case {
    std::string request;
    const char* reply;
    std::vector<std::string> commands;
};

// The request's answer and the commands it writes to the radio, as the case says; the
// outcome, for what else a test looks at.
Outcome ExpectAnswer(Radio& radio, const Case& c) {
    const Outcome o = radio.ask(c.request);
    EXPECT_EQ(o.reply, c.reply) << c.request;
    EXPECT_EQ(o.commands, c.commands) << c.request;
    return o;
}

TEST(RigctlProtocol, AnswersReadsAndSetsFromTheLastReport) {
    const Case cases[] = {
        {"f", "144390000\n", {}},
        {"\\get_freq", "144390000\n", {}},
        {"m", "FM\n12000\n", {}},
        {"v", "VFOA\n", {}},
        {"t", "0\n", {}},
        {"s", "0\nVFOA\n", {}},  // split off: the VFO in use transmits
        {"e", "0\n", {}},
        {"\\chk_vfo", "0\n", {}},  // the plain form, unless the client asks for the VFO form
        {"\\get_powerstat", "1\n", {}},
        {"F 145000000", "RPRT 0\n", {"FA00145000000;"}},
        {"F  145000000", "RPRT 0\n", {"FA00145000000;"}},  // "F %10.0f" of a tracker
        {"F 435123456.6", "RPRT 0\n", {"FA00435123457;"}},
        {"F 1.2965e9", "RPRT 0\n", {"FA01296500000;"}},
        {"\\set_freq 148000000", "RPRT 0\n", {"FA00148000000;"}},
        {"F 150000000", "RPRT -1\n", {}},   // between the bands
        {"F 14250000", "RPRT -1\n", {}},
        {"F abc", "RPRT -1\n", {}},
        {"F 1e400", "RPRT -1\n", {}},
        {"F", "RPRT -1\n", {}},
        {"M USB 2400", "RPRT 0\n", {"md2;"}},
        {"M LSB 0", "RPRT 0\n", {"md1;"}},
        {"M CW -1", "RPRT 0\n", {"md3;"}},
        {"M FM", "RPRT 0\n", {"md4;"}},
        {"M AM 0", "RPRT -1\n", {}},
        {"M USB wide", "RPRT -1\n", {}},
        {"V VFOB", "RPRT 0\n", {}},  // the client's own VFO, until it stands (RigctlOwnVfo)
        {"V VFOA", "RPRT 0\n", {"fn0;"}},
        {"V MEM", "RPRT 0\n", {"fn2;"}},
        {"V Sub", "RPRT 0\n", {"dc1;"}},
        {"V Main", "RPRT 0\n", {"dc0;"}},
        {"V currVFO", "RPRT 0\n", {}},
        {"V VFOC", "RPRT -1\n", {}},
        {"T 1", "RPRT 0\n", {"tx;"}},
        {"T 3", "RPRT 0\n", {"tx;"}},
        {"T 0", "RPRT 0\n", {"rx;"}},
        {"T 4", "RPRT -1\n", {}},
        {"S 1 VFOB", "RPRT 0\n", {"sp1;"}},
        {"S 0 VFOA", "RPRT 0\n", {"sp0;"}},
        {"S 1 nonsense", "RPRT -1\n", {}},
        {"I 435000000", "RPRT 0\n", {"FB00435000000;"}},  // the other VFO transmits
        {"E 12", "RPRT 0\n", {"mc 12;"}},
        {"E 100", "RPRT -1\n", {}},
        {"G UP", "RPRT 0\n", {"up;"}},
        {"G DOWN", "RPRT 0\n", {"dn;"}},
        {"G CPY", "RPRT 0\n", {"FB00144390000;", "fn1;", "md4;", "fn0;"}},  // the = key, and back
        {"G BAND_UP", "RPRT -11\n", {}},
        {"l STRENGTH", "", {}},  // no S-meter reply yet: the radio is asked
        {"l RFPOWER", "RPRT -1\n", {}},  // no power reading over the line: Hamlib's error
        {"L RFPOWER 0.5", "RPRT -1\n", {}},
        {"J 30", "RPRT 0\n", {"rc;", "ru;", "ru;", "ru;"}},
        {"J -20", "RPRT 0\n", {"rc;", "rd;", "rd;"}},
        {"J 0", "RPRT 0\n", {"rc;"}},
        {"J 9000", "RPRT -1\n", {}},  // more steps than the line carries in good time
        {"J 10000", "RPRT -1\n", {}},
        {"j", "0\n", {}},
        {"x", "FM\n12000\n", {}},  // split off: the VFO in use
        {"X USB 0", "RPRT 0\n", {"fn1;", "md2;", "fn0;"}},  // VFO B's mode, and back to A
        {"X AM 0", "RPRT -1\n", {}},
        {"k", "144390000\nFM\n12000\n", {}},
        {"K 435000000 USB 0", "RPRT 0\n", {"FB00435000000;", "fn1;", "md2;", "fn0;"}},
        {"c", "885\n", {}},  // tone 08
        {"C 1000", "RPRT 0\n", {"CN12;\r"}},
        {"C 1001", "RPRT -1\n", {}},  // not one of the 38 tones
        {"r", "None\n", {}},
        {"R +", "RPRT 0\n", {"os1;"}},
        {"R -", "RPRT 0\n", {"os2;"}},
        {"R None", "RPRT 0\n", {"os0;"}},
        {"R *", "RPRT -1\n", {}},
        {"o", "RPRT -11\n", {}},  // the radio has no command for the offset's amount
        {"O 600000", "RPRT -11\n", {}},
        {"u LOCK", "0\n", {}},
        {"U LOCK 1", "RPRT 0\n", {"lk1;"}},
        {"U MUTE 0", "RPRT 0\n", {"mt0;"}},
        {"U TONE 1", "RPRT 0\n", {"to1;"}},
        {"U TSQL 1", "RPRT 0\n", {"ct1;", "cn;"}},
        {"U RIT 1", "RPRT 0\n", {"rt1;"}},
        {"U NB 1", "RPRT -11\n", {}},
        {"U LOCK 2", "RPRT -1\n", {}},
        {"g VFO 0", "RPRT 0\n", {"sc1;"}},
        {"g STOP 0", "RPRT 0\n", {"sc0;"}},
        {"g MEM 0", "RPRT -9\n", {}},  // the radio scans what is in use
        {"g SLCT 0", "RPRT -11\n", {}},
        {"\\get_dcd", "", {}},  // asked of the radio
        {"\\set_vfo_opt 1", "RPRT 0\n", {}},
        {"\\set_powerstat 0", "RPRT -11\n", {}},
        {"zyx", "RPRT -11\nRPRT -11\n", {}},  // get_xit, and get_ant of "x"
        {std::string("\x01\xff\x80", 3), "RPRT -11\nRPRT -11\nRPRT -11\n", {}},  // each byte a request
        {"\xf0", "0\n", {}},  // chk_vfo by its byte
        {"\x88", "1\n", {}},  // get_powerstat by its byte
        {"", "", {}},
        {"   ", "", {}},
    };
    for (const Case& c : cases) {
        Radio radio;
        EXPECT_FALSE(ExpectAnswer(radio, c).close) << c.request;
    }
}

TEST(RigctlProtocol, FollowsTheRadiosStateForVfoSplitMemoryAndMeter) {
    Radio radio;
    // VFO B in use, split on, transmitting, USB, channel 07: the reads follow.
    radio.info = infoReply("00432100000", '2', '1', '1', '1', "07");
    radio.reportMeter("SM0006");
    EXPECT_EQ(radio.ask("f").reply, "432100000\n");
    EXPECT_EQ(radio.ask("m").reply, "USB\n2100\n");
    EXPECT_EQ(radio.ask("v").reply, "VFOB\n");
    EXPECT_EQ(radio.ask("t").reply, "1\n");
    EXPECT_EQ(radio.ask("s").reply, "1\nVFOA\n");
    EXPECT_EQ(radio.ask("e").reply, "7\n");
    EXPECT_EQ(radio.ask("l STRENGTH").reply, "-30\n");
    // The frequency set goes to VFO B, the split frequency to VFO A.
    EXPECT_EQ(radio.ask("F 433000000").commands, std::vector<std::string>{"FB00433000000;"});
    EXPECT_EQ(radio.ask("I 145990000").commands, std::vector<std::string>{"FA00145990000;"});
    EXPECT_EQ(radio.ask("i").reply, "145990000\n");

    // CW-N reads as CW with the narrow filter.
    radio.info = infoReply("00144050000", '7', '0');
    EXPECT_EQ(radio.ask("m").reply, "CW\n500\n");

    // In memory mode there is no VFO to tune.
    radio.info = infoReply("00145500000", '4', '2', '0', '0', "12");
    EXPECT_EQ(radio.ask("v").reply, "MEM\n");
    EXPECT_EQ(radio.ask("F 145000000").reply, "RPRT -9\n");
    EXPECT_EQ(radio.ask("I 145000000").reply, "RPRT -9\n");
}

TEST(RigctlProtocol, AVfoChosenBeforeTheRadioReportsItIsTheOneLaterRequestsMean) {
    Radio radio;
    radio.info = infoReply("00435500000", '2', '1');  // VFO B known at 435.5 MHz
    radio.report();
    radio.info = infoReply("00144390000", '4', '0');  // VFO A in use
    // "V VFOB" (it stood: the client went quiet) and "F ..." in one write: the frequency is
    // VFO B's, and so are the reads.
    EXPECT_EQ(radio.ask("V VFOB").commands, std::vector<std::string>{});
    EXPECT_EQ(StandOwnVfo(radio.state, radio.client), std::vector<std::string>{"fn1;"});
    EXPECT_EQ(radio.ask("v").reply, "VFOB\n");
    EXPECT_EQ(radio.ask("f").reply, "435500000\n");
    EXPECT_EQ(radio.ask("F 432100000").commands, std::vector<std::string>{"FB00432100000;"});
    EXPECT_EQ(radio.ask("f").reply, "432100000\n");
    EXPECT_EQ(radio.ask("I 145000000").commands, std::vector<std::string>{"FA00145000000;"});
    // Reports from before the commands went out do not undo the choice ...
    radio.info = infoReply("00144400000", '4', '0');
    EXPECT_EQ(radio.ask("v").reply, "VFOB\n");
    // ... the first change after they went out is the radio's answer, whatever it says.
    radio.write();
    radio.info = infoReply("00144400000", '4', '0', '0', '1');
    radio.report();
    EXPECT_EQ(radio.ask("v").reply, "VFOA\n");
    EXPECT_EQ(radio.ask("F 145000000").commands, std::vector<std::string>{"FA00145000000;"});
    // Memory mode chosen: no frequency set until the radio is back on a VFO.
    radio.ask("V MEM");
    EXPECT_EQ(radio.ask("F 145000000").reply, "RPRT -9\n");
}

TEST(RigctlProtocol, KnowsTheOtherVfoOnlyOnceReportedOrSet) {
    Radio radio;
    // VFO B not known yet: with split off the VFO in use answers, as Hamlib's daemon does.
    EXPECT_EQ(radio.ask("i").reply, "144390000\n");
    EXPECT_EQ(radio.ask("x").reply, "FM\n12000\n");
    radio.info = infoReply("00435500000", '2', '1');  // VFO B reported
    radio.report();
    radio.info = infoReply("00144390000", '4', '0');  // back on VFO A
    EXPECT_EQ(radio.ask("i").reply, "435500000\n");
    radio.ask("I 436000000");
    EXPECT_EQ(radio.ask("i").reply, "436000000\n");
    // Split on with VFO B unknown: the radio is asked, switching there and back in one write,
    // and its reply of VFO B answers; the radio's state stays VFO A's.
    const std::pair<const char*, const char*> asked[] = {
        {"i", "432100000\n"}, {"x", "USB\n2100\n"}, {"k", "432100000\nUSB\n"},
        {"f VFOB", "432100000\n"}, {"+\\get_vfo_info VFOB", "Freq: 432100000\nMode: USB\n"},
    };
    for (const auto& [request, answer] : asked) {
        Radio fresh;
        fresh.info = infoReply("00144390000", '4', '0', '1');
        fresh.report();
        Outcome o = fresh.ask(std::string("f ") + request);
        EXPECT_EQ(o.wait, Reading::Vfo) << request;
        EXPECT_EQ(o.reply, "144390000\n") << request;  // the f before it is answered
        EXPECT_EQ(o.unanswered, request) << request;
        EXPECT_EQ(fresh.state.takeQuestions(fresh.now), "fn1;IF;fn0;IF;") << request;
        fresh.info = infoReply("00432100000", '2', '1', '1');
        fresh.report();
        fresh.report();  // the radio's own report of the switch, as well
        EXPECT_EQ(fresh.ask("v").reply, "VFOA\n") << request;
        fresh.info = infoReply("00144390000", '4', '0', '1');
        fresh.report();
        EXPECT_EQ(fresh.state.replies(Reading::Vfo), 1u) << request;
        EXPECT_EQ(fresh.ask("f").reply, "144390000\n") << request;
        EXPECT_EQ(fresh.ask("v").reply, "VFOA\n") << request;
        o = fresh.ask(request);
        EXPECT_NE(o.reply.find(answer), std::string::npos) << request << ": " << o.reply;
        EXPECT_EQ(o.reply.find("RPRT -"), std::string::npos) << request << ": " << o.reply;
    }
    // No reply in time: a time-out, not "not available".
    Radio silent;
    silent.info = infoReply("00144390000", '4', '0', '1');
    silent.report();
    EXPECT_EQ(Answer("i", silent.state, silent.client, silent.now, true).reply, "RPRT -5\n");
    // Not asked: the band the controls do not follow (it reports once they go there), and for
    // a client that may only read (asking switches the radio). Not reported yet, as at start.
    EXPECT_EQ(silent.ask("f Sub").reply, "RPRT -6\n");
    ClientOptions reader;
    reader.readOnly = true;
    EXPECT_EQ(Answer("f VFOB", silent.state, reader, silent.now).reply, "RPRT -6\n");
    EXPECT_FALSE(silent.state.questionsWaiting());
}

TEST(RigctlProtocol, UsesOnlyWholeReports) {
    Radio radio;
    radio.report();
    // The next information reply half in: the whole last one still answers.
    radio.info = "IF001452";
    EXPECT_EQ(radio.ask("f").reply, "144390000\n");
    // A reply cut off with the next one run into it, or one too long, is no report: the
    // whole last one still answers, and the next whole one does.
    for (const std::string& broken : {infoReply("00145250000", '4', '0') + ";IF0", std::string("IF00432100000005000+IF00432150000"),
                                      infoReply("00145250000", '4', '0') + "0"}) {
        radio.info = broken;
        radio.report();
        EXPECT_EQ(radio.ask("f").reply, "144390000\n") << broken;
    }
    radio.info = infoReply("00145250000", '4', '0');
    radio.report();
    EXPECT_EQ(radio.ask("f").reply, "145250000\n");
    radio.reportMeter("SM00");
    EXPECT_EQ(radio.ask("l STRENGTH").wait, Reading::Meter);
}

TEST(RigctlProtocol, RefusesEverythingBeforeTheFirstReportAndWithoutLink) {
    for (const char* request : {"f", "F 145000000", "T 1", "l STRENGTH", "\\get_dcd", "+f"}) {
        RadioState never;
        never.update({true, "", ""});
        Outcome o = Answer(request, never);
        EXPECT_NE(o.reply.find("RPRT -6\n"), std::string::npos) << request;
        EXPECT_TRUE(o.commands.empty()) << request;

        // Known once, then the link went down (port error screen, restart): forgotten.
        RadioState gone;
        gone.update({true, infoReply("00144390000", '4', '0'), ""});
        gone.update({false, infoReply("00144390000", '4', '0'), ""});
        o = Answer(request, gone);
        EXPECT_NE(o.reply.find("RPRT -6\n"), std::string::npos) << request;
        EXPECT_TRUE(o.commands.empty()) << request;
    }
    // What Hamlib's client asks when it opens is answered all the same, so that it can open
    // while the radio is still being looked for.
    RadioState never;
    EXPECT_EQ(Answer("\\chk_vfo", never).reply, "0\n");
    EXPECT_EQ(Answer("\\dump_state", never).reply, DumpState());
}

TEST(RigctlProtocol, ARadioThatDoesNotAnswerRefusesReadsAndSetsUntilItDoes) {
    Radio radio;
    auto silent = [&](bool on) {
        radio.state.update({true, radio.info, radio.meter, radio.infos, radio.meters, radio.busys, radio.busy, false, on},
                           radio.now);
    };
    silent(true);
    for (const char* request : {"f", "F 145000000", "T 1", "m", "M FM 0", "l STRENGTH", "\\get_dcd", "+f", "s"}) {
        const Outcome o = Answer(request, radio.state, radio.client, radio.now);
        EXPECT_NE(o.reply.find("RPRT -5\n"), std::string::npos) << request << ": " << o.reply;
        EXPECT_TRUE(o.commands.empty()) << request;
        EXPECT_EQ(o.wait, Reading::None) << request;
    }
    // What a client asks when it opens, and its own connection's choices, are answered.
    EXPECT_EQ(Answer("\\chk_vfo", radio.state, radio.client, radio.now).reply, "0\n");
    EXPECT_EQ(Answer("\\dump_state", radio.state, radio.client, radio.now).reply, DumpState());
    EXPECT_EQ(Answer("\\set_vfo_opt 0", radio.state, radio.client, radio.now).reply, "RPRT 0\n");
    // A client that may only read is told so, as ever.
    ClientOptions readOnly;
    readOnly.readOnly = true;
    EXPECT_EQ(Answer("F 145000000", radio.state, readOnly, radio.now).reply, "RPRT -19\n");
    // Once it answers, everything is served again.
    silent(false);
    EXPECT_EQ(Answer("f", radio.state, radio.client, radio.now).reply, "144390000\n");
    const Outcome set = Answer("F 145000000", radio.state, radio.client, radio.now);
    EXPECT_EQ(set.reply, "RPRT 0\n");
    EXPECT_EQ(set.commands, std::vector<std::string>{"FA00145000000;"});
}

TEST(RigctlProtocol, ExtendedResponses) {
    const Case cases[] = {
        {"+f", "get_freq:\nFrequency: 144390000\nRPRT 0\n", {}},
        {"+\\get_freq", "get_freq:\nFrequency: 144390000\nRPRT 0\n", {}},
        {";f", "get_freq:;Frequency: 144390000;RPRT 0\n", {}},
        {"|m", "get_mode:|Mode: FM|Passband: 12000|RPRT 0\n", {}},
        {",s", "get_split_vfo:,Split: 0,TX VFO: VFOA,RPRT 0\n", {}},
        {"+M USB 2400", "set_mode: USB 2400\nRPRT 0\n", {"md2;"}},
        {";F abc", "set_freq: abc;RPRT -1\n", {}},
        {"+l RFPOWER", "get_level: RFPOWER\nRPRT -1\n", {}},
        {"+j", "get_rit:\nRIT: 0\nRPRT 0\n", {}},
        {"+J 10", "set_rit: 10\nRPRT 0\n", {"rc;", "ru;"}},
    };
    for (const Case& c : cases) {
        Radio radio;
        ExpectAnswer(radio, c);
    }
    Radio radio;
    const std::string dump = radio.ask("+\\dump_state").reply;
    EXPECT_EQ(dump.rfind("dump_state:\n1\n2007\n", 0), 0u);
    EXPECT_EQ(dump.substr(dump.size() - 12), "done\nRPRT 0\n");
}

TEST(RigctlProtocol, DumpStateNamesTheBandsAndEndsAsHamlibReadsIt) {
    Radio radio;
    const std::string dump = radio.ask("\\dump_state").reply;
    EXPECT_EQ(dump, DumpState());
    for (const char* band : {"144000000.000000 148000000.000000", "430000000.000000 450000000.000000",
                             "1240000000.000000 1300000000.000000"}) {
        EXPECT_NE(dump.find(band), std::string::npos) << band;
    }
    EXPECT_EQ(dump.substr(dump.size() - 5), "done\n");
    // The frequency not targetable in the plain form, so that Hamlib's client switches to VFO
    // B and back to reach it; frequency and mode in the VFO form, which names the VFO.
    EXPECT_NE(dump.find("\ntargetable_vfo=0x2\n"), std::string::npos);
    radio.ask("\\set_vfo_opt 1");
    const std::string vfoForm = radio.ask("\\dump_state").reply;
    EXPECT_EQ(vfoForm, DumpState(true));
    EXPECT_NE(vfoForm.find("\ntargetable_vfo=0x3\n"), std::string::npos);
    EXPECT_EQ(vfoForm.size(), dump.size());
}

// Every client its own VFO: Hamlib's client reaches VFO B by switching to it and back. The
// switch it undoes never reaches the radio; its reads and sets between go to VFO B, in the
// single-write forms; another client keeps seeing the radio's VFO.
TEST(RigctlOwnVfo, ASwitchTheClientUndoesNeverReachesTheRadio) {
    Radio radio;
    radio.info = infoReply("00432100000", '2', '1');  // VFO B known at 432.1 MHz, USB
    radio.report();
    radio.info = infoReply("00144390000", '4', '0');  // the radio on VFO A
    radio.report();
    ClientOptions other;
    const Case dance[] = {
        {"V VFOB", "RPRT 0\n", {}},
        {"v", "VFOB\n", {}},
        {"f", "432100000\n", {}},
        {"m", "USB\n2100\n", {}},
        {"F 432200000", "RPRT 0\n", {"FB00432200000;"}},
        {"f", "432200000\n", {}},
        {"M LSB 0", "RPRT 0\n", {"fn1;", "md1;", "fn0;"}},
        {"S 1 VFOB", "RPRT 0\n", {"sp1;"}},
        {"I 432300000", "RPRT 0\n", {"FB00432300000;"}},  // the radio transmits on the VFO it is not on
        {"i", "432300000\n", {}},
        {"t", "0\n", {}},
        {"u LOCK", "0\n", {}},
        {"\\get_vfo_info currVFO", "432300000\nLSB\n2100\n1\n0\n", {}},
        {"V VFOA", "RPRT 0\n", {}},
        {"v", "VFOA\n", {}},
        {"f", "144390000\n", {}},
        // Hamlib 4.7.2 goes back to "Main", the band in control: nothing to switch either.
        {"V VFOB", "RPRT 0\n", {}},
        {"V Main", "RPRT 0\n", {}},
        {"v", "VFOA\n", {}},
    };
    for (const Case& c : dance) {
        ExpectAnswer(radio, c);
        EXPECT_EQ(Answer("v", radio.state, other, radio.now).reply, "VFOA\n") << c.request;
        EXPECT_EQ(Answer("f", radio.state, other, radio.now).reply, "144390000\n") << c.request;
    }
    EXPECT_EQ(StandOwnVfo(radio.state, radio.client), std::vector<std::string>{});  // nothing left to stand
    // The radio goes to VFO B of its own (the keys, another client): the switch is the radio's.
    radio.ask("V VFOB");
    radio.info = infoReply("00432300000", '1', '1', '1');
    radio.report();
    EXPECT_EQ(radio.ask("v").reply, "VFOB\n");
    EXPECT_EQ(StandOwnVfo(radio.state, radio.client), std::vector<std::string>{});
}

// The switch stands, and goes to the radio first, when the client asks for something the radio
// does only on the VFO it is on: from then on it is the radio's VFO for every client.
TEST(RigctlOwnVfo, ASwitchStandsForWhatOnlyTheVfoInUseDoes) {
    const Case cases[] = {
        {"T 1", "RPRT 0\n", {"fn1;", "tx;"}},
        {"G UP", "RPRT 0\n", {"fn1;", "up;"}},
        {"J 10", "RPRT 0\n", {"fn1;", "rc;", "ru;"}},
        {"j", "0\n", {"fn1;"}},
        {"U TONE 1", "RPRT 0\n", {"fn1;", "to1;"}},
        {"R +", "RPRT 0\n", {"fn1;", "os1;"}},
        {"C 1000", "RPRT 0\n", {"fn1;", "CN12;\r"}},
        {"g VFO 0", "RPRT 0\n", {"fn1;", "sc1;"}},
        {"C 1001", "RPRT -1\n", {"fn1;"}},  // refused, but the switch went out
        {"+T 1", "set_ptt: 1\nRPRT 0\n", {"fn1;", "tx;"}},
    };
    for (const Case& c : cases) {
        Radio radio;
        radio.ask("V VFOB");
        ExpectAnswer(radio, c);
        ClientOptions other;
        EXPECT_EQ(Answer("v", radio.state, other, radio.now).reply, "VFOB\n") << c.request;
        EXPECT_EQ(StandOwnVfo(radio.state, radio.client), std::vector<std::string>{}) << c.request;
    }
    // Unkeying, the lock and the mute need no switch.
    for (const char* request : {"T 0", "U LOCK 1", "u MUTE", "U ?", "l STRENGTH"}) {
        Radio radio;
        radio.reportMeter("SM0005");
        radio.ask("V VFOB");
        const Outcome o = radio.ask(request);
        EXPECT_EQ(std::count(o.commands.begin(), o.commands.end(), "fn1;"), 0) << request;
        EXPECT_EQ(radio.ask("v").reply, "VFOB\n") << request;
    }
    // Nothing known of VFO B: it is asked of the radio in one write, and the panel's VFO stays.
    Radio radio;
    radio.ask("V VFOB");
    const Outcome o = radio.ask("f");
    EXPECT_EQ(o.wait, Reading::Vfo);
    EXPECT_EQ(radio.state.takeQuestions(radio.now), "fn1;IF;fn0;IF;");
}

TEST(RigctlSession, CutsLinesAnyWayTheyCome) {
    Radio radio;
    radio.report();
    Session reader;
    Outcome out;
    // Several commands in one write, CRLF and LF, a line split over two reads.
    EXPECT_TRUE(reader.feed("f\r\nF 14", radio.state, out));
    EXPECT_EQ(out.reply, "144390000\n");
    EXPECT_TRUE(reader.feed("5000000\nT 1\nq\nF 146000000\n", radio.state, out));
    EXPECT_EQ(out.reply, "144390000\nRPRT 0\nRPRT 0\nRPRT 0\n");
    EXPECT_EQ(out.commands, (std::vector<std::string>{"FA00145000000;", "tx;"}));
    EXPECT_TRUE(out.close);  // nothing behind the "q" is taken

    // Binary garbage: an error report where each line ended, nothing for the radio.
    Session other;
    Outcome junk;
    EXPECT_TRUE(other.feed(std::string("\0\x01\xfe\nF\x80\n\n", 7), radio.state, junk));
    EXPECT_EQ(junk.reply, "RPRT -11\nRPRT -11\nRPRT -11\nRPRT -1\n");
    EXPECT_TRUE(junk.commands.empty());
}

// Turns of the server's: each answers a turn's work, a line longer than that goes on where it
// stopped in the next turn, and the lines behind it wait; nothing is lost or answered twice.
TEST(RigctlSession, ATurnAnswersATurnsWorkAndTheRestWaitsForTheNext) {
    Radio radio;
    radio.report();
    Session flood;
    Outcome out;
    const size_t n = 3 * Session::kWorkPerTurn + 7;
    flood.newTurn();
    EXPECT_TRUE(flood.feed(std::string(n, 'f') + "\nF 145000000 v\n", radio.state, out));
    EXPECT_EQ(out.reply.size(), Session::kWorkPerTurn * 10);
    EXPECT_TRUE(flood.behind());
    EXPECT_TRUE(flood.resume(radio.state, out));  // the same turn: nothing more
    EXPECT_EQ(out.reply.size(), Session::kWorkPerTurn * 10);
    int turns = 1;
    for (; flood.behind() && turns < 10; ++turns) {
        flood.newTurn();
        EXPECT_TRUE(flood.resume(radio.state, out));
    }
    EXPECT_EQ(turns, 4);
    std::string all;
    for (size_t i = 0; i < n; ++i) all += "144390000\n";
    EXPECT_EQ(out.reply, all + "RPRT 0\nVFOA\n");
    EXPECT_EQ(out.commands, std::vector<std::string>{"FA00145000000;"});
    // A long answer costs more: a turn gives far fewer of them.
    Session dumps;
    Outcome big;
    dumps.newTurn();
    std::string dumpLine;
    for (int i = 0; i < 60; ++i) dumpLine += "\\dump_state ";
    EXPECT_TRUE(dumps.feed(dumpLine + "\n", radio.state, big));
    const size_t each = 1 + DumpState().size() / 256;
    EXPECT_EQ(big.reply.size(), (Session::kWorkPerTurn + each - 1) / each * DumpState().size());
    EXPECT_TRUE(dumps.behind());
}

TEST(RigctlSession, ALineLongerThan4KiBEndsTheClient) {
    Radio radio;
    radio.report();
    Session reader;
    Outcome out;
    EXPECT_TRUE(reader.feed(std::string(Session::kMaxLine, 'x'), radio.state, out));
    EXPECT_FALSE(reader.feed("y", radio.state, out));
    EXPECT_TRUE(out.commands.empty());
}


// A set then a read: the read answers the value set until the radio has reported after taking
// it; from then on the radio's word, also when it did not take the value.
TEST(RigctlReadsAfterSets, AnswerTheValueSetUntilTheRadioHasReportedAfterIt) {
    struct ReadCase {
        std::string set;
        std::string read;
        std::string expected;  // right after the set
        // The information reply that shows the radio took it.
        std::string taken;
        std::string refused = "";  // the read once the radio has refused it: as before
    } cases[] = {
        {"F 145500000", "f", "145500000\n", infoReply("00145500000", '4', '0')},
        {"M CW -1", "m", "CW\n2100\n", infoReply("00144390000", '3', '0')},
        // The client's own VFO: it did not reach the radio, and is the client's whatever the
        // radio reports of the VFO it stays on.
        {"V VFOB", "v", "VFOB\n", infoReply("00432100000", '2', '1'), "VFOB\n"},
        {"V MEM", "v", "MEM\n", infoReply("00145000000", '4', '2')},
        {"T 1", "t", "1\n", infoReply("00144390000", '4', '0', '0', '1')},
        {"S 1 VFOB", "s", "1\nVFOB\n", infoReply("00144390000", '4', '0', '1')},
        // The radio reports only the VFO in use: the other keeps the value set.
        {"I 435100000", "i", "435100000\n", infoReply("00144390000", '4', '0'), "435100000\n"},
        {"E 12", "e", "12\n", infoReply("00144390000", '4', '0', '0', '0', "12")},
        {"J 120", "j", "120\n", "IF00144390000" "05000" "+0120" "1" "00" "00" "0" "4" "0" "0" "0" "0" "08" "0"},
        {"C 1000", "c", "1000\n", infoReply("00144390000", '4', '0').substr(0, 34) + "120"},
        {"R -", "r", "-\n", infoReply("00144390000", '4', '0').substr(0, 36) + "2"},
    };
    for (const ReadCase& c : cases) {
        Radio radio;
        const std::string before = radio.ask(c.read).reply;
        ASSERT_EQ(radio.ask(c.set).reply, "RPRT 0\n") << c.set;
        // In the same write, and later while the commands wait for the line.
        EXPECT_EQ(radio.ask(c.read).reply, c.expected) << c.set;
        radio.later(30);
        EXPECT_EQ(radio.ask(c.read).reply, c.expected) << c.set;
        // The commands go out; a report that was on its way still shows the state before.
        radio.state.update({true, radio.info, "", radio.infos, 0, 0, '\0', true}, radio.now);
        radio.write();
        radio.report();
        EXPECT_EQ(radio.ask(c.read).reply, c.expected) << c.set;
        // The radio's answer to the request behind the commands: it took the value.
        Radio refused = radio;
        radio.info = c.taken;
        radio.report();
        EXPECT_EQ(radio.ask(c.read).reply, c.expected) << c.set;
        // Or it did not: the read shows the radio as it is.
        refused.report();
        EXPECT_EQ(refused.ask(c.read).reply, c.refused.empty() ? before : c.refused) << c.set;
    }
}

TEST(RigctlReadsAfterSets, HoldForEveryClientAndTheLatestOfMergedSets) {
    Radio radio;
    ClientOptions other;
    radio.ask("F 145500000");
    radio.ask("F 145600000");  // merged in the queue: the latest is read
    EXPECT_EQ(Answer("f", radio.state, other, radio.now).reply, "145600000\n");
    // A set behind a write that has gone out stands until its own write is answered.
    radio.write();
    radio.ask("F 145700000");
    radio.report();
    EXPECT_EQ(Answer("f", radio.state, other, radio.now).reply, "145700000\n");
    // A radio that does not report after the set (it answers other commands than the one
    // asked, or the request was lost): the set stands for a while, then nothing is answered
    // until the radio reports, never the value the set replaced.
    radio.write();
    radio.later(2900);
    EXPECT_EQ(radio.ask("f").reply, "145700000\n");
    radio.later(100);
    EXPECT_EQ(radio.ask("f").reply, "RPRT -5\n");
    EXPECT_EQ(radio.ask("F 145800000").reply, "RPRT -5\n");
    radio.later(1500);
    EXPECT_EQ(radio.ask("f").reply, "RPRT -5\n");
    radio.report();  // it reports: its word holds again
    EXPECT_EQ(radio.ask("f").reply, "144390000\n");
    // An information request lost on the line is not waited for for ever: once it has been
    // owed a while, the next reply is taken as the answer to the latest write.
    radio.ask("F 145800000");
    radio.write();
    radio.later(3000);
    EXPECT_EQ(radio.ask("f").reply, "RPRT -5\n");
    radio.report();  // the radio did not take it
    EXPECT_EQ(radio.ask("f").reply, "144390000\n");
    radio.ask("F 145900000");
    radio.write();
    EXPECT_EQ(radio.ask("f").reply, "145900000\n");
    radio.report();  // its answer: the radio did not take it
    EXPECT_EQ(radio.ask("f").reply, "144390000\n");
}

TEST(RigctlReadsAfterSets, KeysAreReadFromTheRadiosReports) {
    Radio radio;
    // The keys asked for information replies ahead of the clients' write: those answers come
    // first, and show the radio before it took the set.
    radio.state.sawWrite("md2;IF;");
    radio.ask("F 145500000");
    radio.write();
    radio.report();
    EXPECT_EQ(radio.ask("f").reply, "145500000\n");
    radio.report();
    EXPECT_EQ(radio.ask("f").reply, "144390000\n");  // the radio's word: it refused
}

// The S-meter and the squelch are asked of the radio when the last reading is older than a
// quarter of a second; the request is answered when the reply comes.
TEST(RigctlReadings, AreAskedForWhenOldAndAnsweredWhenTheyCome) {
    Radio radio;
    Session a, b;
    Outcome out, outB;
    ASSERT_TRUE(a.feed("l STRENGTH\nf\n", radio.state, out, radio.now));
    EXPECT_TRUE(a.parked());
    EXPECT_EQ(out.reply, "");  // the read behind it waits too, so the answers keep their order
    ASSERT_TRUE(b.feed("l RAWSTR\nf\n", radio.state, outB, radio.now));
    EXPECT_EQ(radio.state.takeQuestions(radio.now), "sm;");  // one question serves both
    EXPECT_EQ(radio.state.takeQuestions(radio.now), "");
    radio.later(20);
    ASSERT_TRUE(a.resume(radio.state, out, radio.now));
    EXPECT_TRUE(a.parked());
    radio.reportMeter("SM0009");
    ASSERT_TRUE(a.resume(radio.state, out, radio.now));
    ASSERT_TRUE(b.resume(radio.state, outB, radio.now));
    EXPECT_EQ(out.reply, "-18\n144390000\n");
    EXPECT_EQ(outB.reply, "9\n144390000\n");
    // A fresh reading answers at once; an old one is asked for again.
    radio.later(200);
    EXPECT_EQ(radio.ask("l STRENGTH").reply, "-18\n");
    radio.later(100);
    EXPECT_EQ(radio.ask("l STRENGTH").wait, Reading::Meter);

    // The squelch from the busy reply.
    Session c;
    Outcome outC;
    c.feed("+\\get_dcd\n", radio.state, outC, radio.now);
    EXPECT_EQ(radio.state.takeQuestions(radio.now), "by;");
    radio.reportBusy('1');
    c.resume(radio.state, outC, radio.now);
    EXPECT_EQ(outC.reply, "get_dcd:\nDCD: 1\nRPRT 0\n");
}

TEST(RigctlReadings, ARadioThatDoesNotAnswerTimesTheRequestOut) {
    Radio radio;
    Session s;
    Outcome out;
    s.feed("l STRENGTH\n+l STRENGTH\nq\n", radio.state, out, radio.now);
    radio.state.takeQuestions(radio.now);
    radio.later(999);
    s.resume(radio.state, out, radio.now);
    EXPECT_EQ(out.reply, "");
    radio.later(1);
    s.resume(radio.state, out, radio.now);
    // The next line asks again (the question before timed out) and waits its own second.
    EXPECT_EQ(out.reply, "RPRT -5\n");
    EXPECT_EQ(radio.state.takeQuestions(radio.now), "sm;");
    radio.later(1000);
    s.resume(radio.state, out, radio.now);
    EXPECT_EQ(out.reply, "RPRT -5\nget_level: STRENGTH\nRPRT -5\nRPRT 0\n");
    EXPECT_TRUE(out.close);
}

// "\set_vfo_opt 1": every command that takes a VFO names it first, for that client only.
TEST(RigctlVfoForms, TheVfoNamedFirstIsTheOneMeant) {
    const Case cases[] = {
        {"f currVFO", "144390000\n", {}},
        {"f VFOA", "144390000\n", {}},
        {"f VFOB", "432100000\n", {}},  // known from an earlier report
        {"F VFOB 145900000", "RPRT 0\n", {"FB00145900000;"}},
        {"F currVFO 145900000", "RPRT 0\n", {"FA00145900000;"}},
        {"m VFOB", "USB\n2100\n", {}},
        {"M VFOB FM 0", "RPRT 0\n", {"fn1;", "md4;", "fn0;"}},
        {"M VFOA FM 0", "RPRT 0\n", {"md4;"}},
        {"T currVFO 1", "RPRT 0\n", {"tx;"}},
        {"t VFOA", "0\n", {}},
        {"S currVFO 1 VFOB", "RPRT 0\n", {"sp1;"}},
        {"s VFOA", "0\nVFOA\n", {}},
        {"I VFOA 435100000", "RPRT 0\n", {"FB00435100000;"}},
        {"i VFOA", "432100000\n", {}},
        {"l VFOA RFPOWER", "RPRT -1\n", {}},
        {"u VFOA LOCK", "0\n", {}},
        {"j VFOA", "0\n", {}},
        {"G VFOA UP", "RPRT 0\n", {"up;"}},
        {"e VFOA", "0\n", {}},
        {"f VFOC", "RPRT -1\n", {}},
        // Without a VFO name the VFO in use is meant, as in the plain form.
        {"f", "144390000\n", {}},
        {"F 145900000", "RPRT 0\n", {"FA00145900000;"}},
        // Requests that take no VFO stay as they are.
        {"v", "VFOA\n", {}},
        {"V VFOB", "RPRT 0\n", {}},
        {"\\chk_vfo", "1\n", {}},
        {"\\get_powerstat", "1\n", {}},
    };
    for (const Case& c : cases) {
        Radio radio;
        radio.info = infoReply("00432100000", '2', '1');
        radio.report();
        radio.info = infoReply("00144390000", '4', '0');
        radio.report();
        radio.ask("\\set_vfo_opt 1");
        ExpectAnswer(radio, c);
        // Another client that turns the VFO form off turns it off for itself only.
        ClientOptions plain;
        EXPECT_EQ(Answer("\\set_vfo_opt 0", radio.state, plain).reply, "RPRT 0\n");
        EXPECT_EQ(Answer("\\chk_vfo", radio.state, plain).reply, "0\n");
        EXPECT_EQ(radio.ask("\\chk_vfo").reply, "1\n");
    }
    Radio radio;
    radio.ask("\\set_vfo_opt 1");
    radio.ask("\\set_vfo_opt 0");
    EXPECT_EQ(radio.ask("\\chk_vfo").reply, "0\n");
    EXPECT_EQ(radio.ask("f").reply, "144390000\n");
}

// Full-duplex satellite work: the main band transmits the uplink, the sub band receives the
// downlink; each set goes to its band with the band command before it, and the controls end on
// the band the operator had.
TEST(RigctlSatellite, UplinkOnTheMainBandDownlinkOnTheSub) {
    for (const char* tx : {"Main", "Sub"}) {
        Radio radio;
        EXPECT_EQ(radio.ask(std::string("S 1 ") + tx).commands, std::vector<std::string>{}) << tx;
        EXPECT_EQ(radio.ask("s").reply, std::string("1\n") + tx + "\n");
        for (int cycle = 0; cycle < 3; ++cycle) {
            const std::string down = std::to_string(435100000 + cycle * 100);
            const std::string up = std::to_string(145900000 - cycle * 50);
            EXPECT_EQ(radio.ask("F " + down).commands,
                      (std::vector<std::string>{"dc1;", "FA00" + down + ";", "dc0;"}));
            EXPECT_EQ(radio.ask("I " + up).commands, std::vector<std::string>{"FA00" + up + ";"});
            EXPECT_EQ(radio.ask("f").reply, down + "\n");
            EXPECT_EQ(radio.ask("i").reply, up + "\n");
            radio.write("dc1;FA00" + down + ";dc0;FA00" + up + ";");
            radio.info = infoReply("00" + up, '4', '0');
            radio.report();
            EXPECT_EQ(radio.ask("f").reply, down + "\n");
            EXPECT_EQ(radio.ask("i").reply, up + "\n");
        }
        // The same with the VFOs named.
        radio.ask("\\set_vfo_opt 1");
        EXPECT_EQ(radio.ask("F Sub 435200000").commands,
                  (std::vector<std::string>{"dc1;", "FA00435200000;", "dc0;"}));
        EXPECT_EQ(radio.ask("F Main 145800000").commands, std::vector<std::string>{"FA00145800000;"});
        EXPECT_EQ(radio.ask("f Sub").reply, "435200000\n");
        EXPECT_EQ(radio.ask("f Main").reply, "145800000\n");
        EXPECT_EQ(radio.ask("M Sub USB 0").commands, (std::vector<std::string>{"dc1;", "md2;", "dc0;"}));
        // Split off ends the satellite work.
        radio.ask("S VFOA 0 VFOA");
        EXPECT_EQ(radio.ask("s VFOA").reply, "0\nVFOA\n");
    }
    // The controls moved to the sub band: before it reports, reads answer what is known of it.
    Radio moved;
    moved.state.sawWrite("dc1;IF;");
    moved.info = infoReply("00435000000", '2', '1');
    moved.report();  // the sub band on VFO B
    EXPECT_EQ(moved.ask("f").reply, "435000000\n");
    moved.state.sawWrite("dc0;IF;");
    EXPECT_EQ(moved.ask("f").reply, "144390000\n");  // the main band as it last reported
    EXPECT_EQ(moved.ask("v").reply, "VFOA\n");
    moved.state.sawWrite("dc1;IF;");
    EXPECT_EQ(moved.ask("f").reply, "435000000\n");
    EXPECT_EQ(moved.ask("v").reply, "VFOB\n");
    EXPECT_EQ(moved.ask("m").reply, "USB\n2100\n");

    // The operator on the sub band: the uplink goes to the main band and back.
    Radio radio;
    radio.state.sawWrite("dc1;IF;");
    radio.ask("S 1 Sub");
    EXPECT_EQ(radio.ask("I 145900000").commands, (std::vector<std::string>{"dc0;", "FA00145900000;", "dc1;"}));
    EXPECT_EQ(radio.ask("F 435100000").commands, std::vector<std::string>{"FA00435100000;"});
}

// While the program tracks a satellite on a band, a client's frequency or mode set there is
// refused with "the radio's present state refuses it", and reads answer as always; the other
// band, and everything but frequency and mode, stay the client's.
TEST(RigctlSatellite, SetsToATrackedBandAreRefusedUntilTrackingStops) {
    struct Case {
        const char* request;
        bool mainTracked, subTracked;
        const char* reply;
    };
    for (const Case& c : std::vector<Case>{
             {"F 145900000", true, false, "RPRT -9\n"},       // the band in control
             {"F 145900000", false, true, "RPRT 0\n"},
             {"M USB 0", true, false, "RPRT -9\n"},
             {"I 145900000", true, false, "RPRT -9\n"},       // VFO B of the main band
             {"X LSB 0", true, false, "RPRT -9\n"},
             {"G UP", true, false, "RPRT -9\n"},
             {"G CPY", true, false, "RPRT -9\n"},
             {"\\set_vfo_opt 1", true, true, "RPRT 0\n"},
             {"T 1", true, true, "RPRT 0\n"},                 // PTT is the operator's and the client's
             {"C 885", true, true, "RPRT 0\n"},
             {"f", true, true, "144390000\n"},
             {"m", true, true, "FM\n12000\n"},
         }) {
        Radio radio;
        radio.state.setTracked(kMainBand, c.mainTracked);
        radio.state.setTracked(kSubBand, c.subTracked);
        const Outcome out = radio.ask(c.request);
        EXPECT_EQ(out.reply, c.reply) << c.request;
        if (std::string(c.reply) == "RPRT -9\n") {
            EXPECT_TRUE(out.commands.empty()) << c.request;
        }
    }
    // The satellite split: the downlink set is refused while the sub band is tracked, the uplink
    // while the main band is; once tracking stops both go through again.
    Radio radio;
    radio.ask("S 1 Main");
    radio.state.setTracked(kSubBand, true);
    EXPECT_EQ(radio.ask("F 435100000").reply, "RPRT -9\n");
    EXPECT_EQ(radio.ask("M USB 0").reply, "RPRT -9\n");
    EXPECT_EQ(radio.ask("I 145900000").reply, "RPRT 0\n");
    radio.state.setTracked(kMainBand, true);
    EXPECT_EQ(radio.ask("I 145900000").reply, "RPRT -9\n");
    radio.state.setTracked(kMainBand, false);
    radio.state.setTracked(kSubBand, false);
    EXPECT_EQ(radio.ask("F 435100000").commands, (std::vector<std::string>{"dc1;", "FA00435100000;", "dc0;"}));
}

TEST(RigctlSetQueue, KeepsTheLatestOfEachKindWithoutChangingTheMeaning) {
    struct QueueCase {
        std::vector<std::string> added;
        std::string written;
    } cases[] = {
        // A Doppler stream: only the latest frequency of each VFO.
        {{"FA00145000000;", "FB00435000000;", "FA00145000100;", "FB00435000200;"}, "FA00145000100;FB00435000200;"},
        {{"tx;", "rx;", "tx;"}, "tx;"},
        {{"md2;", "md4;"}, "md4;"},
        // A mode set for VFO A, then VFO B chosen: the VFO B mode must not reach VFO A.
        {{"md2;", "fn1;", "md4;"}, "md2;fn1;md4;"},
        {{"fn1;", "fn0;"}, "fn0;"},
        {{"fn1;", "md4;", "fn0;"}, "fn1;md4;fn0;"},
        {{"dc1;", "FA00145000000;", "dc0;", "FA00146000000;"}, "dc1;FA00145000000;dc0;FA00146000000;"},
        // Every tuning step counts.
        {{"up;", "up;", "dn;"}, "up;up;dn;"},
    };
    for (const QueueCase& c : cases) {
        SetQueue q;
        for (const std::string& s : c.added) q.add(s);
        EXPECT_EQ(q.take(), c.written) << c.written;
        EXPECT_TRUE(q.empty());
    }
}

}  // namespace
}  // namespace rp::rigctl

namespace rp::rigctl {
namespace {

// Several requests on one line, read as Hamlib's daemon reads them: each with the arguments it
// takes, each answered in order and in the form its own prefix selects.
TEST(RigctlLines, SeveralRequestsOnOneLineAreEachAnswered) {
    const Case cases[] = {
        {"f m v", "144390000\nFM\n12000\nVFOA\n", {}},
        {"fmv", "144390000\nFM\n12000\nVFOA\n", {}},
        {"+f +m +v",
         "get_freq:\nFrequency: 144390000\nRPRT 0\nget_mode:\nMode: FM\nPassband: 12000\nRPRT 0\n"
         "get_vfo:\nVFO: VFOA\nRPRT 0\n",
         {}},
        {";f;m;v", "get_freq:;Frequency: 144390000;RPRT 0\nget_mode:;Mode: FM;Passband: 12000;RPRT 0\nget_vfo:;VFO: VFOA;RPRT 0\n", {}},
        {"|f|m", "get_freq:|Frequency: 144390000|RPRT 0\nget_mode:|Mode: FM|Passband: 12000|RPRT 0\n", {}},
        {",f,m", "get_freq:,Frequency: 144390000,RPRT 0\nget_mode:,Mode: FM,Passband: 12000,RPRT 0\n", {}},
        {"f +m", "144390000\nget_mode:\nMode: FM\nPassband: 12000\nRPRT 0\n", {}},  // each its own form
        // CQRLOG's poll in the VFO form.
        {"+f currVFO +m currVFO +v currVFO",
         "get_freq: currVFO\nFrequency: 144390000\nRPRT 0\nget_mode: currVFO\nMode: FM\nPassband: 12000\nRPRT 0\n"
         "get_vfo: currVFO\nVFO: VFOA\nRPRT 0\n",
         {}},
        {"f VFOB f VFOA", "432100000\n144390000\n", {}},
        // Sets mixed with reads: each read sees the sets before it.
        {"F 145500000 f", "RPRT 0\n145500000\n", {"FA00145500000;"}},
        {"M USB 0 m F 145600000 f", "RPRT 0\nUSB\n2100\nRPRT 0\n145600000\n", {"md2;", "FA00145600000;"}},
        {"S 1 VFOB I 145501000 i", "RPRT 0\nRPRT 0\n145501000\n", {"sp1;", "FB00145501000;"}},
        // A refused set keeps the ones before it and sends nothing of its own.
        {"F 145500000 F 999 f", "RPRT 0\nRPRT -1\n145500000\n", {"FA00145500000;"}},
        // Unknown requests among them: each unknown character answered as Hamlib's daemon does.
        {"f zzz m", "144390000\nRPRT -11\nRPRT -11\nRPRT -11\nFM\n12000\n", {}},
        {"f \\frobnicate 1 2 m", "144390000\nRPRT -11\n", {}},  // a long one takes the rest
        {"f q m", "144390000\nRPRT 0\n", {}},                  // nothing behind the q
    };
    for (const Case& c : cases) {
        Radio radio;
        radio.info = infoReply("00432100000", '2', '1');
        radio.report();
        radio.info = infoReply("00144390000", '4', '0');
        radio.report();
        ExpectAnswer(radio, c);
    }
    // A request that waits for a reading keeps its place: the ones before it are answered,
    // it and the ones behind it come when the reading has.
    Radio radio;
    Session s;
    Outcome out;
    ASSERT_TRUE(s.feed("F 145500000 l STRENGTH f\nm\n", radio.state, out, radio.now));
    EXPECT_EQ(out.reply, "RPRT 0\n");
    EXPECT_EQ(out.commands, std::vector<std::string>{"FA00145500000;"});
    EXPECT_TRUE(s.parked());
    radio.reportMeter("SM0010");
    Outcome later;
    ASSERT_TRUE(s.resume(radio.state, later, radio.now));
    EXPECT_EQ(later.reply, "-14\n145500000\nFM\n12000\n");
    EXPECT_TRUE(later.commands.empty()) << "the set went out once";
}

// The names each request takes, and the answers of two lines (a value, then a report) that
// Hamlib's client reads whole.
TEST(RigctlLines, ListsAndTwoLineAnswersInHamlibsLayout) {
    const Case cases[] = {
        {"V ?", "VFOA VFOB Sub Main MEM \nRPRT 0\n", {}},
        {"M ?", "CW USB LSB FM \nRPRT 0\n", {}},
        {"U ?", "TONE TSQL LOCK MUTE RIT SATMODE \nRPRT 0\n", {}},
        {"u ?", "TONE TSQL LOCK MUTE RIT SATMODE \n", {}},
        {"l ?", "RAWSTR STRENGTH \n", {}},
        {"L ?", "\nRPRT 0\n", {}},
        {"G ?", "CPY UP DOWN \nRPRT 0\n", {}},
        {"\\vfo_op ?", "CPY UP DOWN \nRPRT 0\n", {}},
        {"+u ?", "get_func: ?\nTONE TSQL LOCK MUTE RIT SATMODE \nRPRT 0\n", {}},
        {"\\get_vfo_list", "VFOA VFOB Sub Main MEM \n", {}},  // without Hamlib's NUL byte
        {"+\\get_vfo_list", "get_vfo_list:\nVFOs: VFOA VFOB Sub Main MEM \nRPRT 0\n", {}},
        {"\\get_lock_mode", "0\nRPRT 0\n", {}},
        {"+\\get_lock_mode", "get_lock_mode:\nLocked: 0\nRPRT 0\n", {}},
        {"\\client_version 2.7.0", "2.7.0\nRPRT 0\n", {}},
        {"\\set_trn ON", "RPRT 0\n", {}},
        {"\\set_trn RIG", "RPRT 0\n", {}},
        {"\\set_trn OFF", "RPRT -9\n", {}},  // the radio always reports its changes
        {"\\set_trn maybe", "RPRT -1\n", {}},
        {"\\get_trn", "RIG\n", {}},
        {"u SATMODE", "0\n", {}},
        {"l RFPOWER", "RPRT -1\n", {}},
        {"L RFPOWER 0.5", "RPRT -1\n", {}},
        {"\\power2mW 0.5 145000000 FM", "22500\n", {}},  // half of 45 W
        {"\\power2mW 1 435000000 USB", "40000\n", {}},
        {"\\power2mW 1 1296000000 FM", "10000\n", {}},
        {"+\\power2mW 0.1 145000000 FM", "power2mW: 0.1 145000000 FM\nPower mW: 4500\nRPRT 0\n", {}},
        {"\\power2mW 0.5 14000000 USB", "RPRT -1\n", {}},  // not a band of this radio
        {"\\power2mW 2 145000000 FM", "RPRT -1\n", {}},
        {"\\mW2power 20000 435000000 FM", "0.500000\n", {}},
        {"\\mW2power 90000 145000000 FM", "1.000000\n", {}},
    };
    for (const Case& c : cases) {
        Radio radio;
        ExpectAnswer(radio, c);
    }
    // The clock is the computer's: a time in ISO 8601 with its offset, then a report.
    Radio radio;
    const std::string clock = radio.ask("\\get_clock").reply;
    ASSERT_EQ(clock.size(), 29u + 1 + 7) << clock;
    EXPECT_EQ(clock.substr(4, 1) + clock.substr(10, 1) + clock.substr(19, 1) + clock.substr(26, 1) + clock.substr(29, 1),
              "-T.:\n") << clock;
    EXPECT_EQ(clock.substr(30), "RPRT 0\n");
    EXPECT_EQ(std::stoi(clock.substr(0, 4)) >= 2024, true) << clock;
}

// The satellite split, by the function Hamlib names it with.
TEST(RigctlLines, SatModeIsTheSatelliteSplit) {
    Radio radio;
    EXPECT_EQ(radio.ask("S 1 Sub").reply, "RPRT 0\n");
    EXPECT_EQ(radio.ask("u SATMODE").reply, "1\n");
    EXPECT_EQ(radio.ask("S 0 VFOA").reply, "RPRT 0\n");
    EXPECT_EQ(radio.ask("u SATMODE").reply, "0\n");
    // Turned on by the function: the main band transmits.
    Radio split;
    split.info = infoReply("00144390000", '4', '0', '1');  // a split between the VFOs
    split.report();
    Outcome o = split.ask("U SATMODE 1");
    EXPECT_EQ(o.reply, "RPRT 0\n");
    EXPECT_EQ(o.commands, std::vector<std::string>{"sp0;"});
    EXPECT_EQ(split.ask("u SATMODE s").reply, "1\n1\nMain\n");
    EXPECT_EQ(split.ask("U SATMODE 0 u SATMODE").reply, "RPRT 0\n0\n");
}

// \dump_caps read back as CQRLOG reads it: "name: value" lines (a tab or blanks after the colon).
std::map<std::string, std::string> capsOf(const std::string& text) {
    std::map<std::string, std::string> caps;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        const size_t colon = l.find(':');
        if (l.empty() || l[0] == '\t' || colon == std::string::npos) continue;
        size_t v = colon + 1;
        while (v < l.size() && (l[v] == ' ' || l[v] == '\t')) ++v;
        caps[l.substr(0, colon)] = l.substr(v);
    }
    return caps;
}

TEST(RigctlLines, DumpCapsDescribesTheRadioAsServed) {
    Radio radio;
    const std::string reply = radio.ask("+\\dump_caps").reply;
    ASSERT_EQ(reply.rfind("dump_caps:\nCaps dump for model: 2007\n", 0), 0u) << reply.substr(0, 80);
    const std::string end = "\n\nOverall backend warnings: 0\nRPRT 0\n";
    EXPECT_EQ(reply.substr(reply.size() - end.size()), end);
    EXPECT_EQ(radio.ask("\\dump_caps").reply, DumpCaps() + "RPRT 0\n");
    std::map<std::string, std::string> caps = capsOf(reply);
    EXPECT_EQ(caps["Model name"], "TS-790");
    EXPECT_EQ(caps["Mfg name"], "Kenwood");
    EXPECT_EQ(caps["VFO list"], "VFOA VFOB Sub Main MEM ");
    EXPECT_EQ(caps["Mode list"], "CW USB LSB FM ");
    EXPECT_EQ(caps["Get functions"], "TONE TSQL LOCK MUTE RIT SATMODE ");
    EXPECT_EQ(caps["Get level"], "RAWSTR STRENGTH ");
    EXPECT_EQ(caps["Set level"], "");
    EXPECT_EQ(caps["VFO Ops"], "CPY UP DOWN ");
    EXPECT_EQ(caps["Max RIT"], "-9.900kHz/+9.900kHz");
    for (const char* yes : {"Can get VFO", "Can set VFO", "Can get Frequency", "Can set Split VFO", "Can get Split Freq",
                            "Can get DCD", "Can set Func", "Can get Level", "Can get power2mW"}) {
        EXPECT_EQ(caps[yes], "Y") << yes;
    }
    for (const char* no : {"Can set Level", "Can set XIT", "Can set Power Stat", "Can set Tuning Step"}) {
        EXPECT_EQ(caps[no], "N") << no;
    }
    EXPECT_NE(caps["CTCSS"].find("38 tones"), std::string::npos);
    // The three bands, 23 cm with them, and their nominal output.
    for (const char* range : {"\t144000000 Hz - 148000000 Hz\n", "\t430000000 Hz - 450000000 Hz\n",
                              "\t1240000000 Hz - 1300000000 Hz\n", "High power: 45 W", "High power: 40 W",
                              "High power: 10 W"}) {
        EXPECT_NE(reply.find(range), std::string::npos) << range;
    }
    // Every line that names something has a value or is a heading.
    for (const auto& [name, value] : caps) EXPECT_FALSE(name.empty()) << value;
}

}  // namespace
}  // namespace rp::rigctl
