// What rigctld clients read when the answer is not in what the radio last reported: the value
// a client has just set, the S-meter and the busy signal (asked of the radio), a radio that
// stops answering, and the VFO-first request forms of a client in VFO mode.
#include <csignal>
#include <cstring>
#include <map>
#include <set>
#include <thread>

#include "rigctld_peer.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class RadioReads : public SharedRadio {
protected:
    // rigsim's options with the log of the replies it sends.
    std::vector<std::string> withReplyLog(std::vector<std::string> options) {
        options.insert(options.end(), {"--reply-log", dir + "/replies.log"});
        return options;
    }
    // The last reply of rigsim that begins with `code` ("SM0007;"), empty if none. Its log
    // is written 20 ms after the reply's last character.
    std::string lastReply(const std::string& code) {
        sleepMs(100);
        std::string last;
        for (const std::string& l : linesOf(readFile(dir + "/replies.log"))) {
            if (l.rfind(code, 0) == 0) last = l;
        }
        return last;
    }
    size_t received(const std::string& command) {
        sleepMs(100);
        const std::vector<std::string> log = simLog();
        return static_cast<size_t>(std::count(log.begin(), log.end(), command));
    }
};

// The reading of an S-meter reply "SMnnnn;".
int meterOf(const std::string& reply) { return reply.size() == 7 ? std::stoi(reply.substr(2, 4)) : -1; }

bool isWholeNumber(const std::string& s) {
    size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
    return i < s.size() && s.find_first_not_of("0123456789", i) == std::string::npos;
}

TEST_F(RadioReads, AReadRightAfterASetAnswersTheValueSetForEveryClient) {
    startShared();
    // Hamlib's rigctl reads both VFOs when it opens: VFO B is asked of the radio the first time.
    // Its two information replies take 160 ms of the 4800-baud line, and the sets wait for
    // them: let them pass, so that the sets below go out one by one as they come.
    ASSERT_EQ(rigctl({"v"}).status, 0);
    ASSERT_TRUE(waitLog("fn1;"));
    sleepMs(300);
    // One rigctl invocation: each read follows its set at once, long before the radio's
    // report of it.
    Ran r = rigctl({"F", "145500000", "f", "M", "USB", "0", "m", "V", "VFOB",
                    "v", "F", "432200000", "f"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> got = linesOf(r.out);
    ASSERT_EQ(got.size(), 5u) << r.out;
    EXPECT_EQ(got[0], "145500000");
    EXPECT_EQ(got[1], "USB");
    EXPECT_EQ(got[3], "VFOB");
    EXPECT_EQ(got[4], "432200000");
    ASSERT_TRUE(waitRow(5, "VFO B  - 432.200.0"));
    ASSERT_TRUE(waitRow(4, "VFO A  - 145.500.0"));

    // Another client reads what one has just set; once the radio has reported, its word.
    Client setter(port), reader(port);
    const size_t switched = simLog().size();
    EXPECT_EQ(setter.ask("V VFOA\n"), "RPRT 0\n");
    // The switch is the setter's own until it stands: the setter goes quiet for a moment.
    ASSERT_TRUE(waitFor("the switch standing", [&] {
        const std::vector<std::string> log = simLogFrom(switched);
        return std::find(log.begin(), log.end(), "fn0;") != log.end();
    }));
    EXPECT_EQ(setter.ask("F 145600000\n"), "RPRT 0\n");
    EXPECT_EQ(reader.ask("f\nv\n", 2), "145600000\nVFOA\n");
    EXPECT_EQ(setter.ask("T 1\n"), "RPRT 0\n");
    EXPECT_EQ(reader.ask("t\n"), "1\n");
    EXPECT_EQ(setter.ask("S 1 VFOB\n"), "RPRT 0\n");
    EXPECT_EQ(reader.ask("s\n", 2), "1\nVFOB\n");
    EXPECT_EQ(setter.ask("I 432300000\n"), "RPRT 0\n");
    EXPECT_EQ(reader.ask("i\n"), "432300000\n");
    EXPECT_EQ(setter.ask("T 0\nS 0 VFOB\n", 2), "RPRT 0\nRPRT 0\n");
    EXPECT_EQ(reader.ask("t\ns\n", 3), "0\n0\nVFOA\n");  // split off: the VFO in use transmits
    // The radio has taken them (T 1 and S 1 merged with the T 0 and S 0 behind them).
    ASSERT_TRUE(waitLog("FB00432300000;"));
    ASSERT_TRUE(waitRow(4, "VFO A  - 145.600.0"));
    EXPECT_EQ(reader.ask("f\ni\nt\n", 3), "145600000\n432300000\n0\n");

    // A channel: the request set beside the frequency.
    EXPECT_EQ(setter.ask("E 5\n"), "RPRT 0\n");
    EXPECT_EQ(reader.ask("e\n"), "5\n");
    ASSERT_TRUE(waitLog("mc 05;"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(reader.ask("e\n"), "5\n") << "the radio's word";
}

TEST_F(RadioReads, TheSMeterIsAskedOfTheRadioWhenNoFreshReadingIsThere) {
    startShared(withReplyLog({"--meter"}));
    // No key asked for a reading: Hamlib's rigctl still gets a number.
    Ran r = rigctl({"l", "STRENGTH"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(isWholeNumber(r.out.substr(0, r.out.find('\n')))) << r.out << r.err;

    // Readings 400 ms apart are all older than 250 ms: each asks the radio once and answers
    // its reply; the dB figure follows the raw reading (the same raw, the same figure; a
    // higher one, not a lower figure).
    Client raw(port);
    std::map<int, int> strengthOf;  // raw reading -> dB figure
    for (int i = 0; i < 10; ++i) {
        sleepMs(400);
        const size_t asked = received("sm;");
        r = rigctl({"l", "STRENGTH"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string strength = r.out.substr(0, r.out.find('\n'));
        ASSERT_TRUE(isWholeNumber(strength)) << r.out << r.err;
        EXPECT_EQ(received("sm;"), asked + 1) << "reading " << i;
        const int reading = meterOf(lastReply("SM"));
        // The same reading, fresh: answered without asking again.
        EXPECT_EQ(raw.ask("l RAWSTR\n"), std::to_string(reading) + "\n") << "reading " << i;
        EXPECT_EQ(received("sm;"), asked + 1) << "reading " << i;
        const auto known = strengthOf.find(reading);
        if (known != strengthOf.end()) {
            EXPECT_EQ(known->second, std::stoi(strength)) << "raw " << reading;
        }
        strengthOf[reading] = std::stoi(strength);
    }
    EXPECT_GE(strengthOf.size(), 2u) << "the meter never moved";
    int previous = -1000;
    for (const auto& [reading, strength] : strengthOf) {
        EXPECT_GE(strength, previous) << "raw " << reading;
        previous = strength;
    }
}

TEST_F(RadioReads, DcdFollowsTheRadiosBusySignal) {
    startShared(withReplyLog({"--busy"}));
    Client plain(port);
    std::set<std::string> seen;
    for (int i = 0; i < 40 && seen.size() < 2; ++i) {
        sleepMs(400);
        const Ran r = rigctl({"get_dcd"});  // rigctl sends it as \get_dcd
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string busy = lastReply("BY");
        ASSERT_EQ(busy.size(), 4u) << "the radio was not asked; rigctl: " << r.out << r.err;
        EXPECT_EQ(r.out, busy.substr(2, 1) + "\n") << "reply " << busy;
        seen.insert(r.out);
        // The long name, and the short one Hamlib's clients send (the byte 0x8b), on a plain
        // socket: answered from the same fresh reading.
        EXPECT_EQ(plain.ask("\\get_dcd\n\x8b\n", 2), r.out + r.out);
    }
    EXPECT_EQ(seen.size(), 2u) << "the busy signal never went both ways";
}

// rigsim stopped (SIGSTOP: the line stays open, nothing answers) until the end of the scope.
struct StoppedRadio {
    int pid;
    explicit StoppedRadio(int p) : pid(p) { ::kill(pid, SIGSTOP); }
    ~StoppedRadio() { ::kill(pid, SIGCONT); }
};

TEST_F(RadioReads, ARadioThatDoesNotAnswerTimesOutOneRequestWhileOthersAreServed) {
    startShared(withReplyLog({"--meter"}));
    Client waiting(port), other(port);
    sleepMs(400);
    {
        const StoppedRadio stopped(rigsimPid());
        const auto t0 = Clock::now();
        waiting.send("l STRENGTH\nf\n");
        sleepMs(100);
        // Served meanwhile, while the first client's lines wait behind its request.
        EXPECT_EQ(other.ask("f\nv\n", 2), "144390000\nVFOA\n");
        waiting.receive(0);
        EXPECT_EQ(waiting.pending, "") << "answered before the radio could";
        EXPECT_EQ(waiting.line(3000), "RPRT -5");
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
        EXPECT_GE(ms, 500) << "no time given to the radio";
        EXPECT_LE(ms, 3000);
        EXPECT_EQ(waiting.line(), "144390000");
        // Hamlib's rigctl is told of the time-out.
        const Ran r = rigctl({"l", "STRENGTH"});
        EXPECT_NE((r.out + r.err).find("timed out"), std::string::npos) << r.out << r.err;
    }
    // The radio answers again: so does the meter.
    sleepMs(1000);
    const std::string again = waiting.ask("l RAWSTR\n");
    EXPECT_TRUE(isWholeNumber(again.substr(0, again.find('\n')))) << again;
    EXPECT_EQ(again, std::to_string(meterOf(lastReply("SM"))) + "\n");
}

TEST_F(RadioReads, VfoModeIsAClientsOwnAndNamedVfosAreTheOnesMeant) {
    startShared();
    Client vfoMode(port), plain(port);
    // The VFO form is off to begin with, as with Hamlib's daemon without -o; a client may turn
    // it on for itself, and off again, as gpredict and Hamlib's clients ask.
    EXPECT_EQ(vfoMode.ask("\\chk_vfo\n"), "0\n");
    EXPECT_EQ(vfoMode.ask("\\set_vfo_opt 1\n"), "RPRT 0\n");
    EXPECT_EQ(vfoMode.ask("\\chk_vfo\n"), "1\n");
    EXPECT_EQ(plain.ask("\\chk_vfo\n"), "0\n");
    EXPECT_EQ(plain.ask("\\set_vfo_opt 0\n"), "RPRT 0\n");
    EXPECT_EQ(plain.ask("\\chk_vfo\n"), "0\n");

    const struct {
        const char* request;
        const char* answer;
    } cases[] = {
        {"F VFOA 145900000\n", "RPRT 0\n"},
        {"f VFOA\n", "145900000\n"},
        {"F VFOB 145800000\n", "RPRT 0\n"},
        {"f VFOB\n", "145800000\n"},
        {"f VFOA\n", "145900000\n"},  // a named VFO is the one set, not the one in use
        {"f currVFO\n", "145900000\n"},
        {"T currVFO 0\n", "RPRT 0\n"},
        {"t currVFO\n", "0\n"},
        {"m currVFO\n", "FM\n12000\n"},
        {"S VFOA 1 VFOB\n", "RPRT 0\n"},
        {"s VFOA\n", "1\nVFOB\n"},
        {"I currVFO 145700000\n", "RPRT 0\n"},  // the transmit VFO of the split: B
        {"i currVFO\n", "145700000\n"},
        {"f VFOB\n", "145700000\n"},
        {"S VFOA 0 VFOB\n", "RPRT 0\n"},
        {"v\n", "VFOA\n"},
    };
    for (const auto& c : cases) {
        const int lines = static_cast<int>(std::count(c.answer, c.answer + std::strlen(c.answer), '\n'));
        EXPECT_EQ(vfoMode.ask(c.request, lines), c.answer) << c.request;
    }
    // The other connection keeps the plain forms.
    EXPECT_EQ(plain.ask("f\n"), "145900000\n");
    EXPECT_EQ(plain.ask("F 145950000\n"), "RPRT 0\n");
    EXPECT_EQ(vfoMode.ask("f VFOA\n"), "145950000\n");
    ASSERT_TRUE(waitLog("FB00145700000;"));
    // The panel shows the VFO in use as the radio reports it; VFO B is not in use here.
    ASSERT_TRUE(waitRow(4, "VFO A  - 145.950.0"));

    EXPECT_EQ(vfoMode.ask("\\set_vfo_opt 0\n"), "RPRT 0\n");
    EXPECT_EQ(vfoMode.ask("\\chk_vfo\n"), "0\n");
    EXPECT_EQ(vfoMode.ask("f\nt\n", 2), "145950000\n0\n");
    // Hamlib's own client in VFO mode names VFO A in every split frequency it sets.
    EXPECT_EQ(vfoMode.ask("\\set_vfo_opt 1\nI VFOA 145750000\n", 2), "RPRT 0\nRPRT 0\n");
}

}  // namespace
}  // namespace e2e
