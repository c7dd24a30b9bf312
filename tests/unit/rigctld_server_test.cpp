// The rigctld server on real loopback sockets: listening, answering, the limits on clients,
// and the pace of the sets it hands to the radio link.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fixture.h"
#include "rigctl/server.h"

namespace rp {
namespace {

using Clock = std::chrono::steady_clock;

const std::string kInfo = "IF0014439000005000+000000000040000080";  // VFO A, 144.390 MHz, FM

// A client socket on the test's side.
struct TestClient {
    int fd = -1;
    explicit TestClient(int port) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) ADD_FAILURE() << "connect";
    }
    ~TestClient() {
        if (fd >= 0) ::close(fd);
    }
    // A client the server has closed may see its send refused; the answers tell the rest.
    void send(const std::string& s) const { (void)::send(fd, s.data(), s.size(), MSG_NOSIGNAL); }
    // Whatever has come within `ms`; "<closed>" appended when the server closed the socket.
    std::string read(int ms = 0) const {
        std::string got;
        pollfd p{fd, POLLIN, 0};
        while (::poll(&p, 1, ms) > 0) {
            char buf[65536];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return got + "<closed>";
            got.append(buf, static_cast<size_t>(n));
            ms = 0;
        }
        return got;
    }
};

// The server with the program's side of it: a radio that has reported, and the link writes.
struct Station {
    RigctldServer server{ListenAddress{"127.0.0.1", "0"}};
    std::string info = kInfo;
    bool linkUp = true;
    std::vector<std::pair<Clock::time_point, std::string>> written;

    void serve() {
        server.serve({linkUp, info, ""}, [this](const std::string& t) { written.emplace_back(Clock::now(), t); });
    }
    // Serves until `client` has `n` bytes or more of answer, for at most two seconds.
    std::string exchange(const TestClient& client, const std::string& request, size_t n) {
        client.send(request);
        std::string got;
        const std::string closed = "<closed>";
        for (auto end = Clock::now() + std::chrono::seconds(2); Clock::now() < end && got.size() < n;) {
            if (got.size() >= closed.size() && got.compare(got.size() - closed.size(), closed.size(), closed) == 0) break;
            serve();
            got += client.read(1);
        }
        return got;
    }
};

TEST(RigctldServer, AClientThatClosesItsSideWhileARequestWaitsForTheMeterGetsItsAnswers) {
    Station st;
    TestClient c(st.server.port());
    c.send("l RAWSTR\nf\n");
    ::shutdown(c.fd, SHUT_WR);
    for (int i = 0; i < 20 && st.written.empty(); ++i) {
        st.serve();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(st.written.size(), 1u);
    EXPECT_EQ(st.written[0].second, "sm;");
    EXPECT_EQ(c.read(), "");
    EXPECT_EQ(st.server.clientCount(), 1u);
    // The radio's reading comes: both answers, then the close.
    std::string got;
    for (int i = 0; i < 20 && got.find("<closed>") == std::string::npos; ++i) {
        st.server.serve({true, st.info, "SM0005", 1, 1, 0, '\0', false}, [](const std::string&) {});
        got += c.read(5);
    }
    EXPECT_EQ(got, "5\n144390000\n<closed>");
    EXPECT_EQ(st.server.clientCount(), 0u);
}

TEST(RigctldServer, AnswersSeveralClientsAndWritesSetsWithAnInfoRequest) {
    Station st;
    TestClient a(st.server.port()), b(st.server.port());
    EXPECT_EQ(st.exchange(a, "f\nm\n", 16), "144390000\nFM\n12000\n");
    EXPECT_EQ(st.exchange(b, "F 145000000\r\n", 7), "RPRT 0\n");
    ASSERT_EQ(st.written.size(), 1u);
    EXPECT_EQ(st.written[0].second, "FA00145000000;IF;");
    EXPECT_EQ(st.server.clientCount(), 2u);
    // "q" answers and closes that client alone.
    EXPECT_EQ(st.exchange(a, "q\n", 15), "RPRT 0\n<closed>");
    EXPECT_EQ(st.exchange(b, "t\n", 2), "0\n");
}

TEST(RigctldServer, ASetStreamReachesTheRadioAtTheLinesPaceWithTheLatestValue) {
    Station st;
    TestClient c(st.server.port());
    // 20 sets a second for a second and a half: each answered at once.
    for (int i = 0; i < 30; ++i) {
        const std::string hz = std::to_string(145000000 + i * 10);
        EXPECT_EQ(st.exchange(c, "F " + hz + "\n", 7), "RPRT 0\n");
        for (auto end = Clock::now() + std::chrono::milliseconds(50); Clock::now() < end;) {
            st.serve();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    for (auto end = Clock::now() + std::chrono::milliseconds(200); Clock::now() < end;) st.serve();
    ASSERT_GE(st.written.size(), 2u);
    // No two writes closer than one information reply on the line (38 characters, 87 ms) ...
    for (size_t i = 1; i < st.written.size(); ++i) {
        EXPECT_GE(st.written[i].first - st.written[i - 1].first, std::chrono::milliseconds(85)) << i;
    }
    // ... fewer writes than sets, and the last one carries the last value.
    EXPECT_LT(st.written.size(), 30u);
    EXPECT_EQ(st.written.back().second, "FA00145000290;IF;");
}

TEST(RigctldServer, ClosesOnlyTheClientThatBreaksALimit) {
    Station st;
    TestClient good(st.server.port());
    EXPECT_EQ(st.exchange(good, "f\n", 10), "144390000\n");

    {  // a line longer than 4 KiB
        TestClient c(st.server.port());
        EXPECT_EQ(st.exchange(c, std::string(5000, 'F') + "\n", 100), "<closed>");
    }
    {  // more clients than the limit: the one over it is closed at once
        std::vector<std::unique_ptr<TestClient>> many;
        for (size_t i = 1; i < RigctldServer::kMaxClients; ++i) {
            many.push_back(std::make_unique<TestClient>(st.server.port()));
            st.serve();  // taken in as they come, so the listening queue never fills
        }
        TestClient over(st.server.port());
        EXPECT_EQ(st.exchange(over, "f\n", 100), "<closed>");
        EXPECT_EQ(st.exchange(*many.back(), "f\n", 10), "144390000\n");
    }
    {  // a client that asks and never reads
        TestClient c(st.server.port());
        std::string requests;
        for (int i = 0; i < 2000; ++i) requests += "\\dump_state\n";
        bool closed = false;
        for (int round = 0; round < 400 && !closed; ++round) {
            if (::send(c.fd, requests.data(), requests.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno == EPIPE) {
                closed = true;
            }
            st.serve();
            closed = closed || st.server.clientCount() == 1;
        }
        EXPECT_TRUE(closed);
    }
    {  // one line that asks for thousands of long answers: a bounded part of them, then closed
        TestClient c(st.server.port());
        const std::string got = st.exchange(c, std::string(4000, '1') + "\n", 64u * 1024 * 1024);
        ASSERT_GE(got.size(), 8u);
        EXPECT_EQ(got.substr(got.size() - 8), "<closed>");
        EXPECT_GT(got.size(), RigctldServer::kMaxOutput / 2);
        EXPECT_LT(got.size(), rigctl::Session::kMaxAnswer + 16 * 1024);
    }
    {  // gone half-way through a set: nothing reaches the radio
        TestClient c(st.server.port());
        c.send("F 1450");
        ::shutdown(c.fd, SHUT_WR);
        EXPECT_EQ(st.exchange(c, "", 100), "<closed>");
    }
    EXPECT_TRUE(st.written.empty());
    EXPECT_EQ(st.exchange(good, "v\n", 5), "VFOA\n");
}

// A client that writes 12,000 requests in three lines at once gets them all answered, in order,
// over several turns; another client's request, sent behind the flood, is answered in the first
// turn it reaches the server, long before the flood is through.
TEST(RigctldServer, OneClientsFloodWaitsItsTurnsAndHoldsUpNoOtherClient) {
    Station st;
    TestClient flood(st.server.port());
    TestClient polite(st.server.port());
    EXPECT_EQ(st.exchange(flood, "f\n", 10), "144390000\n");
    EXPECT_EQ(st.exchange(polite, "f\n", 10), "144390000\n");
    const std::string line = std::string(4000, 'f') + "\n";
    flood.send(line + line + line);
    polite.send("v\n");
    std::string flooded, answered;
    int turns = 0;
    for (auto end = Clock::now() + std::chrono::seconds(2); Clock::now() < end && answered.empty(); ++turns) {
        st.serve();
        flooded += flood.read(1);
        answered += polite.read();
    }
    EXPECT_EQ(answered, "VFOA\n");
    // Each turn answers at most a turn's work of the flood.
    EXPECT_LE(flooded.size(), static_cast<size_t>(turns) * rigctl::Session::kWorkPerTurn * 10);
    EXPECT_LT(flooded.size(), 4000u * 10);
    for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end && flooded.size() < 12000u * 10;) {
        st.serve();
        flooded += flood.read(1);
    }
    std::string all;
    for (int i = 0; i < 12000; ++i) all += "144390000\n";
    EXPECT_EQ(flooded, all);
    EXPECT_EQ(st.exchange(flood, "v\n", 5), "VFOA\n");
    EXPECT_EQ(st.server.clientCount(), 2u);
}

// Out of descriptors, a client waiting to be taken in keeps the listening socket readable: it is
// left out of the program's wait for a second, not polled again at once, and the client is
// taken in once descriptors are free.
TEST(RigctldServer, OutOfDescriptorsTheListenerIsLeftOutOfTheWaitForASecond) {
    Station st;
    TestClient c(st.server.port());  // its own socket exists before the limit
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit none = old;
    none.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    for (int i = 0; i < 5; ++i) st.serve();
    std::vector<int> watched;
    st.server.watch(watched);
    const int due = st.server.msUntilDue();
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);
    EXPECT_EQ(st.server.clientCount(), 0u);
    EXPECT_TRUE(watched.empty()) << "the listening socket would wake the program at once";
    EXPECT_GT(due, 0);
    EXPECT_LE(due, 1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(due + 10));
    EXPECT_EQ(st.exchange(c, "f\n", 10), "144390000\n");
    EXPECT_EQ(st.server.clientCount(), 1u);
}

TEST(RigctldServer, RefusesWhileTheRadioIsUnknownAndDropsSetsWhenTheLinkGoes) {
    Station st;
    st.info.clear();
    TestClient c(st.server.port());
    EXPECT_EQ(st.exchange(c, "f\nF 145000000\n", 16), "RPRT -6\nRPRT -6\n");
    st.info = kInfo;
    EXPECT_EQ(st.exchange(c, "F 145000000\n", 7), "RPRT 0\n");
    EXPECT_EQ(st.exchange(c, "F 146000000\n", 7), "RPRT 0\n");  // merged, waiting for the line
    st.linkUp = false;                                           // the port error screen
    for (int i = 0; i < 20; ++i) st.serve();
    EXPECT_EQ(st.written.size(), 1u);
    EXPECT_EQ(st.exchange(c, "f\n", 8), "RPRT -6\n");
}

TEST(RigctldServer, ListenAddressTexts) {
    struct Case {
        const char* text;
        const char* host;
        const char* port;
    } good[] = {
        {"", "127.0.0.1", "4532"},
        {"4540", "127.0.0.1", "4540"},
        {"0.0.0.0:4532", "0.0.0.0", "4532"},
        {"[::1]:4533", "::1", "4533"},
        {"localhost:7000", "localhost", "7000"},
    };
    for (const Case& c : good) {
        std::string error;
        auto a = ParseListenAddress(c.text, error);
        ASSERT_TRUE(a) << c.text;
        EXPECT_EQ(a->host, c.host);
        EXPECT_EQ(a->port, c.port);
    }
    for (const char* bad : {"::1:4532", "[::1]4532", "host:", ":4532", "70000", "host:port", "[::1]:"}) {
        std::string error;
        EXPECT_FALSE(ParseListenAddress(bad, error)) << bad;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
}

TEST(RigctldServer, ABindFailureNamesAddressPortAndReason) {
    RigctldServer first{ListenAddress{"127.0.0.1", "0"}};
    const std::string port = std::to_string(first.port());
    try {
        RigctldServer second{ListenAddress{"127.0.0.1", port}};
        FAIL() << "bound twice";
    } catch (ListenFailure& f) {
        EXPECT_EQ(f.message, "cannot listen for rigctld clients on address 127.0.0.1 port " + port +
                                 ": Address already in use");
    }
    try {
        RigctldServer bad{ListenAddress{"no.such.host.invalid", "4532"}};
        FAIL() << "bound to nothing";
    } catch (ListenFailure& f) {
        EXPECT_EQ(f.message.rfind("cannot listen for rigctld clients on address no.such.host.invalid port 4532: ", 0), 0u)
            << f.message;
    }
}

TEST(RigctldServer, ListensOnIpv6Loopback) {
    RigctldServer server{ListenAddress{"::1", "0"}};
    const int fd = ::socket(AF_INET6, SOCK_STREAM, 0);
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(static_cast<uint16_t>(server.port()));
    a.sin6_addr = in6addr_loopback;
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::close(fd);
}

// The server serving the real program, the way the station runs it, over the fake link.
class ServerOnProgram : public test::ProgramTest {
protected:
    void SetUp() override {
        platform.clients = &server;
        startOnCom1();
        feedInfo(a);
        link.writes.clear();
    }
    // Steps until the link has taken `text` as one write, for at most a second.
    bool stepUntilWritten(const std::string& text) {
        for (auto end = Clock::now() + std::chrono::seconds(1); Clock::now() < end;) {
            prog->serve();
            for (const std::string& w : link.writes)
                if (w == text) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Steps until `client` has a whole line of answer, for at most two seconds.
    std::string answer(const TestClient& client) {
        std::string got;
        for (auto end = Clock::now() + std::chrono::seconds(2); Clock::now() < end && got.find('\n') == std::string::npos;) {
            prog->serve();
            got += client.read(2);
        }
        return got;
    }

    RigctldServer server{ListenAddress{"127.0.0.1", "0"}};
    const test::Info a{};  // VFO A on 144.390.0 MHz
    test::Info b = [] {
        test::Info i;
        i.frequency = "00432100000";
        i.mode = "2";
        i.function = "1";
        return i;
    }();
};

// A client reads VFO B while the radio is on VFO A: the server looks (over to VFO B, its
// report, and back), the client reads VFO B's frequency, and the panel never shows the look.
TEST_F(ServerOnProgram, AClientReadingVfoBGetsItWhileThePanelStaysOnVfoA) {
    const std::vector<Cell> panel = cells(1, 12);
    TestClient c(server.port());
    c.send("f VFOB\n");
    ASSERT_TRUE(stepUntilWritten("fn1;IF;fn0;IF;"));
    EXPECT_TRUE(prog->st.look.open);
    EXPECT_EQ(prog->st.look.function, '1');
    EXPECT_EQ(prog->st.look.back, '0');
    // The radio's report of each switch and its answer to each information request.
    feed(b.text() + ";" + b.text() + ";");
    feed(a.text() + ";");
    feed(a.text() + ";");
    EXPECT_EQ(answer(c), "432100000\n");
    EXPECT_FALSE(prog->st.look.open);
    EXPECT_EQ(cells(1, 12), panel);
    EXPECT_EQ(prog->st.status.lastInfoReply, a.text());
}

// A read of VFO B right behind a set: the question goes out behind the set's write without
// waiting for the line to be free, and the read is answered as soon as VFO B's report has come,
// though the report the set asked for, of VFO A, comes before it.
TEST_F(ServerOnProgram, AReadOfVfoBRightBehindASetIsAnsweredWhenTheRadioIs) {
    TestClient c(server.port());
    c.send("S VFOA 1 VFOB\n");
    EXPECT_EQ(answer(c), "RPRT 0\n");
    ASSERT_TRUE(stepUntilWritten("sp1;IF;"));
    c.send("f VFOB\n");
    for (int i = 0; i < 5 && link.writes.back() != "fn1;IF;fn0;IF;"; ++i) prog->serve();
    ASSERT_EQ(link.writes.back(), "fn1;IF;fn0;IF;") << "the question waited for the line";
    test::Info split = a;
    split.split = "1";
    feed(split.text() + ";");  // the answer to the set's "IF;"
    test::Info bSplit = b;
    bSplit.split = "1";
    feed(bSplit.text() + ";" + bSplit.text() + ";");
    feed(split.text() + ";");
    std::string got;
    for (int i = 0; i < 10 && got.find('\n') == std::string::npos; ++i) {
        prog->serve();
        got += c.read(1);
    }
    EXPECT_EQ(got, "432100000\n") << "not answered when the radio was";
    feed(split.text() + ";");
    EXPECT_FALSE(prog->st.look.open);
    EXPECT_EQ(prog->st.status.lastInfoReply, split.text());
}

// A client's own VFO stands when the client leaves, or goes quiet for a while: the switch is
// written then. While the client keeps talking, nothing is.
TEST_F(ServerOnProgram, AClientsOwnVfoStandsWhenItLeavesOrGoesQuiet) {
    feedInfo(b);  // VFO B known, then the radio back on VFO A
    feedInfo(a);
    link.writes.clear();
    {
        TestClient c(server.port());
        c.send("V VFOB\n");
        EXPECT_EQ(answer(c), "RPRT 0\n");
        for (int i = 0; i < 8; ++i) {
            std::this_thread::sleep_for(rigctl::kOwnVfoStandsAfter / 4);
            c.send("f\n");
            EXPECT_EQ(answer(c), "432100000\n");
        }
        EXPECT_TRUE(link.writes.empty()) << link.writes.front();
    }
    ASSERT_TRUE(stepUntilWritten("fn1;IF;"));
    feedInfo(b);
    EXPECT_EQ(con.text(5, 39, 18), "VFO B  - 432.100.0");

    link.writes.clear();
    TestClient c(server.port());
    c.send("V VFOA\n");
    EXPECT_EQ(answer(c), "RPRT 0\n");
    for (int i = 0; i < 10; ++i) prog->serve();
    EXPECT_TRUE(link.writes.empty());
    ASSERT_TRUE(stepUntilWritten("fn0;IF;"));
}

// A look the radio never answers times the request out and is given up: a report of VFO B
// after it is the radio's own and is drawn.
TEST_F(ServerOnProgram, ALookTheRadioLeavesUnansweredIsGivenUp) {
    TestClient c(server.port());
    c.send("f VFOB\n");
    ASSERT_TRUE(stepUntilWritten("fn1;IF;fn0;IF;"));
    ASSERT_TRUE(prog->st.look.open);
    EXPECT_EQ(answer(c), "RPRT -5\n");
    EXPECT_FALSE(prog->st.look.open);
    feedInfo(b);
    EXPECT_EQ(con.text(5, 39, 18), "VFO B  - 432.100.0");
}

// The question goes out in one write with a client's switch to the sub band behind it (both
// came in the same step): the question is still a look. The keys switching the VFO end a look
// at once.
TEST_F(ServerOnProgram, AQuestionWrittenWithABandSwitchBehindItIsStillALook) {
    const std::vector<Cell> panel = cells(1, 12);
    TestClient asks(server.port()), tunes(server.port());
    asks.send("f VFOB\n");
    tunes.send("V Sub\n");
    ASSERT_TRUE(stepUntilWritten("fn1;IF;fn0;IF;dc1;IF;"));
    EXPECT_EQ(answer(tunes), "RPRT 0\n");
    EXPECT_TRUE(prog->st.look.open);
    EXPECT_EQ(prog->st.look.function, '1');
    EXPECT_EQ(prog->st.look.back, '0');
    feed(b.text() + ";" + b.text() + ";");
    EXPECT_EQ(cells(1, 12), panel);
    feed(a.text() + ";");
    EXPECT_FALSE(prog->st.look.open);
    EXPECT_EQ(answer(asks), "432100000\n");

    prog->st.look.open = true;
    prog->send("fn0;");
    EXPECT_FALSE(prog->st.look.open);
}

// A set the radio takes only on the VFO in use switches there and back as well, and is a look;
// a switch that stays is the radio's own state, and its report is drawn.
TEST_F(ServerOnProgram, ASetOnVfoBIsALookButASwitchToItIsNot) {
    const std::vector<Cell> panel = cells(1, 12);
    TestClient c(server.port());
    c.send("M VFOB USB 0\n");
    EXPECT_EQ(answer(c), "RPRT 0\n");
    ASSERT_TRUE(stepUntilWritten("fn1;md2;fn0;IF;"));
    EXPECT_TRUE(prog->st.look.open);
    EXPECT_EQ(prog->st.look.function, '1');
    test::Info b2 = b;
    b2.mode = "4";  // the switch reported before the mode was set
    feed(b2.text() + ";");
    feed(b.text() + ";");
    feed(a.text() + ";");
    feed(a.text() + ";");
    EXPECT_FALSE(prog->st.look.open);
    EXPECT_EQ(cells(1, 12), panel);
    c.send("m VFOB\n");
    EXPECT_EQ(answer(c), "USB\n2100\n");  // the mode, and its passband

    link.writes.clear();
    c.send("V VFOB\n");
    EXPECT_EQ(answer(c), "RPRT 0\n");
    ASSERT_TRUE(stepUntilWritten("fn1;IF;"));
    EXPECT_FALSE(prog->st.look.open);
    feedInfo(b);
    EXPECT_EQ(con.text(5, 39, 18), "VFO B  - 432.100.0");
}

}  // namespace
}  // namespace rp
