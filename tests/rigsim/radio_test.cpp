/*
 * Sends command text to a simulated radio and checks what comes back: direct answers, the fields
 * of its information reply, and announcements it makes unasked. State reaches the radio either
 * through a prepared State passed to its constructor or through commands ended by ";", and the
 * helpers Say and Fields turn the results into comparable text. Tables of cases drive the
 * parameterized tests, while the plain tests hold longer conversations in which each step builds
 * on the last. Two bands, main and sub, keep separate settings, and DC decides which of them later
 * commands reach, so the order of commands inside one string matters.
 */
#include "radio.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "info_reply.h"

namespace rigsim {
namespace {

// Everything the radio answers to `bytes`, joined.
std::string Say(Radio& radio, std::string_view bytes) {
    // Joining loses the borders between replies and their unsolicited flag, so tests that count
    // replies or tell announcements from answers call receive directly.
    std::string all;
    for (const Reply& r : radio.receive(bytes)) all += r.text;
    return all;
}

// The fields of an information reply by name, at their places on the wire.
std::map<std::string, std::string> Fields(const std::string& info) {
    // The offsets run on without gaps after the two letters "IF": 11 digits of frequency end at
    // 12, the step starts at 13, and the offset digit sits at 36. substr throws std::out_of_range
    // when a start lies past the end, so a badly shortened reply aborts the test instead of
    // comparing wrong pieces.
    return {
        {"freq", info.substr(2, 11)},   {"step", info.substr(13, 5)},  {"rit", info.substr(18, 5)},
        {"ritOn", info.substr(23, 1)},  {"unused", info.substr(24, 2)}, {"channel", info.substr(26, 2)},
        {"tx", info.substr(28, 1)},     {"mode", info.substr(29, 1)},  {"function", info.substr(30, 1)},
        {"scan", info.substr(31, 1)},   {"split", info.substr(32, 1)}, {"tone", info.substr(33, 1)},
        {"toneNo", info.substr(34, 2)}, {"offset", info.substr(36, 1)},
    };
}

// Asks for a fresh reply on each call, for the band the controls follow at that moment. A field
// name that Fields does not know makes at() throw rather than pass quietly.
std::string Field(Radio& radio, const std::string& name) { return Fields(radio.infoReply()).at(name); }

// A starting state and its effect on the reply. The function edits a default State before the
// Radio is built from it, so no command parsing is involved.
struct InfoCase {
    const char* name;
    std::function<void(State&)> set;
    std::map<std::string, std::string> expected;  // fields that differ from the start state
};

class InfoReplyTest : public ::testing::TestWithParam<InfoCase> {};

TEST_P(InfoReplyTest, EveryFieldComesFromTheState) {
    State s;
    GetParam().set(s);
    Radio radio(s);
    const std::string info = radio.infoReply();
    // InfoReplyFault gives an empty text for a well-formed reply. This has to be an ASSERT,
    // because Fields below relies on the fixed length.
    ASSERT_EQ(InfoReplyFault(info), "") << info;
    // These are the fields of an untouched State. The case's own entries overwrite them, and the
    // whole map is compared, so a field that changes without being listed in the case fails as
    // well.
    std::map<std::string, std::string> want = {
        {"freq", "00144390000"}, {"step", "05000"}, {"rit", "+0000"}, {"ritOn", "0"},
        {"unused", "00"}, {"channel", "00"}, {"tx", "0"}, {"mode", "4"}, {"function", "0"},
        {"scan", "0"}, {"split", "0"}, {"tone", "0"}, {"toneNo", "08"}, {"offset", "0"},
    };
    for (const auto& [k, v] : GetParam().expected) want[k] = v;
    EXPECT_EQ(Fields(info), want) << info;
}

INSTANTIATE_TEST_SUITE_P(
    States, InfoReplyTest,
    ::testing::Values(
        InfoCase{"start", [](State&) {}, {}},
        InfoCase{"vfoB", [](State& s) { s.bands[kMain].function = kVfoB; },
                 {{"freq", "00432100000"}, {"mode", "2"}, {"function", "1"}}},
        InfoCase{"ritMinusInHertz", [](State& s) { s.bands[kMain].ritOn = true; s.bands[kMain].ritHz = -120; },
                 {{"rit", "-0120"}, {"ritOn", "1"}}},
        InfoCase{"ritPlusLimit", [](State& s) { s.bands[kMain].ritHz = kRitLimitHz; }, {{"rit", "+9900"}}},
        InfoCase{"transmitScanCoarse",
                 [](State& s) {
                     // The transmit flag belongs to the State as a whole, whereas scan and step
                     // belong to a band. The later sub band cases depend on this difference.
                     s.transmitting = true;
                     s.bands[kMain].scan = true;
                     s.bands[kMain].coarseStep = true;
                 },
                 {{"tx", "1"}, {"scan", "1"}, {"step", "25000"}}},
        InfoCase{"vfoExtras",
                 [](State& s) { s.bands[kMain].vfoExtras = {true, true, 38, 2}; s.bands[kMain].channel = 47; },
                 {{"split", "1"}, {"tone", "1"}, {"toneNo", "38"}, {"offset", "2"}, {"channel", "47"}}},
        InfoCase{"memoryShowsTheRecalledChannel",
                 [](State& s) {
                     // In memory mode the reply is built from memoryVfo and memoryExtras. The tone
                     // is switched off in the VFO's extras and on in the memory's, so the expected
                     // "1" can only come from the memory. The frequency 1296500000 is padded to
                     // eleven digits, "01296500000".
                     Band& b = s.bands[kMain];
                     b.function = kMemory;
                     b.channel = 9;
                     b.memoryVfo = {1296500000, kCwNarrow};
                     b.memoryExtras = {false, true, 12, 1};
                     b.vfoExtras.toneOn = false;
                 },
                 {{"freq", "01296500000"}, {"mode", "7"}, {"function", "2"}, {"channel", "09"},
                  {"tone", "1"}, {"toneNo", "12"}, {"offset", "1"}}},
        // With the controls on the sub band every field but the transmitter's is the sub band's.
        InfoCase{"subBandStart", [](State& s) { s.control = kSub; }, {{"freq", "00435000000"}}},
        InfoCase{"subBandFields",
                 [](State& s) {
                     // The main band gets different values on purpose: an offset of 500, split on,
                     // tone 38. Any of them leaking into the reply would show, split included,
                     // since the case does not list it and it must therefore stay "0".
                     s.control = kSub;
                     s.bands[kMain].ritHz = 500;
                     s.bands[kMain].vfoExtras = {true, true, 38, 2};
                     Band& sub = s.bands[kSub];
                     sub.function = kVfoB;
                     sub.ritOn = true;
                     sub.ritHz = -2550;
                     sub.channel = 31;
                     sub.coarseStep = true;
                     sub.vfoExtras = {false, true, 12, 1};
                 },
                 {{"freq", "00145950000"}, {"function", "1"}, {"rit", "-2550"}, {"ritOn", "1"},
                  {"channel", "31"}, {"step", "25000"}, {"tone", "1"}, {"toneNo", "12"}, {"offset", "1"}}},
        InfoCase{"subBandShowsTheTransmitter", [](State& s) { s.control = kSub; s.transmitting = true; },
                 {{"freq", "00435000000"}, {"tx", "1"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Input and answer are std::string rather than const char* because some inputs contain a NUL byte,
// which would end a C string early.
struct Exchange {
    const char* name;
    std::string sent;
    std::string answer;  // "<IF>" stands for the information reply after the whole exchange
};

class ParseTest : public ::testing::TestWithParam<Exchange> {};

TEST_P(ParseTest, RepliesAsTheRadio) {
    Radio radio;
    std::string got = Say(radio, GetParam().sent);
    std::string want = GetParam().answer;
    // The marker is four characters long and is replaced after the exchange has run, so the
    // expected reply carries the settings the commands left behind. The loop ends because an
    // information reply never contains the marker itself.
    for (std::size_t at; (at = want.find("<IF>")) != std::string::npos;) want.replace(at, 4, radio.infoReply());
    EXPECT_EQ(got, want);
}

// Rubbish directly before "IF;" costs one "?;" and the IF is still answered, even after 1000 bytes
// of 0xFF. Line ends between commands are skipped without an answer. The inputs starting with "\0"
// pass their length explicitly, since the std::string constructor would otherwise stop at the NUL
// and leave nothing to send.
INSTANTIATE_TEST_SUITE_P(
    Commands, ParseTest,
    ::testing::Values(
        Exchange{"upperAndLower", "id;ID;Id;", "ID007;ID007;ID007;"},
        Exchange{"severalInOneWrite", "md2;sm;by;IF;", "SM0000;BY0;<IF>"},
        Exchange{"lineEndsBetweenCommands", "CN12;\r\n\rcn;\rIF;", "CN12;<IF>"},
        Exchange{"queries", "to;fn;md;os;sp;rt;ai;tn;fa;fb;mc;",
                 "TO0;FN0;MD4;OS0;SP0;RT0;AI0;TN08;FA00144390000;FB00432100000;MC 00;"},
        Exchange{"strayKeyBeforeIf", "gIF;", "?;<IF>"},
        Exchange{"nulBeforeIf", std::string("\0IF;", 4), "?;<IF>"},
        Exchange{"leftKeyTextThenIf", std::string("\0KIF;", 5), "?;<IF>"},
        Exchange{"unknown", "zz;", "?;"},
        Exchange{"loneTerminator", ";", "?;"},
        Exchange{"shortFrequency", "FA0014439;", "?;"},
        Exchange{"outOfBand", "FA00050000000;", "?;"},
        Exchange{"toneOutOfRange", "CN99;CN;", "?;CN08;"},
        Exchange{"emptyFunction", "fn;", "FN0;"},
        Exchange{"badDigit", "sp2;md5;fn3;os3;", "?;?;?;?;"},
        Exchange{"parameterOnQuery", "IF1;sm1;", "?;?;"},
        Exchange{"memoryPromptLeftover", "fn2;0 12;", "?;"},
        Exchange{"noiseWithoutTerminator", std::string(1000, '\xff') + "IF;", "?;<IF>"}),
    [](const auto& info) { return std::string(info.param.name); });

// The radio must keep an unfinished command from one receive call to the next. Nothing may be
// answered before the ";" arrives, and "AI1;" stays silent even then, so its effect is read from
// the state instead.
TEST(Parse, CommandCutAcrossWritesIsOneCommand) {
    Radio radio;
    for (const char* part : {"A", "I", "1", ";"}) EXPECT_EQ(Say(radio, part), "");
    EXPECT_TRUE(radio.state().autoInfo);
    EXPECT_EQ(Say(radio, "I"), "");
    EXPECT_EQ(Say(radio, "F;"), radio.infoReply());
}

// Commands and the fields they should leave in the information reply. PerBandTest takes the same
// type, so a change here affects both tables.
struct SetCase {
    const char* name;
    const char* sent;
    std::map<std::string, std::string> fields;
};

class SetTest : public ::testing::TestWithParam<SetCase> {};

TEST_P(SetTest, ChangesTheStateWithoutAReply) {
    Radio radio;
    // Auto-information is off in a new radio, so a successful setting produces no text. An empty
    // answer therefore also shows that no command in the string was refused. Fields not listed in
    // the case go unchecked here.
    EXPECT_EQ(Say(radio, GetParam().sent), "");
    for (const auto& [k, v] : GetParam().fields) EXPECT_EQ(Field(radio, k), v) << k;
}

// FB changes VFO B while A is shown, so the visible frequency stays until fn1 selects B. In the
// same way "mc 12;" in VFO mode changes the channel number alone; the frequency is still the
// VFO's.
INSTANTIATE_TEST_SUITE_P(
    Commands, SetTest,
    ::testing::Values(
        SetCase{"mode", "md2;", {{"mode", "2"}}},
        SetCase{"vfoB", "fn1;", {{"function", "1"}, {"freq", "00432100000"}, {"mode", "2"}}},
        SetCase{"vfoAFrequency", "FA00145500000;", {{"freq", "00145500000"}}},
        SetCase{"otherVfoOnly", "FB00433000000;", {{"freq", "00144390000"}}},
        SetCase{"vfoBFrequencyShown", "FB01296500000;fn1;", {{"freq", "01296500000"}}},
        SetCase{"toggles", "sp1;rt1;sc1;to1;", {{"split", "1"}, {"ritOn", "1"}, {"scan", "1"}, {"tone", "1"}}},
        SetCase{"offsetAndTone", "os2;tn12;", {{"offset", "2"}, {"toneNo", "12"}}},
        SetCase{"ctcssTone", "CN38;\r", {{"toneNo", "38"}}},
        SetCase{"step", "st1;", {{"step", "25000"}}},
        SetCase{"transmit", "tx;", {{"tx", "1"}}},
        SetCase{"receive", "tx;rx;", {{"tx", "0"}}},
        SetCase{"channelInVfoMode", "mc 12;", {{"channel", "12"}, {"function", "0"}, {"freq", "00144390000"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Set, FlagsOutsideTheInformationReplyAnswerTheirQuery) {
    // DC1 puts the controls on the sub band, where the per-band CT and ST are answered too.
    for (const std::string code : {"LK", "MT", "LT", "DC", "MX", "CT", "ST"}) {
        // Each flag is set to 1 and read, then set to 0 and read, so a flag stuck at either value
        // fails one of the two lines. A new radio per code keeps the effect of DC away from the
        // others.
        Radio radio;
        EXPECT_EQ(Say(radio, code + "1;" + code + ";"), code + "1;");
        EXPECT_EQ(Say(radio, code + "0;" + code + ";"), code + "0;");
    }
}

// A conversation with the radio: what is sent, then the fields the information reply shows.
struct Step {
    std::string sent;
    std::map<std::string, std::string> fields;
};

// Runs all steps on one radio, so each step starts from where the last one ended. The fields are
// read once after the whole text of a step, not after each command in it, and no step may contain
// a query, because any answer counts as a failure.
void Converse(Radio& radio, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        EXPECT_EQ(Say(radio, step.sent), "") << step.sent;
        const auto shown = Fields(radio.infoReply());
        for (const auto& [k, v] : step.fields) EXPECT_EQ(shown.at(k), v) << "after " << step.sent << ": " << k;
    }
}

TEST(Memory, WriteThenRecallByChannelAndFunction) {
    // Read "MW0 0500146940000401082" by position: split 0, a blank, channel 05, frequency
    // 00146940000, mode 4; the closing 1, 08 and 2 are tone on, tone number and offset. Going back
    // with fn0 shows the VFO with its own offset 0, so recalling a channel does not overwrite the
    // VFO.
    Radio radio;
    Converse(radio, {
        {"MW0 0500146940000401082;\r", {{"freq", "00144390000"}}},  // the VFO stays
        {"mc 05;fn2;", {{"freq", "00146940000"}, {"mode", "4"}, {"function", "2"}, {"channel", "05"},
                        {"tone", "1"}, {"toneNo", "08"}, {"offset", "2"}}},
        {"fn0;", {{"freq", "00144390000"}, {"function", "0"}, {"offset", "0"}}},
    });
}

TEST(Memory, SelectingAChannelInMemoryModeRecallsIt) {
    Radio radio;
    // The digit after MW is the split flag, which is why channel 12 shows split 1 and channel 13
    // shows 0. Once fn2 has selected memory mode, MC alone switches the displayed frequency. Its
    // blank is optional: "mc 12;" and "MC13;" both work.
    Converse(radio, {
        {"MW1 1201296500000300010;MW0 1300432500000200050;fn2;", {}},
        {"mc 12;", {{"freq", "01296500000"}, {"mode", "3"}, {"split", "1"}}},
        {"MC13;", {{"freq", "00432500000"}, {"mode", "2"}, {"split", "0"}}},
    });
}

TEST(Memory, ProgrammingSequenceOfTheCurrentChannel) {
    // The clearing write, memory mode, then the write itself, as the P key sends them.
    Radio radio;
    // Channel 07 holds an entry first, so the clearing write has something to remove. The last
    // write arrives while memory mode already shows the channel, and the new frequency must appear
    // without another MC or FN.
    Converse(radio, {
        {"mc 07;MW0 0700144200000200010;", {}},
        {"MW0 070000000000040108 ;fn2;MW0 0700145500000401081;",
         {{"freq", "00145500000"}, {"function", "2"}, {"channel", "07"}, {"tone", "1"}, {"offset", "1"}}},
    });
}

// Two forms empty a channel: the full-length one, with a zero frequency and a blank as its last
// character, and the short one, with just zeros after the channel number.
TEST(Memory, ClearingWritesEmptyTheChannel) {
    for (const char* clear : {"MW0 050000000000040108 ;", "MW0 0000;"}) {
        Radio radio;
        // Skips the four characters "MW0 " to take the channel from the clearing text, giving "05"
        // for the first form and "00" for the second, so the setup fills the same channel that is
        // cleared.
        const std::string channel = std::string(clear).substr(4, 2);
        Say(radio, "MW0 " + channel + "00146940000401082;mc " + channel + ";fn2;");
        ASSERT_EQ(Field(radio, "freq"), "00146940000");
        EXPECT_EQ(Say(radio, clear), "") << clear;
        // Checks both the stored entry and the display: the radio is still in memory mode on this
        // channel, so the reply has to fall to an all-zero frequency at once.
        EXPECT_FALSE(radio.state().memory[std::stoul(channel)].used) << clear;
        EXPECT_EQ(Field(radio, "freq"), "00000000000") << clear;
    }
}

TEST(Memory, MalformedWritesAreRefused) {
    for (const char* bad : {
             "MW0 0500146940000401082",   // no terminator yet: nothing happens
             ";MW0 05146940000401082;",   // too short, not zeros
             "MW2 0500146940000401082;",  // split digit
             "MW00500146940000401082;",   // no blank
             "MW0 0500050000000401082;",  // out of band
             "MW0 0500146940000901082;",  // mode
             "MW0 0500146940000401992;",  // tone number
             "MW0 0500146940000401083;",  // offset
             "MW0 0500146940000401082 ;", // too long
         }) {
        Radio radio;
        std::string answer = Say(radio, bad);
        // Three answers are possible because the inputs differ. The first has no terminator and
        // stays silent, the second starts with a lone ";" that is refused by itself, giving
        // "?;?;", and the others give one "?;". The check that counts is the next one, that
        // channel 5 stays unused.
        EXPECT_TRUE(answer == "" || answer == "?;" || answer == "?;?;") << bad;
        EXPECT_FALSE(radio.state().memory[5].used) << bad;
    }
}

// A command text and the full eleven-digit frequency it should leave on display.
struct StepCase {
    const char* name;
    const char* sent;
    const char* freq;
};

class StepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepTest, UpAndDownMoveTheActiveFrequencyByTheStep) {
    Radio radio;
    Say(radio, GetParam().sent);
    EXPECT_EQ(Field(radio, "freq"), GetParam().freq);
}

// A step is 5 kHz, or 25 kHz after st1: 144390000 + 25000 = 144415000. At the edges tuning wraps
// inside the band: 147995000 + 5000 would reach 148000000, so it goes to 144000000, and one step
// down from there returns to 147995000.
INSTANTIATE_TEST_SUITE_P(
    Commands, StepTest,
    ::testing::Values(StepCase{"up", "up;", "00144395000"}, StepCase{"down", "dn;dn;", "00144380000"},
                      StepCase{"coarse", "st1;up;", "00144415000"},
                      StepCase{"vfoB", "fn1;up;", "00432105000"},
                      StepCase{"otherVfoStays", "fn1;up;fn0;", "00144390000"},
                      StepCase{"wrapsAtBandTop", "FA00147995000;up;", "00144000000"},
                      StepCase{"wrapsAtBandBottom", "FA00144000000;dn;", "00147995000"}),
    [](const auto& info) { return std::string(info.param.name); });

// With channels 10, 40 and 90 filled, one step up from 10 gives 40. Two more pass 90 and wrap to
// 10, and a step down from 10 wraps to 90. Empty channels in between are skipped.
TEST(Step, InMemoryModeUpAndDownGoToTheNextUsedChannel) {
    Radio radio;
    Converse(radio, {
        {"MW0 1000145000000400010;MW0 4000146000000400010;MW0 9000147000000400010;fn2;mc 10;", {}},
        {"up;", {{"channel", "40"}, {"freq", "00146000000"}}},
        {"up;up;", {{"channel", "10"}}},
        {"dn;", {{"channel", "90"}, {"freq", "00147000000"}}},
    });
}

// The offset counts hertz, 10 Hz a step; the panel reads "+0.03 KHZ" from "+0030".
TEST(Rit, UpDownAndClearInStepsOfTenHertz) {
    // Three steps up and five down give 30 - 50 = -20 hertz. RC zeroes the offset but leaves RIT
    // switched on, and RU still moves the offset while RIT is off.
    Radio radio;
    Converse(radio, {
        {"rt1;ru;ru;ru;", {{"rit", "+0030"}, {"ritOn", "1"}}},
        {"rd;rd;rd;rd;rd;", {{"rit", "-0020"}}},
        {"rc;", {{"rit", "+0000"}, {"ritOn", "1"}}},
        {"rt0;ru;", {{"rit", "+0010"}, {"ritOn", "0"}}},
    });
}

TEST(Rit, StopsAtNinePointNineKilohertz) {
    for (int sign : {1, -1}) {
        State s;
        // Starts one step short of the limit, at 9890. Three steps outward stop at 9900, and one
        // step back must show 9890 again, which proves that the steps beyond the limit were
        // dropped and not counted up behind the display.
        s.bands[kMain].ritHz = (kRitLimitHz - kRitStepHz) * sign;
        Radio radio(s);
        Converse(radio, {{sign > 0 ? "ru;ru;ru;" : "rd;rd;rd;", {{"rit", sign > 0 ? "+9900" : "-9900"}}}});
        Converse(radio, {{sign > 0 ? "rd;" : "ru;", {{"rit", sign > 0 ? "+9890" : "-9890"}}}});
    }
}

TEST(Rit, WholeRangeStepByStep) {
    Radio radio;
    // 9900 / 10 + 5 = 995 steps down, five more than needed to reach the lower limit. The 1980
    // steps up then cover exactly the range from -9900 to +9900, so a total that had run past the
    // limit would end short of the top.
    for (int i = 0; i < kRitLimitHz / kRitStepHz + 5; ++i) radio.receive("rd;");
    EXPECT_EQ(Field(radio, "rit"), "-9900");
    for (int i = 0; i < 2 * kRitLimitHz / kRitStepHz; ++i) radio.receive("ru;");
    EXPECT_EQ(Field(radio, "rit"), "+9900");
}

// Satellite work: the uplink on the main band, the downlink on the sub band.
TEST(Bands, EachBandKeepsItsOwnFrequencyAndTheInformationReplyFollowsTheControls) {
    Radio radio;
    // DC comes first in each string because FA and MD act on the band selected at that moment.
    // Passing kMain or kSub to infoReply reads a band's reply without moving the controls.
    EXPECT_EQ(Say(radio, "dc1;FA00435100000;md2;"), "");
    EXPECT_EQ(Say(radio, "dc0;FA00145900000;md1;"), "");
    EXPECT_EQ(Say(radio, "IF;fa;md;dc;"), radio.infoReply(kMain) + "FA00145900000;MD1;DC0;");
    EXPECT_EQ(Fields(radio.infoReply(kMain))["freq"], "00145900000");
    EXPECT_EQ(Fields(radio.infoReply(kMain))["mode"], "1");
    EXPECT_EQ(Say(radio, "dc1;IF;fa;fb;md;dc;"),
              radio.infoReply(kSub) + "FA00435100000;FB00145950000;MD2;DC1;");
    EXPECT_EQ(Fields(radio.infoReply(kSub))["freq"], "00435100000");
    EXPECT_EQ(Fields(radio.infoReply(kSub))["mode"], "2");
    // The transmitter is the main band's: keyed from the sub band's controls, it sends on the
    // uplink, and both bands' replies show it.
    EXPECT_EQ(Say(radio, "tx;"), "");
    EXPECT_EQ(Fields(radio.infoReply(kMain))["tx"], "1");
    EXPECT_EQ(Fields(radio.infoReply(kSub))["tx"], "1");
    EXPECT_EQ(Fields(radio.infoReply(kMain))["freq"], "00145900000");
    Say(radio, "dc0;rx;");
    EXPECT_EQ(Fields(radio.infoReply(kSub))["tx"], "0");
}

TEST(Bands, StartOnTwoDifferentBands) {
    Radio radio;
    // The sub band's VFOs start on the opposite bands to the main band's: A on 435 MHz and B on
    // 145.95 MHz. FA and FB therefore name the controlled band's VFOs, not fixed ones for the
    // whole radio.
    EXPECT_EQ(Say(radio, "dc;fa;fb;md;fn;dc1;dc;fa;fb;md;fn;"),
              "DC0;FA00144390000;FB00432100000;MD4;FN0;DC1;FA00435000000;FB00145950000;MD4;FN0;");
}

// A command given to the sub band changes the sub band's information reply and leaves the
// main band's as it was; the same on the main band.
class PerBandTest : public ::testing::TestWithParam<SetCase> {};

TEST_P(PerBandTest, ChangesOnlyTheBandTheControlsFollow) {
    for (int controlled : {kMain, kSub}) {
        const int other = controlled == kMain ? kSub : kMain;
        Radio radio;
        // Channel 12 holds a frequency, so that the memory commands have something to show.
        Say(radio, "MW0 1200146940000401082;");
        // Taken before DC is sent, so the comparison covers the band switch as well as the
        // command: neither may alter the other band's reply.
        const std::string before = radio.infoReply(other);
        EXPECT_EQ(Say(radio, std::string(controlled == kSub ? "dc1;" : "dc0;") + GetParam().sent), "");
        EXPECT_EQ(radio.infoReply(other), before) << GetParam().sent;
        const auto shown = Fields(radio.infoReply(controlled));
        for (const auto& [k, v] : GetParam().fields)
            EXPECT_EQ(shown.at(k), v) << GetParam().sent << " on band " << controlled << ": " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PerBandTest,
    ::testing::Values(SetCase{"frequencyA", "FA01296500000;", {{"freq", "01296500000"}}},
                      SetCase{"vfoBAndItsFrequency", "FB01270000000;fn1;", {{"freq", "01270000000"}, {"function", "1"}}},
                      SetCase{"mode", "md3;", {{"mode", "3"}}},
                      SetCase{"memory", "mc 12;fn2;", {{"freq", "00146940000"}, {"channel", "12"}, {"offset", "2"}}},
                      SetCase{"up", "FA01296500000;up;", {{"freq", "01296505000"}}},
                      SetCase{"coarseDown", "FA01296500000;st1;dn;", {{"freq", "01296475000"}, {"step", "25000"}}},
                      SetCase{"rit", "rt1;ru;ru;", {{"rit", "+0020"}, {"ritOn", "1"}}},
                      SetCase{"ritDown", "rd;", {{"rit", "-0010"}}},
                      SetCase{"scan", "sc1;", {{"scan", "1"}}},
                      SetCase{"split", "sp1;", {{"split", "1"}}},
                      SetCase{"toneAndOffset", "to1;tn21;os1;", {{"tone", "1"}, {"toneNo", "21"}, {"offset", "1"}}},
                      SetCase{"ctcssTone", "CN33;\r", {{"toneNo", "33"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bands, PerBandQueriesAnswerForTheControlledBand) {
    Radio radio;
    // TN and CN work on one tone number, so setting tn05 alone makes the later queries answer both
    // TN05 and CN05. Every value set here differs from the main band's starting value, so an
    // answer from the wrong band cannot pass.
    EXPECT_EQ(Say(radio, "dc1;ct1;st1;rt1;sc1;sp1;to1;tn05;os2;mc 07;md2;"), "");
    const std::string sub = "CT1;ST1;RT1;SC1;SP1;TO1;TN05;CN05;OS2;MC 07;MD2;";
    const std::string main = "CT0;ST0;RT0;SC0;SP0;TO0;TN08;CN08;OS0;MC 00;MD4;";
    const std::string ask = "ct;st;rt;sc;sp;to;tn;cn;os;mc;md;";
    EXPECT_EQ(Say(radio, ask), sub);
    EXPECT_EQ(Say(radio, "dc0;" + ask), main);
    EXPECT_EQ(Say(radio, "dc1;" + ask), sub);
}

TEST(Bands, SharedFunctionsAreTheSameFromEitherBand) {
    Radio radio;
    // Set from the sub band and read from the main band, so a flag kept per band would answer 0
    // here.
    EXPECT_EQ(Say(radio, "dc1;lk1;mt1;lt1;mx1;dc0;lk;mt;lt;mx;"), "LK1;MT1;LT1;MX1;");
    radio.setMeter(7);
    radio.setBusy(true);
    EXPECT_EQ(Say(radio, "sm;by;dc1;sm;by;"), "SM0007;BY1;SM0007;BY1;");
}

TEST(Bands, TheMemoriesAreSharedAndAWriteShowsOnEveryBandShowingTheChannel) {
    Radio radio;
    // Both bands show channel 20 in memory mode before the second write. That write is followed by
    // no recall, so it has to refresh each band that displays the channel.
    Say(radio, "MW0 2000146940000401082;mc 20;fn2;dc1;mc 20;fn2;");
    EXPECT_EQ(Fields(radio.infoReply(kMain))["freq"], "00146940000");
    EXPECT_EQ(Fields(radio.infoReply(kSub))["freq"], "00146940000");
    Say(radio, "MW0 2000439000000200080;");
    EXPECT_EQ(Fields(radio.infoReply(kMain))["freq"], "00439000000");
    EXPECT_EQ(Fields(radio.infoReply(kSub))["freq"], "00439000000");
}

// The tuning dial moves the band the controls follow; a scan goes on on its own band, VFO
// scan by the step and memory scan through the channels that hold a frequency, paused while busy.
TEST(Bands, TheDialMovesTheControlledBandAndEachScanItsOwn) {
    Radio radio;
    // Leaves the sub band scanning memories from channel 03 while the controls are back on the
    // main band, so dial and scan act on different bands.
    Say(radio, "MW0 0300145000000400010;MW0 0600146000000400010;dc1;fn2;mc 03;sc1;dc0;");
    radio.tuneStep(true);
    EXPECT_EQ(Fields(radio.infoReply(kMain))["freq"], "00144395000");
    EXPECT_EQ(Fields(radio.infoReply(kSub))["channel"], "06");
    // Passing false leaves the dial still and lets the scans alone advance: the main band stays at
    // 144395000, and the sub band wraps from 06 to 03, the two being the only filled channels.
    radio.tuneStep(false);
    EXPECT_EQ(Fields(radio.infoReply(kMain))["freq"], "00144395000");
    EXPECT_EQ(Fields(radio.infoReply(kSub))["channel"], "03");
    radio.setBusy(true);
    radio.tuneStep(false);
    EXPECT_EQ(Fields(radio.infoReply(kSub))["channel"], "03");
    radio.setBusy(false);
    // The scan now runs on the main band while the controls sit on the sub band. scanning() must
    // still say yes, as it reports a scan on either band, and the step moves the main VFO from
    // 144395000 to 144400000.
    Say(radio, "sc1;dc1;sc0;");
    EXPECT_TRUE(radio.scanning());
    radio.tuneStep(false);
    EXPECT_EQ(Fields(radio.infoReply(kMain))["freq"], "00144400000");
    EXPECT_EQ(Fields(radio.infoReply(kSub))["channel"], "03");
    Say(radio, "dc0;sc0;");
    EXPECT_FALSE(radio.scanning());
}

// Commands the radio does not have, and parameters it does not take, are all answered "?;"
// and change nothing.
TEST(Refused, EveryRefusalIsTheSameAnswerAndChangesNothing) {
    for (const char* bad : {
             "xt;", "xt1;", "fr1;", "ft0;", "ex0570008;", "fw0000;", "ty;",  // not on this radio
             "dc2;", "dc11;", "rt2;", "sc2;", "sp2;", "to2;", "ct2;", "lk2;", "mt2;", "st2;", "ai3;",
             "os3;", "tn00;", "tn39;", "tn1;", "tn123;", "CN00;", "CN5;", "CN123;", "md0;", "md5;",
             "fn3;", "fax;", "FA0043510000;", "FB00500000000;", "ru1;", "rd1;", "rc0;", "up1;",
             "tx1;", "rx0;", "mc 100;", "mc 1;",
         }) {
        Radio radio;
        // With auto-information on, a refused command that still changed something would add an
        // announcement, so exactly one reply is also evidence that nothing changed.
        radio.receive("AI1;");
        const std::string main = radio.infoReply(kMain), sub = radio.infoReply(kSub);
        auto replies = radio.receive(bad);
        ASSERT_EQ(replies.size(), 1u) << bad;
        EXPECT_EQ(replies[0].text, "?;") << bad;
        EXPECT_EQ(radio.infoReply(kMain), main) << bad;
        EXPECT_EQ(radio.infoReply(kSub), sub) << bad;
    }
}

// How many information replies one write should bring, split into those requested with IF and
// those the radio sends by itself.
struct AutoInfoCase {
    const char* name;
    const char* sent;
    int asked, unasked;
};

class AutoInfoTest : public ::testing::TestWithParam<AutoInfoCase> {};

TEST_P(AutoInfoTest, OneInformationReplyPerChange) {
    Radio radio;
    ASSERT_TRUE(radio.receive("AI1;").empty()) << "switching auto-information on changes nothing";
    int asked = 0, unasked = 0;
    for (const Reply& r : radio.receive(GetParam().sent)) {
        if (r.text.rfind("IF", 0) != 0) continue;  // "?;" and other answers
        EXPECT_EQ(InfoReplyFault(r.text), "") << r.text;
        (r.unsolicited ? unasked : asked)++;
    }
    EXPECT_EQ(asked, GetParam().asked);
    EXPECT_EQ(unasked, GetParam().unasked);
}

// Changes in one write are gathered into a single announcement. An IF after the change already
// shows it and replaces the announcement; an IF before the change does not. Changes the reply has
// no field for, such as LK, are announced too, and setting a value that already holds is not.
INSTANTIATE_TEST_SUITE_P(
    Commands, AutoInfoTest,
    ::testing::Values(AutoInfoCase{"change", "md2;", 0, 1},
                      AutoInfoCase{"noChange", "md4;fn0;sm;", 0, 0},
                      AutoInfoCase{"severalChangesOneReply", "md2;fn1;up;rt1;", 0, 1},
                      AutoInfoCase{"askedReplyShowsTheChange", "md2;IF;", 1, 0},
                      AutoInfoCase{"changeAfterAskedReply", "IF;md2;", 1, 1},
                      AutoInfoCase{"changeOutsideTheReply", "lk1;", 0, 1},
                      AutoInfoCase{"refusedCommand", "md9;", 0, 0},
                      AutoInfoCase{"bandChange", "dc1;", 0, 1},
                      AutoInfoCase{"changeOnTheOtherBand", "dc1;md2;dc0;", 0, 1},
                      AutoInfoCase{"sameBandAgain", "dc0;", 0, 0},
                      AutoInfoCase{"ctcssOnTheSubBand", "dc1;ct1;dc0;", 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AutoInfo, EveryChangeInItsOwnWriteIsAnnounced) {
    Radio radio;
    radio.receive("AI1;");
    // Each command is a separate receive call here, so each brings its own announcement, including
    // the second "up;". The text must equal the reply as it stands after that change.
    for (const char* cmd : {"up;", "up;", "dn;", "rt1;", "tx;"}) {
        auto replies = radio.receive(cmd);
        ASSERT_EQ(replies.size(), 1u) << cmd;
        EXPECT_EQ(replies[0].text, radio.infoReply());
    }
}

// tuneStep returns its announcements in the same way as receive. With auto-information off the
// list is empty although the frequency has moved, and AI0 silences both the dial and later
// commands again.
TEST(AutoInfo, TheRadiosOwnMotionIsAnnouncedOnlyWithAutoInformation) {
    Radio radio;
    EXPECT_TRUE(radio.tuneStep(true).empty());
    EXPECT_EQ(Field(radio, "freq"), "00144395000");
    radio.receive("AI1;");
    auto replies = radio.tuneStep(true);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(replies[0].unsolicited);
    EXPECT_EQ(Fields(replies[0].text)["freq"], "00144400000");
    radio.receive("ai0;");
    EXPECT_TRUE(radio.tuneStep(true).empty());
    EXPECT_TRUE(radio.receive("md2;").empty());
}

// The announcement is the information reply of the band the controls follow, whichever band
// changed.
TEST(AutoInfo, AChangeOnEitherBandSendsTheControlledBandsReply) {
    Radio radio;
    // The replies of this setup are dropped. It leaves the sub band scanning with the controls on
    // the main band, so the next motion changes a band whose reply is not the one announced.
    radio.receive("AI1;dc1;sc1;dc0;");
    auto replies = radio.tuneStep(false);  // the sub band's scan moves on
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].text, radio.infoReply(kMain));
    EXPECT_EQ(Fields(radio.infoReply(kSub))["freq"], "00435005000");
    replies = radio.receive("dc1;");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].text, radio.infoReply(kSub));
}

// The meter value is padded to four digits, so 12 reads "SM0012;".
TEST(Replies, MeterBusyAndModel) {
    Radio radio;
    radio.setMeter(12);
    radio.setBusy(true);
    EXPECT_EQ(Say(radio, "sm;by;id;"), "SM0012;BY1;ID007;");
}

}  // namespace
}  // namespace rigsim
