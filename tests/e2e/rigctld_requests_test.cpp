// Every request of Hamlib's real rigctl (NET rigctl, model 2) that rigpilot serves beyond
// frequency, mode, VFO and PTT: what the radio receives for it, and what a read shows once the
// radio has answered.
#include <algorithm>
#include <chrono>
#include <thread>

#include "rigctld_peer.h"

namespace e2e {
namespace {

class RigctldRequests : public SharedRadio {
protected:
    void SetUp() override {
        SharedRadio::SetUp();
        startShared({"--meter", "--busy"});
        // Hamlib's rigctl reads both VFOs when it opens, VFO B by switching to it and back:
        // VFO B, not reported yet, is asked of the radio once, and known from then on.
        Ran r = rigctl({"f"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "144390000\n") << r.err;
        ASSERT_TRUE(waitLog("fn1;"));
        ASSERT_TRUE(waitLog("fn0;"));
    }
    // One request on a plain socket of its own (Hamlib's client reads a VFO not in use by
    // asking for the one in use, and does not send a scan at all): its answer.
    std::string ask(const std::string& request, int lines) const { return Client(port).ask(request, lines); }
};

TEST_F(RigctldRequests, EachBecomesTheRadiosCommandAndReadsBackWhatTheRadioTook) {
    struct Row {
        std::vector<std::string> set;
        std::vector<std::string> radio;  // what rigsim receives, in order, less "IF;"
        std::vector<std::string> read;   // a whole line alone goes on a plain socket, words to rigctl
        std::string answer;              // of the read, once the radio has reported
    } rows[] = {
        {{"U", "MUTE", "1"}, {"mt1;"}, {"u", "MUTE"}, "1\n"},
        {{"U", "MUTE", "0"}, {"mt0;"}, {"u", "MUTE"}, "0\n"},
        {{"U", "LOCK", "1"}, {"lk1;"}, {"u", "LOCK"}, "1\n"},
        {{"U", "LOCK", "0"}, {"lk0;"}, {"u", "LOCK"}, "0\n"},
        {{"U", "TONE", "1"}, {"to1;"}, {"u", "TONE"}, "1\n"},
        {{"U", "TSQL", "1"}, {"ct1;", "cn;"}, {"u", "TSQL"}, "1\n"},
        {{"U", "RIT", "1"}, {"rt1;"}, {"u", "RIT"}, "1\n"},
        {{"J", "30"}, {"rc;", "ru;", "ru;", "ru;"}, {"j"}, "30\n"},
        {{"J", "-120"}, {"rc;", "rd;", "rd;", "rd;", "rd;", "rd;", "rd;", "rd;", "rd;", "rd;", "rd;", "rd;", "rd;"}, {"j"}, "-120\n"},
        {{"C", "1000"}, {"CN12;\\r"}, {"c"}, "1000\n"},
        {{"R", "+"}, {"os1;"}, {"r"}, "+\n"},
        {{"R", "None"}, {"os0;"}, {"r"}, "None\n"},
        {{"G", "CPY"}, {"FB00144390000;", "fn1;", "md4;", "fn0;"}, {"\\get_vfo_info VFOB"}, "144390000\nFM\n12000\n0\n0\n"},
        {{"X", "USB", "0"}, {"fn1;", "md2;", "fn0;"}, {"x"}, "USB\n2100\n"},
        // Hamlib's client turns split on before it sets the transmit VFO.
        {{"K", "432200000", "LSB", "0"}, {"sp1;", "FB00432200000;", "fn1;", "md1;", "fn0;"}, {"k"}, "432200000\nLSB\n2100\n"},
        {{"S", "0", "VFOA"}, {"sp0;"}, {"s"}, "0\nVFOA\n"},
        {{"g VFO 0"}, {"sc1;"}, {}, ""},
        {{"g STOP 0"}, {"sc0;"}, {"m"}, "FM\n12000\n"},
    };
    for (const Row& row : rows) {
        const size_t before = simLog().size();
        if (row.set.size() == 1 && row.set[0].find(' ') != std::string::npos) {
            EXPECT_EQ(ask(row.set[0] + "\n", 1), "RPRT 0\n") << row.set[0];
        } else {
            Ran r = rigctl(row.set);
            ASSERT_EQ(r.status, 0) << row.set[0] << ": " << r.err;
        }
        ASSERT_TRUE(waitFor(row.set[0] + " at the radio", [&] {
            std::vector<std::string> got;
            for (const std::string& l : simLogFrom(before)) {
                if (l != "IF;") got.push_back(l);
            }
            return got == row.radio;
        }, 3000)) << row.set[0] << " " << (row.set.size() > 1 ? row.set[1] : "");
        if (row.answer.empty()) continue;
        // Once the radio has answered the information request behind the commands.
        ASSERT_TRUE(waitLog("IF;"));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const int lines = static_cast<int>(std::count(row.answer.begin(), row.answer.end(), '\n'));
        if (row.read.size() == 1 && row.read[0].find(' ') != std::string::npos) {
            EXPECT_EQ(ask(row.read[0] + "\n", lines), row.answer) << row.read[0] << " after " << row.set[0];
        } else {
            EXPECT_EQ(rigctl(row.read).out, row.answer) << row.read[0] << " after " << row.set[0];
        }
    }
    // The panel shows the RIT the radio reports in hertz.
    ASSERT_TRUE(waitScreen("-0.12 KHZ"));
}

TEST_F(RigctldRequests, TheMeterAndTheSquelchAreAskedOfTheRadio) {
    // No key pressed: the S-meter is asked for, and answered with the reading.
    const size_t before = simLog().size();
    Ran r = rigctl({"l", "STRENGTH", "l", "RAWSTR"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    for (size_t at = 0, nl; (nl = r.out.find('\n', at)) != std::string::npos; at = nl + 1) lines.push_back(r.out.substr(at, nl - at));
    ASSERT_EQ(lines.size(), 2u) << r.out;
    const int strength = std::stoi(lines[0]);
    const int raw = std::stoi(lines[1]);
    EXPECT_EQ(strength, raw * 4 - 54);
    const std::vector<std::string> log = simLogFrom(before);
    EXPECT_NE(std::find(log.begin(), log.end(), "sm;"), log.end());
    // Two reads close together: one question.
    EXPECT_EQ(std::count(log.begin(), log.end(), "sm;"), 1);
}

}  // namespace
}  // namespace e2e
