// Safe sharing: the transmitter a vanished client keyed is unkeyed, a client's keying times
// out, F10 always holds, connections from other addresses are refused, and read-only
// clients read but set nothing.
#include <sys/socket.h>

#include <sstream>
#include <thread>

#include "rigctld_peer.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

class SafeSharing : public SharedRadio {
protected:
    size_t count(const std::vector<std::string>& commands, const std::string& c) {
        return static_cast<size_t>(std::count(commands.begin(), commands.end(), c));
    }
    // Milliseconds from `since` until rigsim has received "rx;" after the first `skip`
    // commands; -1 when it has not within `limitMs` of `since`.
    int msUntilReceive(size_t skip, Clock::time_point since, int limitMs) {
        while (Clock::now() < since + std::chrono::milliseconds(limitMs)) {
            if (count(sets(skip), "rx;") > 0) {
                return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    // Listening on every address: 127.0.0.1 is always served; 127.0.0.2 is not on the list and
    // is closed unanswered; 127.0.0.3 is, and may only read.
    void allowListHolds() {
        Client refused(port, "127.0.0.2");
        EXPECT_EQ(refused.ask("f\nT 1\n"), "<closed>");
        Client reader(port, "127.0.0.3");
        EXPECT_EQ(reader.ask("f\nF 145000000\n", 2), "144390000\nRPRT -19\n");
        Client own(port, "127.0.0.1");
        EXPECT_EQ(own.ask("F 145500000\n"), "RPRT 0\n");
        EXPECT_TRUE(waitRow(4, "VFO A  - 145.500.0"));
        EXPECT_EQ(reader.ask("f\n"), "145500000\n");
    }
};

const char* const kGone = "TRANSMITTER UNKEYED: THE RIGCTLD CLIENT THAT KEYED IT IS GONE";

TEST_F(SafeSharing, AClientThatVanishedWhileTransmittingIsUnkeyedAndTheOperatorSeesWhy) {
    startShared();
    // Closed (EOF) and reset (RST) without "q": the receive command within a second.
    for (const bool reset : {false, true}) {
        Client c(port);
        EXPECT_EQ(c.ask("T 1\n"), "RPRT 0\n");
        ASSERT_TRUE(waitRow(8, "XMIT"));
        const size_t before = simLog().size();
        if (reset) {
            const linger hard{1, 0};
            ::setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        }
        const auto closed = Clock::now();
        c.close();
        const int ms = msUntilReceive(before, closed, 1000);
        EXPECT_GE(ms, 0) << (reset ? "reset" : "closed") << ": no rx; within a second";
        EXPECT_EQ(sets(before), std::vector<std::string>{"rx;"});
        ASSERT_TRUE(waitRow(8, "RCVE"));
        // On the prompt line, after the time of day, until the next key.
        ASSERT_TRUE(waitRow(13, kGone));
        EXPECT_EQ(row(13).find(kGone), 11u) << row(13);
        EXPECT_EQ(row(13)[3], ':');
        key("w");  // a key that sends nothing
        ASSERT_TRUE(waitFor("the notice to go with the key", [&] { return row(13).find_first_not_of(' ') == std::string::npos; }));
    }
    // What the clients read afterwards: receiving, from the radio's report.
    Client reader(port);
    EXPECT_EQ(reader.ask("t\n"), "0\n");
}

TEST_F(SafeSharing, AClientThatQuitsIsLeftAsItAskedAndTheOperatorsF10Holds) {
    startShared();
    {  // gpredict: T 1 and q in one write
        Client c(port);
        EXPECT_EQ(c.ask("T 1\nq\n", 3), "RPRT 0\nRPRT 0\n<closed>");
    }
    ASSERT_TRUE(waitRow(8, "XMIT"));
    size_t before = simLog().size();
    sleepMs(3000);
    EXPECT_EQ(count(sets(before), "rx;"), 0u);
    EXPECT_NE(row(8).find("XMIT"), std::string::npos);

    Client c(port);
    EXPECT_EQ(c.ask("T 0\n"), "RPRT 0\n");
    ASSERT_TRUE(waitRow(8, "RCVE"));
    // A client keys; the operator takes over with F10 twice (receive, then transmit); the
    // client vanishes: the operator's transmit stands.
    EXPECT_EQ(c.ask("T 1\n"), "RPRT 0\n");
    ASSERT_TRUE(waitRow(8, "XMIT"));
    key("F10");
    ASSERT_TRUE(waitRow(8, "RCVE"));
    key("F10");
    ASSERT_TRUE(waitRow(8, "XMIT"));
    before = simLog().size();
    c.close();
    sleepMs(1500);
    EXPECT_EQ(sets(before), std::vector<std::string>{});
    EXPECT_NE(row(8).find("XMIT"), std::string::npos);
    // A client's T 1 while F10 keeps the transmitter keyed takes nothing over.
    before = simLog().size();
    Client late(port);
    EXPECT_EQ(late.ask("T 1\n"), "RPRT 0\n");
    ASSERT_TRUE(waitFor("the client's tx;", [&] { return count(sets(before), "tx;") == 1; }));
    late.close();
    sleepMs(1500);
    EXPECT_EQ(sets(before), std::vector<std::string>{"tx;"});
    EXPECT_NE(row(8).find("XMIT"), std::string::npos);
    EXPECT_EQ(row(13).find("UNKEYED"), std::string::npos);
}

TEST_F(SafeSharing, AClientsKeyingTimesOutUnlessPttSetsKeepComing) {
    // The option wins over the environment.
    startShared({}, "--tx-timeout=3", "RIGPILOT_TX_TIMEOUT=30");
    Client c(port);
    size_t before = simLog().size();
    auto keyed = Clock::now();
    EXPECT_EQ(c.ask("T 1\n"), "RPRT 0\n");
    const int ms = msUntilReceive(before, keyed, 6000);
    EXPECT_GE(ms, 3000);
    EXPECT_LT(ms, 4000);
    ASSERT_TRUE(waitRow(8, "RCVE"));
    ASSERT_TRUE(waitRow(13, "TRANSMITTER UNKEYED: TRANSMIT TIME-OUT OF 3 SECONDS"));
    EXPECT_EQ(c.ask("t\n"), "0\n");  // the client is still served, and reads the radio's report

    // A PTT set every second for six seconds keeps it keyed; then it times out again.
    before = simLog().size();
    for (int i = 0; i < 7; ++i) {
        keyed = Clock::now();
        EXPECT_EQ(c.ask("T 1\n"), "RPRT 0\n");
        std::this_thread::sleep_until(keyed + std::chrono::seconds(1));
    }
    EXPECT_EQ(count(sets(before), "rx;"), 0u);
    EXPECT_NE(row(8).find("XMIT"), std::string::npos);
    const int again = msUntilReceive(before, keyed, 6000);
    EXPECT_GE(again, 3000);
    EXPECT_LT(again, 4000);

    // F10 at the keyboard is not timed.
    ASSERT_TRUE(waitRow(8, "RCVE"));
    key("F10");
    ASSERT_TRUE(waitRow(8, "XMIT"));
    before = simLog().size();
    sleepMs(4500);
    EXPECT_EQ(sets(before), std::vector<std::string>{});
}

TEST_F(SafeSharing, OnlyListedAddressesAreServedOverIpv4) {
    startShared({}, "--rigctld-allow=192.0.2.0/24,127.0.0.3 --rigctld-read-only=127.0.0.3", "", "0.0.0.0:");
    allowListHolds();
    EXPECT_EQ(sets(0), (std::vector<std::string>{"AI1;", "fn0;", "dc0;", "if;", "to;", "fn0;", "FA00145500000;"}));
}

TEST_F(SafeSharing, OnlyListedAddressesAreServedOverIpv6ByTheirIpv4Form) {
    startShared({}, "--rigctld-allow=::ffff:127.0.0.3 --rigctld-read-only=127.0.0.3", "", "[::]:");
    allowListHolds();
}

TEST_F(SafeSharing, ReadOnlyClientsReadEverythingAndSetNothing) {
    startShared({"--meter"}, "--rigctld-read-only");
    key("r");
    ASSERT_TRUE(waitLog("sm;"));
    // (Not "i": VFO B's frequency is unknown until the radio has reported it.)
    Ran r = rigctl({"f", "m", "v", "t", "s", "e", "l", "STRENGTH"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 9u) << r.out << r.err;
    EXPECT_EQ(lines[0], "144390000");
    EXPECT_EQ(lines[1], "FM");
    EXPECT_EQ(lines[3], "VFOA");
    EXPECT_EQ(lines[4], "0");

    const size_t before = simLog().size();
    for (const std::vector<std::string>& set : std::vector<std::vector<std::string>>{
             {"F", "145500000"}, {"M", "USB", "0"}, {"V", "VFOB"}, {"T", "1"},
             {"S", "1", "VFOB"}, {"I", "145600000"}}) {
        r = rigctl(set);
        EXPECT_NE((r.out + r.err).find("Security error"), std::string::npos) << set[0] << ": " << r.out << r.err;
    }
    sleepMs(300);
    EXPECT_EQ(sets(before), std::vector<std::string>{});
    EXPECT_NE(row(4).find("VFO A  - 144.390.0"), std::string::npos);
}

TEST_F(SafeSharing, BadListsAndTimeOutsAreUsageErrorsBeforeTheScreenStarts) {
    const std::string usage =
        "Usage: rigpilot [OPTIONS] | rigpilot COMMAND [ARGUMENTS]   ('rigpilot --help' lists them)\n";
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string message;
    } cases[] = {
        {{"--tx-timeout=ten"}, {}, "rigpilot: --tx-timeout: 'ten' is not a number of seconds from 0 (none) to 86400\n"},
        {{"--tx-timeout=86401"}, {}, "rigpilot: --tx-timeout: '86401' is not a number of seconds from 0 (none) to 86400\n"},
        {{"--tx-timeout="}, {}, "rigpilot: --tx-timeout: '' is not a number of seconds from 0 (none) to 86400\n"},
        {{}, {"RIGPILOT_TX_TIMEOUT=-5"},
         "rigpilot: RIGPILOT_TX_TIMEOUT: '-5' is not a number of seconds from 0 (none) to 86400\n"},
        {{"--rigctld-allow=192.168.1.0/33"}, {}, "rigpilot: --rigctld-allow: '192.168.1.0/33' has a prefix length over 32\n"},
        {{"--rigctld-allow", "lan.example"}, {},
         "rigpilot: --rigctld-allow: 'lan.example' is not an IPv4 or IPv6 address (ADDR or ADDR/BITS)\n"},
        {{"--rigctld-read-only=10.0.0.1,"}, {}, "rigpilot: --rigctld-read-only: an empty entry in '10.0.0.1,'\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {RIGPILOT_BIN, "--rigctld=" + std::to_string(freePort())};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const Ran r = runCommand(argv, "", c.env);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.err, c.message + usage);
        EXPECT_EQ(r.out, "") << "the terminal was touched";
    }
}

}  // namespace
}  // namespace e2e
