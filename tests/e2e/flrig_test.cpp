// flrig's XML-RPC clients against rigpilot's flrig endpoint: Hamlib's own FLRig backend
// (rigctl -m 4, Debian's 4.5.4 and 4.7.2), checked on what rigsim receives and on the panel,
// and a plain socket for the faults: an unknown method, a malformed document, an oversized
// body, a slow sender, a client that may only read, a client that vanishes keyed.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <thread>

#include "rigctld_peer.h"

namespace e2e {
namespace {

const char* const kHamlib472Rigctl = RIGPILOT_SOURCE_DIR "/../shared/peers/hamlib-4.7.2/bin/rigctl";

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// An HTTP POST of an XML-RPC call, as Hamlib sends it.
std::string post(const std::string& body, const std::string& extraHeader = "") {
    return "POST /RPC2 HTTP/1.1\r\nUser-Agent: test\r\nHost: 127.0.0.1\r\nContent-type: text/xml\r\n" + extraHeader +
           "Content-length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string call(const std::string& method, const std::string& params = "") {
    return "<?xml version=\"1.0\"?>\r\n<?clientid=\"test(1)\"?>\r\n<methodCall><methodName>" + method +
           "</methodName>\r\n" + (params.empty() ? "" : "<params><param><value>" + params + "</value></param></params>") +
           "</methodCall>\r\n";
}

// A program started in the background, ended (by its id) when the test ends.
struct Background {
    pid_t pid = -1;
    Background(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log) {
        pid = ::fork();
        if (pid == 0) {
            ::setpgid(0, 0);
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execvp(args[0], args.data());
            ::_exit(127);
        }
    }
    ~Background() {
        if (pid > 0) {
            ::kill(-pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

// An flrig client on a plain socket: sends a request, reads one whole HTTP reply's body.
struct XmlRpcClient : Client {
    using Client::Client;
    std::string reply(const std::string& request, int limitMs = 3000) {
        send(request);
        const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
        for (;;) {
            const size_t head = pending.find("\r\n\r\n");
            if (head != std::string::npos) {
                const size_t at = pending.find("Content-length: ");
                if (at != std::string::npos && at < head) {
                    const size_t length = std::stoul(pending.substr(at + 16));
                    if (pending.size() >= head + 4 + length) {
                        std::string body = pending.substr(head + 4, length);
                        pending.erase(0, head + 4 + length);
                        return body;
                    }
                }
            }
            if (Clock::now() >= end) return "<none>";
            if (!receive(50)) return "<closed>";
        }
    }
    std::string ask(const std::string& method, const std::string& params = "") { return reply(post(call(method, params))); }
    // Whether the server closes the connection within `limitMs`.
    bool closedWithin(int limitMs) {
        const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
        while (Clock::now() < end) {
            if (!receive(50)) return true;
        }
        return false;
    }
};

class Flrig : public SharedRadio {
protected:
    int flrigPort = 0;
    void startFlrig(const std::vector<std::string>& simOptions = {}, const std::string& args = "") {
        flrigPort = freePort();
        startShared(simOptions, "--flrig=" + std::to_string(flrigPort) + (args.empty() ? "" : " " + args));
    }
    Ran flrigRigctl(const char* program, const std::vector<std::string>& commands) {
        std::vector<std::string> argv = {program, "-m", "4", "-r", "127.0.0.1:" + std::to_string(flrigPort)};
        argv.insert(argv.end(), commands.begin(), commands.end());
        return runCommand(argv);
    }
};

struct Peer {
    const char* rigctl;
    const char* what;
};

void PrintTo(const Peer& p, std::ostream* os) { *os << p.rigctl; }

class HamlibFlrig : public Flrig, public ::testing::WithParamInterface<Peer> {};

// Hamlib's FLRig backend of both versions: frequency, mode, VFO, split, PTT and the S-meter,
// as rigsim receives them and as the panel shows them.
TEST_P(HamlibFlrig, WorksTheRadio) {
    {
        const Peer& peer = GetParam();
        ASSERT_EQ(access(peer.rigctl, X_OK), 0) << "the peer is missing: " << peer.what;
        startFlrig({"--meter"});
        const size_t before = simLog().size();

        Ran r = flrigRigctl(peer.rigctl, {"F", "145500000", "f", "M", "USB", "0", "m", "v"});
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::string> got = linesOf(r.out);
        ASSERT_EQ(got.size(), 4u) << r.out;
        EXPECT_EQ(got[0], "145500000");
        EXPECT_EQ(got[1], "USB");
        EXPECT_EQ(got[3], "VFOA");
        ASSERT_TRUE(waitLog("FA00145500000;"));
        ASSERT_TRUE(waitLog("md2;"));
        ASSERT_TRUE(waitRow(4, "VFO A  - 145.500.0"));
        ASSERT_TRUE(waitRow(4, "USB"));

        // VFO B, its frequency set there, back to VFO A.
        r = flrigRigctl(peer.rigctl, {"V", "VFOB", "F", "432100000", "v", "f"});
        ASSERT_EQ(r.status, 0) << r.err;
        got = linesOf(r.out);
        ASSERT_EQ(got.size(), 2u) << r.out;
        EXPECT_EQ(got[0], "VFOB");
        EXPECT_EQ(got[1], "432100000");
        ASSERT_TRUE(waitRow(5, "VFO B  - 432.100.0"));
        ASSERT_EQ(flrigRigctl(peer.rigctl, {"V", "VFOA"}).status, 0);

        // Split and PTT, each seen on the radio's line and the panel before the next.
        ASSERT_EQ(flrigRigctl(peer.rigctl, {"S", "1", "VFOB"}).status, 0);
        ASSERT_TRUE(waitLog("sp1;"));
        ASSERT_TRUE(waitRow(3, "SPLIT"));
        r = flrigRigctl(peer.rigctl, {"s", "T", "1", "t"});
        ASSERT_EQ(r.status, 0) << r.err;
        got = linesOf(r.out);
        ASSERT_GE(got.size(), 2u) << r.out;
        EXPECT_EQ(got[0], "1");
        EXPECT_EQ(got.back(), "1");
        ASSERT_TRUE(waitLog("tx;"));
        ASSERT_TRUE(waitRow(8, "XMIT"));
        ASSERT_EQ(flrigRigctl(peer.rigctl, {"T", "0"}).status, 0);
        ASSERT_TRUE(waitLog("rx;"));
        ASSERT_TRUE(waitRow(8, "RCVE"));
        ASSERT_EQ(flrigRigctl(peer.rigctl, {"S", "0", "VFOB"}).status, 0);
        ASSERT_TRUE(waitLog("sp0;"));

        // The S-meter: asked of the radio, answered in dB over S9 (S0 and below at -54).
        const std::vector<std::string> earlier = simLog();
        const auto asked = std::count(earlier.begin() + static_cast<long>(before), earlier.end(), std::string("sm;"));
        r = flrigRigctl(peer.rigctl, {"l", "STRENGTH"});
        ASSERT_EQ(r.status, 0) << r.err;
        const int strength = std::stoi(linesOf(r.out).at(0));
        EXPECT_GE(strength, -54) << r.out;
        EXPECT_LE(strength, 60) << r.out;
        const std::vector<std::string> log = simLog();
        EXPECT_GT(std::count(log.begin() + static_cast<long>(before), log.end(), std::string("sm;")), asked);
    }
}

INSTANTIATE_TEST_SUITE_P(BothVersions, HamlibFlrig,
                         ::testing::Values(Peer{kRigctl, "Debian's Hamlib 4.5.4 (libhamlib-utils)"},
                                           Peer{kHamlib472Rigctl, "Hamlib 4.7.2 in ../shared/peers/hamlib-4.7.2"}),
                         [](const auto& info) { return info.index == 0 ? std::string("Hamlib454") : std::string("Hamlib472"); });

// What a client sends wrong gets a fault or a closed connection, and nothing reaches the radio;
// the other clients are served all along.
TEST_F(Flrig, BadRequestsGetAFaultOrAClosedConnectionAndTouchNothing) {
    startFlrig();
    XmlRpcClient good(flrigPort);
    ASSERT_NE(good.ask("rig.get_vfo").find("<string>144390000</string>"), std::string::npos);
    const size_t before = simLog().size();

    struct Case {
        const char* what;
        std::string request;
        const char* fault;  // in the fault's text; nullptr: the connection is closed
    };
    const std::string big(70 * 1024, ' ');
    const std::vector<Case> cases = {
        {"an unknown method", post(call("rig.set_everything", "<i4>1</i4>")), "unknown method name"},
        {"an unended element", post("<?xml version=\"1.0\"?><methodCall><methodName>rig.set_vfo</methodName>"),
         "malformed document"},
        {"mismatched tags", post("<methodCall><methodName>rig.set_ptt</methodCall></methodName>"), "malformed document"},
        {"an attribute", post("<methodCall a=\"1\"><methodName>rig.set_ptt</methodName></methodCall>"),
         "malformed document"},
        {"a frequency that is not a number", post(call("rig.set_vfo", "<double>fast</double>")), "frequency in hertz"},
        {"a mode the radio lacks", post(call("rig.set_mode", "AM")), "no mode 'AM'"},
        {"a frequency off the bands", post(call("rig.set_vfo", "<double>14074000</double>")), "faultCode"},
        {"a body over 64 KiB", post(call("rig.get_vfo") + big), nullptr},
        {"no Content-Length", "POST /RPC2 HTTP/1.1\r\nHost: x\r\n\r\n" + call("rig.get_vfo"), nullptr},
        {"a GET", "GET / HTTP/1.1\r\n\r\n", nullptr},
        {"a header without end", "POST /RPC2 HTTP/1.1\r\n" + std::string(9000, 'x'), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XmlRpcClient bad(flrigPort);
        if (c.fault) {
            const std::string body = bad.reply(c.request);
            EXPECT_NE(body.find("<fault>"), std::string::npos) << body;
            EXPECT_NE(body.find(c.fault), std::string::npos) << body;
            // The connection goes on.
            EXPECT_NE(bad.ask("rig.get_xcvr").find("TS-790A"), std::string::npos);
        } else {
            bad.send(c.request);
            EXPECT_TRUE(bad.closedWithin(2000));
        }
        EXPECT_NE(good.ask("rig.get_vfo").find("144390000"), std::string::npos);
    }

    // A sender too slow: half a request, then nothing; closed after 10 s, served meanwhile.
    XmlRpcClient slow(flrigPort);
    const std::string request = post(call("rig.set_ptt", "<i4>1</i4>"));
    slow.send(request.substr(0, request.size() / 2));
    EXPECT_FALSE(slow.closedWithin(8000));
    EXPECT_NE(good.ask("rig.get_mode").find("<string>FM</string>"), std::string::npos);
    EXPECT_TRUE(slow.closedWithin(4000));
    sleepMs(300);
    EXPECT_EQ(sets(before), std::vector<std::string>{}) << "nothing reached the radio";
}

// The sharing rules of the rigctld clients hold for flrig's: read-only, and a client that
// vanishes with the transmitter keyed has it unkeyed.
TEST_F(Flrig, TheSharingRulesHoldForFlrigClients) {
    startFlrig({}, "--rigctld-read-only=127.0.0.2");
    {
        XmlRpcClient reader(flrigPort, "127.0.0.2");
        const size_t before = simLog().size();
        const std::string body = reader.ask("rig.set_vfo", "<double>145500000</double>");
        EXPECT_NE(body.find("<fault>"), std::string::npos) << body;
        EXPECT_NE(body.find("<i4>-19</i4>"), std::string::npos) << body;
        EXPECT_NE(reader.ask("rig.get_vfo").find("144390000"), std::string::npos);
        sleepMs(300);
        EXPECT_EQ(sets(before), std::vector<std::string>{});
    }
    XmlRpcClient keyer(flrigPort);
    EXPECT_NE(keyer.ask("rig.set_ptt", "<i4>1</i4>").find("<i4>0</i4>"), std::string::npos);
    ASSERT_TRUE(waitLog("tx;"));
    ASSERT_TRUE(waitRow(8, "XMIT"));
    EXPECT_NE(keyer.ask("rig.get_ptt").find("<i4>1</i4>"), std::string::npos);
    keyer.close();
    ASSERT_TRUE(waitLog("rx;"));
    ASSERT_TRUE(waitRow(8, "RCVE"));
}

// fldigi set to flrig under Xvfb, from a fresh $HOME/.fldigi: its frequency follows the radio,
// and its frequency set and its PTT reach the radio. fldigi's own XML-RPC server (its port
// chosen here) says what it shows and takes the operator's actions.
TEST_F(Flrig, FldigiSetToFlrigFollowsAndWorksTheRadio) {
    ASSERT_EQ(access("/usr/bin/fldigi", X_OK), 0) << "fldigi is needed (Debian fldigi; scripts/setup test)";
    ASSERT_EQ(access("/usr/bin/Xvfb", X_OK), 0) << "Xvfb is needed (Debian xvfb; scripts/setup test)";
    startFlrig();
    const int fldigiPort = freePort();
    const std::string home = dir + "/home";
    ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((home + "/.fldigi").c_str(), 0755), 0);
    std::ofstream(home + "/.fldigi/fldigi_def.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FLDIGI_DEFS>\n<MYCALL>N0CALL</MYCALL>\n"
           "<CLIENT_TO_FLRIG>1</CLIENT_TO_FLRIG>\n<FLRIG_IP_ADDRESS>127.0.0.1</FLRIG_IP_ADDRESS>\n"
           "<FLRIG_IP_PORT>"
        << flrigPort
        << "</FLRIG_IP_PORT>\n<FLRIG_POLL>200</FLRIG_POLL>\n<CHKUSEHAMLIBIS>0</CHKUSEHAMLIBIS>\n"
           "<CHKUSERIGCATIS>0</CHKUSERIGCATIS>\n<CHKUSEXMLRPCIS>0</CHKUSEXMLRPCIS>\n</FLDIGI_DEFS>\n";
    // A display of its own: Xvfb picks a free number and writes it to its standard output.
    Background xvfb({"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {},
                    dir + "/xvfb.log");
    std::string display;
    ASSERT_TRUE(waitFor("Xvfb's display", [&] {
        display = readFile(dir + "/xvfb.log");
        return !display.empty() && display.back() == '\n';
    }));
    display = ":" + display.substr(0, display.find('\n'));
    Background fldigi({"/usr/bin/fldigi", "--xmlrpc-server-port", std::to_string(fldigiPort)},
                      {"DISPLAY=" + display, "HOME=" + home}, dir + "/fldigi.log");

    // Its XML-RPC server is up once its port takes a connection.
    auto listening = [&] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(fldigiPort));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        return ok;
    };
    ASSERT_TRUE(waitFor("fldigi's XML-RPC server", listening, 30000)) << readFile(dir + "/fldigi.log");
    auto fldigiFrequency = [&] {
        XmlRpcClient c(fldigiPort);
        const std::string body = c.ask("main.get_frequency");
        const size_t at = body.find("<double>");
        return at == std::string::npos ? std::string("<none>") : body.substr(at + 8, body.find('<', at + 8) - at - 8);
    };
    auto fldigiCall = [&](const std::string& method, const std::string& params = "") {
        XmlRpcClient c(fldigiPort);
        return c.ask(method, params);
    };
    ASSERT_TRUE(waitFor("fldigi showing the radio's 144.390 MHz",
                        [&] { return fldigiFrequency().rfind("144390000", 0) == 0; }, 30000))
        << readFile(dir + "/fldigi.log");

    // The radio tuned by another client: fldigi follows.
    ASSERT_EQ(rigctl({"F", "currVFO", "145200000"}).status, 0);
    ASSERT_TRUE(waitFor("fldigi following to 145.200 MHz", [&] { return fldigiFrequency().rfind("145200000", 0) == 0; }));

    // fldigi's frequency set and its PTT reach the radio.
    fldigiCall("main.set_frequency", "<double>145600000</double>");
    ASSERT_TRUE(waitLog("FA00145600000;"));
    ASSERT_TRUE(waitRow(4, "VFO A  - 145.600.0"));
    fldigiCall("main.tx");
    ASSERT_TRUE(waitLog("tx;"));
    ASSERT_TRUE(waitRow(8, "XMIT"));
    fldigiCall("main.rx");
    ASSERT_TRUE(waitLog("rx;"));
    ASSERT_TRUE(waitRow(8, "RCVE"));
}

}  // namespace
}  // namespace e2e
