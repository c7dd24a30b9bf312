// Sharing the radio: Hamlib's own rigctl (NET rigctl, model 2) and a plain-socket satellite
// tracker control rigsim through rigpilot while the panel shows the radio's answers.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "rigctld_peer.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

using Rigctld = SharedRadio;

TEST_F(Rigctld, HamlibsRigctlReadsAndSetsThroughRigpilot) {
    startShared({"--meter"});
    key("r");  // an S-meter reading for the clients to read
    ASSERT_TRUE(waitLog("sm;"));

    Ran r = rigctl({"f", "m", "v", "t", "s", "l", "STRENGTH"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> got = linesOf(r.out);
    ASSERT_EQ(got.size(), 8u) << r.out;
    EXPECT_EQ(got[0], "144390000");
    EXPECT_EQ(got[1], "FM");
    EXPECT_EQ(got[2], "12000");
    EXPECT_EQ(got[3], "VFOA");
    EXPECT_EQ(got[4], "0");
    EXPECT_EQ(got[5], "0");
    EXPECT_EQ(got[6], "VFOA");  // split off: the VFO in use, as Hamlib's daemon names it
    EXPECT_LE(std::stoi(got[7]), 66) << "S-meter in dB over S9";

    size_t before = simLog().size();
    r = rigctl({"F", "145500000", "M", "USB", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(waitRow(4, "VFO A  - 145.500.0"));
    std::vector<std::string> s = sets(before);
    EXPECT_NE(std::find(s.begin(), s.end(), "FA00145500000;"), s.end());
    EXPECT_NE(std::find(s.begin(), s.end(), "md2;"), s.end());
    ASSERT_TRUE(waitRow(4, "USB"));

    before = simLog().size();
    r = rigctl({"V", "VFOB"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(waitRow(5, "VFO B  - 432.100.0"));
    r = rigctl({"v", "T", "1"});
    EXPECT_EQ(r.out, "VFOB\n");
    ASSERT_TRUE(waitRow(8, "XMIT"));
    r = rigctl({"t", "T", "0", "S", "1", "VFOA"});
    EXPECT_EQ(r.out, "1\n");
    ASSERT_TRUE(waitRow(8, "RCVE"));
    ASSERT_TRUE(waitRow(3, "SPLIT"));
    r = rigctl({"s", "I", "146000000"});
    EXPECT_EQ(r.out, "1\nVFOA\n");
    ASSERT_TRUE(waitLog("FA00146000000;"));
    s = sets(before);
    for (const char* c : {"fn1;", "tx;", "rx;", "sp1;", "FA00146000000;"}) {
        EXPECT_NE(std::find(s.begin(), s.end(), c), s.end()) << c;
    }

    // A value the radio cannot take: an error code, nothing sent.
    before = simLog().size();
    r = rigctl({"F", "200000000"});
    EXPECT_NE((r.out + r.err).find("Invalid parameter"), std::string::npos) << r.out << r.err;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(sets(before), std::vector<std::string>{});
}

TEST_F(Rigctld, ASatelliteTrackerStreamsFrequenciesWithoutABacklog) {
    startShared();
    Client c(port);
    // Padded numbers, the uplink through the split frequency.
    EXPECT_EQ(c.ask("F  145950000\nI  435250000\ni\n", 3), "RPRT 0\nRPRT 0\n435250000\n");
    ASSERT_TRUE(waitLog("FB00435250000;"));

    // 20 downlink sets a second for 30 s, each answered at once.
    const auto begin = Clock::now();
    int slowest = 0;
    uint64_t last = 0;
    for (int i = 0; i < 600; ++i) {
        last = 145950000 - static_cast<uint64_t>(i) * 10;
        char line[32];
        std::snprintf(line, sizeof line, "F %10.0f\n", static_cast<double>(last));
        const auto t0 = Clock::now();
        EXPECT_EQ(c.ask(line), "RPRT 0\n") << i;
        slowest = std::max(slowest, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count()));
        std::this_thread::sleep_until(begin + std::chrono::milliseconds(50 * (i + 1)));
    }
    const std::string final = "FA00" + std::to_string(last) + ";";
    // The latest value reaches the radio within about one line time, and the panel shows it.
    ASSERT_TRUE(waitLog(final, 1000));
    ASSERT_TRUE(waitRow(4, "145.944.0", 2000));
    EXPECT_LT(slowest, 200) << "a set waited for an answer";
    const std::vector<std::string> log = simLog();
    const auto writes = std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("FA", 0) == 0; });
    EXPECT_LT(writes, 400) << "sets were not merged";
    EXPECT_GT(writes, 250) << "the radio fell behind";

    // Transmit and close in one write.
    EXPECT_EQ(c.ask("T 1\nq\n", 3), "RPRT 0\nRPRT 0\n<closed>");
    ASSERT_TRUE(waitRow(8, "XMIT"));
}

TEST_F(Rigctld, KeysAndDialogsSendTheSameBytesWhileClientsRead) {
    startShared();
    Client c(port);
    const size_t before = simRaw().size();
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        Client r(port);
        while (!stop) {
            (void)r.ask("f\nm\nv\nt\ns\n", 6);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    keys({"F4", "2"});                 // mode USB
    key("a");
    ASSERT_TRUE(waitScreen("ENTER VFO:A FREQUENCY (use one decimal pt) :"));
    type("145.8");
    key("Enter");                      // VFO A to 145.800 MHz
    keys({"F10"});                     // transmit
    ASSERT_TRUE(waitRow(8, "XMIT"));
    stop = true;
    reader.join();
    EXPECT_EQ(simRaw().substr(before), "md2;IF;FA00145800000;IF;tx;IF;");
    EXPECT_EQ(c.ask("f\nt\n", 2), "145800000\n1\n");
}

TEST_F(Rigctld, ListensThroughRestartAndAnswersAnErrorWhileTheRadioIsUnknown) {
    ASSERT_EQ(access(kRigctl, X_OK), 0) << "Hamlib's rigctl is needed (Debian libhamlib-utils)";
    port = freePort();
    start({}, "RIGPILOT_RIGCTLD=" + std::to_string(port));
    Client c(port);
    // The start-up screen: every command an error, nothing anywhere; only what Hamlib's client
    // asks when it opens is answered, so that it can open.
    EXPECT_EQ(c.ask("f\nF 145000000\n\\chk_vfo\n", 3), "RPRT -6\nRPRT -6\n0\n");
    key("1");
    ASSERT_TRUE(waitRow(4, "VFO A  - 144.390.0"));
    EXPECT_EQ(c.ask("f\n"), "144390000\n");
    key("Escape");
    ASSERT_TRUE(waitScreen("Which Comport is your IF-232C connected to ?"));
    EXPECT_EQ(c.ask("f\n"), "RPRT -6\n");
    // No port: the port error screen.
    key("3");
    ASSERT_TRUE(waitScreen("Press C to continue or Q to quit."));
    EXPECT_EQ(c.ask("T 1\n"), "RPRT -6\n");
    EXPECT_EQ(simRaw(), kStartupBytes);
    key("q");
    ASSERT_TRUE(waitExit());
    EXPECT_EQ(c.ask("f\n"), "<closed>");
}

TEST_F(Rigctld, ABusyPortStopsTheProgramBeforeTheScreenStarts) {
    const int port = freePort();
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    const std::string p = std::to_string(port);
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string message;
    } cases[] = {
        {{"--rigctld=" + p}, {},
         "rigpilot: cannot listen for rigctld clients on address 127.0.0.1 port " + p + ": Address already in use\n"},
        {{}, {"RIGPILOT_RIGCTLD=127.0.0.1:" + p},
         "rigpilot: cannot listen for rigctld clients on address 127.0.0.1 port " + p + ": Address already in use\n"},
        {{"--rigctld=192.0.2.1:" + p}, {},
         "rigpilot: cannot listen for rigctld clients on address 192.0.2.1 port " + p +
             ": Cannot assign requested address\n"},
        {{"--rigctld=host:port"}, {},
         "rigpilot: rigctld: 'host:port' does not name an address and a port from 0 to 65535\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {RIGPILOT_BIN};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const Ran r = runCommand(argv, "", c.env);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "") << "the terminal was touched";
    }
    ::close(fd);
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// WSJT-X's split "Rig": split on with VFO B transmitting, then the transmit frequency read to
// see whether it must be set. The state dump says the frequency is not targetable, so Hamlib's
// client reads VFO B by switching to it and back ("V VFOB", "i", "V VFOA") instead of a plain
// "f" that means the VFO in use; it sees VFO B's own frequency, sets the one it wants, and the
// radio transmits there.
TEST_F(Rigctld, SplitTransmitsWhereTheClientSetVfoB) {
    startShared();
    const size_t before = simLog().size();
    Ran r = rigctl({"F", "145502000", "S", "1", "VFOB", "i", "x",
                    "I", "145501000", "i", "x", "k", "T", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> got = linesOf(r.out);
    ASSERT_EQ(got.size(), 9u) << r.out << r.err;
    // VFO B as the radio has it (asked of it when the client opened), not VFO A's frequency.
    EXPECT_EQ(got[0], "432100000") << "the transmit frequency read";
    EXPECT_EQ(got[1], "USB");  // VFO B's mode, from the radio: never "not available"
    EXPECT_EQ(got[3], "145501000") << "the transmit frequency just set";
    EXPECT_EQ(got[4], "USB");
    EXPECT_EQ(got[6], "145501000");
    EXPECT_EQ(got[7], "USB");
    ASSERT_TRUE(waitLog("tx;"));
    const std::vector<std::string> log = simLogFrom(before);
    const auto fb = std::find(log.begin(), log.end(), "FB00145501000;");
    const auto tx = std::find(log.begin(), log.end(), "tx;");
    ASSERT_NE(fb, log.end()) << "VFO B never got the transmit frequency";
    EXPECT_LT(fb - log.begin(), tx - log.begin()) << "keyed before VFO B held the frequency";
    ASSERT_TRUE(waitRow(8, "XMIT"));
    ASSERT_TRUE(waitRow(3, "SPLIT"));
    r = rigctl({"T", "0", "S", "0", "VFOA"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(waitRow(8, "RCVE"));
    // The panel stayed on VFO A, the dial WSJT-X set.
    EXPECT_NE(row(4).find("VFO A  - 145.502.0"), std::string::npos) << row(4);
}

// Hamlib's client reads VFO B when it opens (and here, in the VFO form that
// --rigctld-vfo-mode serves, names it, too): the radio is switched there to be asked and back,
// and the panel stays as it was, VFO A's line and nothing of VFO B.
TEST_F(Rigctld, AClientReadingVfoBLeavesThePanelAsItWas) {
    startShared({}, "--rigctld-vfo-mode");
    ASSERT_TRUE(waitRow(4, "VFO A  - 144.390.0"));
    std::vector<std::string> before = screen();
    before.resize(10);
    const size_t logged = simLog().size();
    Ran r = rigctl({"f", "VFOB", "m", "VFOB"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> got = linesOf(r.out);
    ASSERT_EQ(got.size(), 3u) << r.out;
    EXPECT_EQ(got[0], "432100000");
    EXPECT_EQ(got[1], "USB");
    const std::vector<std::string> log = simLogFrom(logged);
    ASSERT_NE(std::find(log.begin(), log.end(), "fn1;"), log.end()) << "VFO B was never asked of the radio";
    ASSERT_TRUE(waitLog("fn0;"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the radio's last reports
    std::vector<std::string> after = screen();
    after.resize(10);
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace e2e
