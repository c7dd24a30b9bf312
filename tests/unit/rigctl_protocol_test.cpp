// The rigctld protocol: request lines in, replies and radio commands out, answered from what
// the radio last reported.
#include <gtest/gtest.h>

#include "rigctl/protocol.h"

namespace rp::rigctl {
namespace {

// An information reply: frequency, mode digit, function digit, split, transmit, channel.
std::string infoReply(const std::string& hz11, char mode, char function, char split = '0', char tx = '0',
                      const std::string& channel = "00") {
    return "IF" + hz11 + "05000" + "+0000" + "0" + "00" + channel + tx + mode + function + "0" + split + "0" +
           "08" + "0";
}

struct Radio {
    RadioState state;
    std::string info = infoReply("00144390000", '4', '0');
    std::string meter;
    void report() { state.update({true, info, meter}); }
    Outcome ask(const std::string& line) {
        report();
        return Answer(line, state);
    }
};

struct Case {
    std::string request;
    const char* reply;
    std::vector<std::string> commands;
};

TEST(RigctlProtocol, AnswersReadsAndSetsFromTheLastReport) {
    const Case cases[] = {
        {"f", "144390000\n", {}},
        {"\\get_freq", "144390000\n", {}},
        {"m", "FM\n12000\n", {}},
        {"v", "VFOA\n", {}},
        {"t", "0\n", {}},
        {"s", "0\nVFOB\n", {}},
        {"e", "0\n", {}},
        {"\\chk_vfo", "0\n", {}},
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
        {"V VFOB", "RPRT 0\n", {"fn1;"}},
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
        {"G CPY", "RPRT -11\n", {}},
        {"l STRENGTH", "RPRT -11\n", {}},  // no S-meter reply yet
        {"l RFPOWER", "RPRT -11\n", {}},
        {"J 100", "RPRT -11\n", {}},
        {"\\set_powerstat 0", "RPRT -11\n", {}},
        {"xyz", "RPRT -11\n", {}},
        {std::string("\x01\xff\x80", 3), "RPRT -11\n", {}},
        {"", "", {}},
        {"   ", "", {}},
    };
    for (const Case& c : cases) {
        Radio radio;
        Outcome o = radio.ask(c.request);
        EXPECT_EQ(o.reply, c.reply) << c.request;
        EXPECT_EQ(o.commands, c.commands) << c.request;
        EXPECT_FALSE(o.close) << c.request;
    }
}

TEST(RigctlProtocol, FollowsTheRadiosStateForVfoSplitMemoryAndMeter) {
    Radio radio;
    // VFO B in use, split on, transmitting, USB, channel 07: the reads follow.
    radio.info = infoReply("00432100000", '2', '1', '1', '1', "07");
    radio.meter = "SM0006";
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
    // "V VFOB" and "F ..." in one write: the frequency is VFO B's, and so are the reads.
    EXPECT_EQ(radio.ask("V VFOB").commands, std::vector<std::string>{"fn1;"});
    EXPECT_EQ(radio.ask("v").reply, "VFOB\n");
    EXPECT_EQ(radio.ask("f").reply, "435500000\n");
    EXPECT_EQ(radio.ask("F 432100000").commands, std::vector<std::string>{"FB00432100000;"});
    EXPECT_EQ(radio.ask("f").reply, "432100000\n");
    EXPECT_EQ(radio.ask("I 145000000").commands, std::vector<std::string>{"FA00145000000;"});
    // Reports from before the commands went out do not undo the choice ...
    radio.info = infoReply("00144400000", '4', '0');
    EXPECT_EQ(radio.ask("v").reply, "VFOB\n");
    // ... the first change after they went out is the radio's answer, whatever it says.
    radio.state.written();
    radio.info = infoReply("00144400000", '4', '0', '0', '1');
    EXPECT_EQ(radio.ask("v").reply, "VFOA\n");
    EXPECT_EQ(radio.ask("F 145000000").commands, std::vector<std::string>{"FA00145000000;"});
    // Memory mode chosen: no frequency set until the radio is back on a VFO.
    radio.ask("V MEM");
    EXPECT_EQ(radio.ask("F 145000000").reply, "RPRT -9\n");
}

TEST(RigctlProtocol, KnowsTheOtherVfoOnlyOnceReportedOrSet) {
    Radio radio;
    EXPECT_EQ(radio.ask("i").reply, "RPRT -11\n");
    radio.info = infoReply("00435500000", '2', '1');  // VFO B reported
    radio.report();
    radio.info = infoReply("00144390000", '4', '0');  // back on VFO A
    EXPECT_EQ(radio.ask("i").reply, "435500000\n");
    radio.ask("I 436000000");
    EXPECT_EQ(radio.ask("i").reply, "436000000\n");
    // A change of band puts the other band's VFOs in use.
    radio.ask("V Sub");
    EXPECT_EQ(radio.ask("i").reply, "RPRT -11\n");
}

TEST(RigctlProtocol, UsesOnlyWholeReports) {
    Radio radio;
    radio.report();
    // The next information reply half in: the whole last one still answers.
    radio.info = "IF001452";
    EXPECT_EQ(radio.ask("f").reply, "144390000\n");
    // A joined reply store (the next reply behind the first) reads from its start.
    radio.info = infoReply("00145250000", '4', '0') + ";IF0";
    EXPECT_EQ(radio.ask("f").reply, "145250000\n");
    radio.meter = "SM00";
    EXPECT_EQ(radio.ask("l STRENGTH").reply, "RPRT -11\n");
}

TEST(RigctlProtocol, RefusesEverythingBeforeTheFirstReportAndWithoutLink) {
    for (const char* request : {"f", "F 145000000", "T 1", "\\dump_state", "\\chk_vfo", "+f"}) {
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
}

TEST(RigctlProtocol, ExtendedResponses) {
    const Case cases[] = {
        {"+f", "get_freq:\nFrequency: 144390000\nRPRT 0\n", {}},
        {"+\\get_freq", "get_freq:\nFrequency: 144390000\nRPRT 0\n", {}},
        {";f", "get_freq:;Frequency: 144390000;RPRT 0\n", {}},
        {"|m", "get_mode:|Mode: FM|Passband: 12000|RPRT 0\n", {}},
        {",s", "get_split_vfo:,Split: 0,TX VFO: VFOB,RPRT 0\n", {}},
        {"+M USB 2400", "set_mode: USB 2400\nRPRT 0\n", {"md2;"}},
        {";F abc", "set_freq: abc;RPRT -1\n", {}},
        {"+l STRENGTH", "get_level: STRENGTH\nRPRT -11\n", {}},
        {"+J 5", "RPRT -11\n", {}},
    };
    for (const Case& c : cases) {
        Radio radio;
        Outcome o = radio.ask(c.request);
        EXPECT_EQ(o.reply, c.reply) << c.request;
        EXPECT_EQ(o.commands, c.commands) << c.request;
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
}

TEST(RigctlLineReader, CutsLinesAnyWayTheyCome) {
    Radio radio;
    radio.report();
    LineReader reader;
    Outcome out;
    // Several commands in one write, CRLF and LF, a line split over two reads.
    EXPECT_TRUE(reader.feed("f\r\nF 14", radio.state, out));
    EXPECT_EQ(out.reply, "144390000\n");
    EXPECT_TRUE(reader.feed("5000000\nT 1\nq\nF 146000000\n", radio.state, out));
    EXPECT_EQ(out.reply, "144390000\nRPRT 0\nRPRT 0\nRPRT 0\n");
    EXPECT_EQ(out.commands, (std::vector<std::string>{"FA00145000000;", "tx;"}));
    EXPECT_TRUE(out.close);  // nothing behind the "q" is taken

    // Binary garbage: an error report where each line ended, nothing for the radio.
    LineReader other;
    Outcome junk;
    EXPECT_TRUE(other.feed(std::string("\0\x01\xfe\nF\x80\n\n", 7), radio.state, junk));
    EXPECT_EQ(junk.reply, "RPRT -11\nRPRT -1\n");
    EXPECT_TRUE(junk.commands.empty());
}

TEST(RigctlLineReader, ALineLongerThan4KiBEndsTheClient) {
    Radio radio;
    radio.report();
    LineReader reader;
    Outcome out;
    EXPECT_TRUE(reader.feed(std::string(LineReader::kMaxLine, 'x'), radio.state, out));
    EXPECT_FALSE(reader.feed("y", radio.state, out));
    EXPECT_TRUE(out.commands.empty());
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
