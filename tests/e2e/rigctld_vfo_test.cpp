// Every client its own VFO, with Hamlib's own clients of both versions: the plain requests of
// `rigctl -m 2` (one connection per command, as scripts run it), and WSJT-X's split "Rig" as
// Hamlib's client library does it, which reaches VFO B by switching to it and back
// ("V VFOB", "f", "V VFOA"). The radio's log shows what reached it, the panel what it showed.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <ostream>
#include <thread>

#include "rigctld_peer.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// A Hamlib version the server is tried with: its rigctl and the split program built against
// its library (tests/e2e/hamlib_split.c).
struct Hamlib {
    const char* version;
    const char* rigctl;
    const char* split;
    const char* needs;  // what provides them
};
const Hamlib kHamlibs[] = {
    {"4.5.4", kRigctl, HAMLIB_SPLIT_SYSTEM, "Debian's libhamlib-utils and libhamlib-dev (scripts/setup test)"},
    {"4.7.2", HAMLIB_PEER_DIR "/bin/rigctl", HAMLIB_SPLIT_PEER,
     "Hamlib 4.7.2 in shared/peers/hamlib-4.7.2 beside the repository (bin/rigctl, include/, lib/)"},
};

// Named by its version in the test's report.
void PrintTo(const Hamlib& h, std::ostream* os) { *os << "Hamlib " << h.version; }

std::string versionName(const ::testing::TestParamInfo<Hamlib>& info) {
    std::string n = std::string("Hamlib") + info.param.version;
    n.erase(std::remove(n.begin(), n.end(), '.'), n.end());
    return n;
}

class HamlibClients : public SharedRadio, public ::testing::WithParamInterface<Hamlib> {
protected:
    void SetUp() override {
        SharedRadio::SetUp();
        ASSERT_EQ(access(GetParam().rigctl, X_OK), 0) << GetParam().rigctl << " is missing: needs " << GetParam().needs;
        ASSERT_TRUE(GetParam().split[0] != '\0' && access(GetParam().split, X_OK) == 0)
            << "the split program of Hamlib " << GetParam().version << " was not built: needs " << GetParam().needs;
    }
    Ran rigctlOf(const std::vector<std::string>& commands) const {
        std::vector<std::string> argv = {GetParam().rigctl, "-m", "2", "-r", "127.0.0.1:" + std::to_string(port)};
        argv.insert(argv.end(), commands.begin(), commands.end());
        return runCommand(argv);
    }
    Ran split(const std::string& hertz, int rounds) const {
        return runCommand({GetParam().split, "127.0.0.1:" + std::to_string(port), hertz, std::to_string(rounds)});
    }
    std::vector<std::string> panel() {
        std::vector<std::string> rows = screen();
        rows.resize(10);
        return rows;
    }
};

// One plain request as a script gives it to rigctl, what rigctl prints, what the radio gets
// (in this order, the information requests left out) and a row of the panel that shows it.
struct PlainStep {
    std::vector<std::string> request;
    std::string out;                    // "#": a number
    std::vector<std::string> radio;     // empty: nothing reaches the radio
    int row;                            // 0: nothing to look for on the panel
    std::string shows;                  // parts of the row, "|" between them
    std::string error;                  // what rigctl reports (after its debug lines) for a request
                                        // the radio cannot do
    // Where Hamlib 4.7.2's rigctl differs: it turns split on again before a split set, and
    // answers a split read of a connection of its own from its own cache, asking nothing.
    std::vector<std::string> radio472 = {};
    std::string out472 = "";
    std::string error472 = "";
};

const PlainStep kPlainSteps[] = {
    {{"F", "145500000"}, "", {"FA00145500000;"}, 4, "VFO A  - 145.500.0", ""},
    {{"M", "USB", "0"}, "", {"md2;"}, 4, "USB|VFO A  - 145.500.0", ""},
    {{"f"}, "145500000\n", {}, 0, "", ""},
    {{"T", "1"}, "", {"tx;"}, 8, "XMIT", ""},
    {{"T", "0"}, "", {"rx;"}, 8, "RCVE", ""},
    {{"S", "1", "VFOB"}, "", {"sp1;"}, 3, "SPLIT", ""},
    {{"I", "146000000"}, "", {"FB00146000000;"}, 4, "VFO A  - 145.500.0", "", {"sp1;", "FB00146000000;"}},
    {{"i"}, "146000000\n", {}, 0, "", "", {}, "0\n"},
    // VFO B's mode: over to it and back in one write, the panel stays on VFO A.
    {{"X", "LSB", "0"}, "", {"fn1;", "md1;", "fn0;"}, 4, "USB|VFO A  - 145.500.0", "", {"sp1;", "fn1;", "md1;", "fn0;"}},
    {{"S", "0", "VFOA"}, "", {"sp0;"}, 0, "", ""},
    {{"l", "STRENGTH"}, "#", {"sm;"}, 0, "", ""},
    {{"L", "RFPOWER", "0.5"}, "", {}, 0, "", "Feature not available"},
    {{"u", "LOCK"}, "0\n", {}, 0, "", ""},
    {{"U", "LOCK", "1"}, "", {"lk1;"}, 0, "", ""},
    {{"U", "LOCK", "0"}, "", {"lk0;"}, 0, "", ""},
    // A switch the client does not undo stands: the radio goes there when the client leaves.
    {{"V", "VFOB"}, "", {"fn1;"}, 5, "LSB  ► VFO B  - 146.000.0", ""},
    {{"V", "VFOA"}, "", {"fn0;"}, 4, "USB  ► VFO A  - 145.500.0", ""},
    {{"G", "UP"}, "", {"up;"}, 4, "VFO A  - 145.505.0", ""},
    {{"E", "5"}, "", {"mc 05;"}, 0, "", ""},
    {{"J", "20"}, "", {"rc;", "ru;", "ru;"}, 0, "", ""},
    {{"Z", "100"}, "", {}, 0, "", "Feature not available"},
    // 4.7.2's rigctl refuses it itself, asking nothing.
    {{"b", "CQ"}, "", {}, 0, "", "Feature not available", {}, "", "Invalid parameter"},
};

// Each plain request of Hamlib's manual works as a script gives it, one rigctl a request: no
// "Invalid arg" (the VFO form is off unless asked for), the radio gets the command, the panel
// shows it.
TEST_P(HamlibClients, PlainRequestsOfRigctlReachTheRadio) {
    startShared({"--meter"});
    key("r");  // an S-meter reading for the clients to read
    ASSERT_TRUE(waitLog("sm;"));
    const bool v472 = std::string(GetParam().version) == "4.7.2";
    // What the radio got for a request, less the looks at VFO B ("fn1;IF;fn0;IF;") that
    // Hamlib's client makes by switching there to read it: asked once, then known.
    const auto got = [&](size_t before) {
        std::vector<std::string> s = sets(before);
        for (size_t i = 0; i + 1 < s.size();) {
            if (s[i] == "fn1;" && s[i + 1] == "fn0;") {
                s.erase(s.begin() + static_cast<std::ptrdiff_t>(i), s.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            } else {
                ++i;
            }
        }
        return s;
    };
    for (const PlainStep& step : kPlainSteps) {
        std::string name;
        for (const std::string& w : step.request) name += (name.empty() ? "" : " ") + w;
        SCOPED_TRACE("rigctl " + name);
        const size_t before = simLog().size();
        const Ran r = rigctlOf(step.request);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("Invalid arg"), std::string::npos) << r.err;
        if (!step.error.empty()) {
            const std::string& error = v472 && !step.error472.empty() ? step.error472 : step.error;
            EXPECT_NE((r.out + r.err).find(error), std::string::npos) << r.out << r.err;
        } else if (v472 && !step.out472.empty()) {
            EXPECT_EQ(r.out, step.out472);
        } else if (step.out == "#") {
            EXPECT_TRUE(!r.out.empty() && (std::isdigit(static_cast<unsigned char>(r.out[0])) || r.out[0] == '-'))
                << r.out;
        } else {
            EXPECT_EQ(r.out, step.out);
        }
        const std::vector<std::string>& radio = v472 && !step.radio472.empty() ? step.radio472 : step.radio;
        if (radio.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_EQ(got(before), std::vector<std::string>{});
        } else {
            EXPECT_TRUE(waitFor("the radio's commands", [&] { return got(before) == radio; }, 3000))
                << "the radio got: " << ::testing::PrintToString(sets(before));
        }
        if (step.row) {
            EXPECT_TRUE(waitFor("the panel", [&] {
                const std::string shown = row(step.row);
                for (size_t at = 0; at <= step.shows.size();) {
                    const size_t bar = std::min(step.shows.find('|', at), step.shows.size());
                    if (shown.find(step.shows.substr(at, bar - at)) == std::string::npos) return false;
                    at = bar + 1;
                }
                return true;
            }, 3000)) << row(step.row);
        }
    }
}

// WSJT-X's split "Rig" sets the transmit frequency (here VFO A's own, which must not be taken
// for VFO B's) and keys: VFO B gets it before the transmitter is keyed, the radio never stays
// on VFO B, and the panel never shows it.
TEST_P(HamlibClients, AssistedSplitSetsVfoBBeforeKeyingAndNeverMovesThePanel) {
    startShared();
    ASSERT_EQ(rigctlOf({"S", "1", "VFOB"}).status, 0);
    ASSERT_TRUE(waitRow(3, "SPLIT"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<std::string> before = panel();
    const size_t logged = simLog().size();

    std::atomic<bool> done{false};
    Ran r;
    std::thread client([&] {
        r = split("144390000", 3);
        done = true;
    });
    std::vector<std::vector<std::string>> seen;
    while (!done) {
        seen.push_back(panel());
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    client.join();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "tx 144390000\ntx 144390000\ntx 144390000\n");

    ASSERT_TRUE(waitLog("rx;"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the radio's last reports
    const std::vector<std::string> log = simLogFrom(logged);
    const auto fb = std::find(log.begin(), log.end(), "FB00144390000;");
    const auto tx = std::find(log.begin(), log.end(), "tx;");
    ASSERT_NE(fb, log.end()) << "VFO B never got the transmit frequency: " << ::testing::PrintToString(log);
    ASSERT_NE(tx, log.end());
    EXPECT_LT(fb - log.begin(), tx - log.begin()) << "keyed before VFO B held the frequency";
    // Every switch to VFO B went back at once, in the same write; none stands before keying.
    char function = '0';
    for (const std::string& c : log) {
        if (c == "fn0;" || c == "fn1;") function = c[2];
        if (c == "tx;") {
            EXPECT_EQ(function, '0') << "keyed on VFO B: " << ::testing::PrintToString(log);
        }
    }
    EXPECT_EQ(function, '0') << "the radio stayed on VFO B";

    // The panel: as before, but for the transmitter keyed (row 8) while the client transmits.
    const std::vector<std::string> after = panel();
    EXPECT_EQ(after, before);
    for (std::vector<std::string> p : seen) {
        if (p[7].find("XMIT") != std::string::npos) p[7] = before[7];
        EXPECT_EQ(p, before) << "the panel moved while the client worked";
    }
}

// Two clients at once: one does the assisted split again and again, the other polls the
// frequency and the VFO as a logger does; the reader never sees VFO B. The dance is done again
// until the reader has polled often enough while it went on (each poll also reads the panel,
// which takes its time on a loaded machine).
TEST_P(HamlibClients, AReaderNeverSeesTheOtherClientsVfo) {
    startShared();
    Client reader(port);
    int polls = 0;
    std::vector<std::string> wrong;
    for (int dance = 0; dance < 5 && polls <= 5; ++dance) {
        std::atomic<bool> done{false};
        Ran r;
        std::thread dancer([&] {
            r = split("145100000", 20);
            done = true;
        });
        while (!done) {
            const std::string got = reader.ask("f\nv\n", 2);
            ++polls;
            if (got != "144390000\nVFOA\n") wrong.push_back(got);
            if (row(4).find("VFO A  - 144.390.0") == std::string::npos) wrong.push_back("panel: " + row(4));
        }
        dancer.join();
        ASSERT_EQ(r.status, 0) << r.err;
    }
    EXPECT_GT(polls, 5);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << polls << " polls, the first: " << wrong.front();
    ASSERT_TRUE(waitLog("FB00145100000;"));
}

// The VFO form, as `rigctld -o` serves it: for a connection that asks ("\set_vfo_opt 1"), or
// for all with --rigctld-vfo-mode; rigctl names the VFO first then. A first argument naming a VFO is
// taken in either form.
TEST_P(HamlibClients, TheVfoFormIsServedToTheClientsThatAskForIt) {
    startShared({}, "--rigctld-vfo-mode");
    Client plain(port), vfoForm(port);
    EXPECT_EQ(vfoForm.ask("\\chk_vfo\n"), "1\n");
    EXPECT_EQ(plain.ask("\\set_vfo_opt 0\n\\chk_vfo\n", 2), "RPRT 0\n0\n");
    EXPECT_EQ(vfoForm.ask("\\chk_vfo\n"), "1\n");
    const size_t before = simLog().size();
    Ran r = rigctlOf({"F", "currVFO", "145500000", "f", "VFOB"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("Invalid arg"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "432100000\n");
    ASSERT_TRUE(waitRow(4, "VFO A  - 145.500.0"));
    EXPECT_TRUE(waitFor("the set", [&] {
        const auto s = sets(before);
        return std::find(s.begin(), s.end(), "FA00145500000;") != s.end();
    }));
}

INSTANTIATE_TEST_SUITE_P(BothVersions, HamlibClients, ::testing::ValuesIn(kHamlibs), versionName);

}  // namespace
}  // namespace e2e
