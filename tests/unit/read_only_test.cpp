// Read-only sharing: every set is refused with Hamlib's security error and sends nothing;
// reads are answered as before.
#include <gtest/gtest.h>

#include "rigctl/protocol.h"

namespace rp::rigctl {
namespace {

const std::string kInfo = "IF0014439000005000+000000000040000080";  // VFO A, 144.390 MHz, FM

TEST(ReadOnly, EverySetIsRefusedAndEveryReadAnswered) {
    RadioState radio;
    radio.update({true, kInfo, "SM0012"});
    const struct {
        const char* request;
        const char* reply;
    } cases[] = {
        {"F 145000000", "RPRT -19\n"}, {"\\set_freq 145000000", "RPRT -19\n"}, {"M USB 0", "RPRT -19\n"},
        {"V VFOB", "RPRT -19\n"},      {"T 1", "RPRT -19\n"},                  {"S 1 VFOB", "RPRT -19\n"},
        {"I 435000000", "RPRT -19\n"}, {"E 5", "RPRT -19\n"},                  {"G UP", "RPRT -19\n"},
        {"F", "RPRT -19\n"},  // refused before its arguments are looked at
        {"+\\set_ptt 1", "set_ptt: 1\nRPRT -19\n"},
        {"f", "144390000\n"},          {"m", "FM\n12000\n"},                   {"v", "VFOA\n"},
        {"t", "0\n"},                  {"s", "0\nVFOA\n"},                     {"e", "0\n"},
        {"\\chk_vfo", "0\n"},          {"\\get_powerstat", "1\n"},             {"\\get_lock_mode", "0\nRPRT 0\n"},
        {"+\\get_freq", "get_freq:\nFrequency: 144390000\nRPRT 0\n"},
        {"x", "FM\n12000\n"},         {"u LOCK", "0\n"},                     {"j", "0\n"},
        {"U MUTE 1", "RPRT -19\n"},   {"C 885", "RPRT -19\n"},               {"g VFO 0", "RPRT -19\n"},
        {"zzz", "RPRT -11\nRPRT -11\nRPRT -11\n"},  // get_xit three times: not available
    };
    ClientOptions reader;
    reader.readOnly = true;
    for (const auto& c : cases) {
        const Outcome out = Answer(c.request, radio, reader);
        EXPECT_EQ(out.reply, c.reply) << c.request;
        EXPECT_TRUE(out.commands.empty()) << c.request;
    }
    EXPECT_EQ(Answer("\\dump_state", radio, reader).reply, DumpState());
    // Before the radio has reported (start-up, a port that went away) a set is refused all the
    // same, and a read finds nothing to answer from.
    RadioState unknown;
    EXPECT_EQ(Answer("F 145000000", unknown, reader).reply, "RPRT -19\n");
    EXPECT_EQ(Answer("T 1", unknown, reader).reply, "RPRT -19\n");
    EXPECT_EQ(Answer("f", unknown, reader).reply, "RPRT -6\n");
    const Outcome q = Answer("q", radio, reader);
    EXPECT_TRUE(q.close);
    EXPECT_EQ(q.reply, "RPRT 0\n");
}

TEST(ReadOnly, TheLineReaderOfAReadOnlyClientRefusesItsSets) {
    RadioState radio;
    radio.update({true, kInfo, ""});
    Session reader;
    reader.options.readOnly = true;
    Outcome out;
    ASSERT_TRUE(reader.feed("f\nT 1\nF 145000000\nq\n", radio, out));
    EXPECT_EQ(out.reply, "144390000\nRPRT -19\nRPRT -19\nRPRT 0\n");
    EXPECT_TRUE(out.commands.empty());
    EXPECT_TRUE(out.close);
}

}  // namespace
}  // namespace rp::rigctl
