// rigpilot elements update against an HTTP server of the test's own on the loopback: a whole
// file replaces the element file; a cut one, one with a broken set, an error status, a server
// that never answers and a directory that cannot be made each fail with a clear message and
// exit 1, and the old file stays as it was. HTTPS is checked against a server whose
// certificate no authority signed: refused.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "harness.h"

namespace e2e {
namespace {

const std::string kIss = "ISS (ZARYA)\n"
                         "1 25544U 98067A   18020.89808844  .00002078  00000-0  38550-4 0  9992\n"
                         "2 25544  51.6424  32.9776 0003646  28.7227  39.5332 15.54190080 95614\n";
const std::string kAo7 = "AO-07\n"
                         "1 07530U 74089B   18020.92882759 -.00000031  00000-0  83259-4 0  9990\n"
                         "2 07530 101.6305 358.7713 0012221 183.9346 323.6290 12.53627060  1894\n";
const std::string kOld = "# the file the update must leave alone when it fails\n" + kAo7;

// One connection at a time on a loopback port: the request is read, then `reply` is written
// and the connection closed, or (`silent`) nothing is written until the server stops.
class LoopbackServer {
public:
    LoopbackServer(std::string reply, bool silent = false) : reply_(std::move(reply)), silent_(silent) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
            ADD_FAILURE() << "no loopback port to serve on";
        }
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    std::string url(const std::string& path = "/amateur.tle") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int served() const { return served_; }

private:
    void run() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::string request;
            char buf[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                pollfd q{c, POLLIN, 0};
                if (::poll(&q, 1, 2000) <= 0) break;
                const ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            ++served_;
            if (silent_) {
                while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            } else {
                size_t at = 0;
                while (at < reply_.size()) {
                    const ssize_t n = ::write(c, reply_.data() + at, reply_.size() - at);
                    if (n <= 0) break;
                    at += static_cast<size_t>(n);
                }
            }
            ::close(c);
        }
    }
    std::string reply_;
    bool silent_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> served_{0};
    std::thread thread_;
};

std::string Http(const std::string& status, const std::string& body, long announced = -1) {
    const long length = announced < 0 ? static_cast<long>(body.size()) : announced;
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(length) +
           "\r\nConnection: close\r\n\r\n" + body;
}

class ElementsUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/rigpilot-elements-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        elements = dir + "/data/rigpilot/elements";
        file = elements + "/amateur.tle";
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    void writeOld() {
        std::system(("mkdir -p '" + elements + "'").c_str());
        std::ofstream(file, std::ios::binary) << kOld;
    }
    Ran update(const std::vector<std::string>& more, const std::string& dataHome = "") {
        std::vector<std::string> argv = {RIGPILOT_BIN, "elements", "update"};
        argv.insert(argv.end(), more.begin(), more.end());
        return runCommand(argv, dir, {"XDG_DATA_HOME=" + (dataHome.empty() ? dir + "/data" : dataHome)});
    }
    // No temporary file is left beside the element file.
    void onlyTheFile() {
        const std::string listing = run({"/bin/ls", "-A", elements});
        EXPECT_EQ(listing, "amateur.tle\n");
    }
    std::string dir, elements, file;
};

TEST_F(ElementsUpdate, AWholeFileReplacesTheOldOneAndTheCommandsReadIt) {
    writeOld();
    LoopbackServer server(Http("200 OK", kIss + kAo7));
    const Ran r = update({"--url", server.url()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "2 element sets (epochs 2018-01-20T21:33:15Z to 2018-01-20T22:17:31Z) written to " + file + "\n");
    EXPECT_EQ(readFile(file), kIss + kAo7);
    onlyTheFile();
    // passes reads them from there, and says how old they are.
    const Ran p = runCommand({RIGPILOT_BIN, "passes", "--qth", "JO62QM", "--hours", "1", "ISS"}, dir,
                             {"XDG_DATA_HOME=" + dir + "/data"});
    EXPECT_NE(p.err.find("ISS (ZARYA): the elements (epoch 2018-01-20T21:33:15Z) are "), std::string::npos) << p.err;
}

// Every way a download can fail leaves the old file byte for byte, says what went wrong
// and exits 1.
TEST_F(ElementsUpdate, EveryFailureLeavesTheOldFileAsItWas) {
    std::string broken = kIss;
    broken[broken.find("  9992")] = '7';  // a wrong character before the checksum
    const std::string cutInASet = (kIss + kAo7).substr(0, kIss.size() + 40);
    const struct Case {
        const char* name;
        std::string reply;
        bool silent;
        std::string said;
    } cases[] = {
        {"cut short of its announced length", Http("200 OK", kIss, static_cast<long>(kIss.size() + kAo7.size())),
         false, "the transfer was cut short"},
        {"cut inside a set, no length announced",
         "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + cutInASet, false,
         "1 line does not read as element sets"},
        {"a broken set", Http("200 OK", broken + kAo7), false, "line 2: "},
        {"not found", Http("404 Not Found", "no such group\n"), false, "the server answered HTTP 404"},
        {"an empty answer", Http("200 OK", ""), false, "no element sets came"},
        {"a server that never answers", "", true, "Operation too slow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeOld();
        LoopbackServer server(c.reply, c.silent);
        const auto began = std::chrono::steady_clock::now();
        const Ran r = update({"--url", server.url(), "--timeout", "2"});
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("; " + file + " is as it was\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(readFile(file), kOld);
        EXPECT_LT(took, 15) << "the time-out did not hold";
        EXPECT_EQ(server.served(), 1);
        onlyTheFile();
    }
    // Nobody listening at all.
    int port = freePort();
    const Ran refused = update({"--url", "http://127.0.0.1:" + std::to_string(port) + "/"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("is as it was"), std::string::npos) << refused.err;
    EXPECT_EQ(readFile(file), kOld);
}

// A missing element directory is made, as on the first update; one that cannot be made (a
// file stands in its way) is a failure, said.
TEST_F(ElementsUpdate, AMissingDirectoryIsMadeOneThatCannotBeIsSaid) {
    LoopbackServer server(Http("200 OK", kIss));
    const Ran r = update({"--url", server.url()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(file), kIss);

    std::ofstream(dir + "/blocked") << "a file, not a directory\n";
    LoopbackServer again(Http("200 OK", kIss));
    const Ran blocked = update({"--url", again.url()}, dir + "/blocked");
    EXPECT_EQ(blocked.status, 1);
    EXPECT_NE(blocked.err.find("the element directory " + dir + "/blocked/rigpilot/elements cannot be made"),
              std::string::npos)
        << blocked.err;
    EXPECT_NE(blocked.err.find("was not written"), std::string::npos) << blocked.err;
}

// HTTPS is the default and its certificate is checked: a server on the loopback with a
// certificate of its own making is refused. Other schemes are a mistake on the command line.
TEST_F(ElementsUpdate, AnUnsignedCertificateIsRefusedAndOnlyHttpUrlsAreTaken) {
    writeOld();
    ASSERT_EQ(std::system(("/usr/bin/openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 "
                           "-keyout '" + dir + "/key.pem' -out '" + dir + "/cert.pem' 2>/dev/null").c_str()),
              0)
        << "openssl (Debian package openssl) is needed to make the test's certificate";
    const int port = freePort();
    const std::string script =
        "import http.server, ssl, sys\n"
        "s = http.server.HTTPServer(('127.0.0.1', int(sys.argv[1])), http.server.SimpleHTTPRequestHandler)\n"
        "c = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
        "c.load_cert_chain(sys.argv[2] + '/cert.pem', sys.argv[2] + '/key.pem')\n"
        "s.socket = c.wrap_socket(s.socket, server_side=True)\n"
        "s.serve_forever()\n";
    std::ofstream(dir + "/tls.py") << script;
    std::ofstream(dir + "/amateur.tle") << kIss;
    const std::string pidFile = dir + "/tls.pid";
    ASSERT_EQ(std::system(("cd '" + dir + "' && (/usr/bin/python3 tls.py " + std::to_string(port) + " '" + dir +
                           "' >/dev/null 2>&1 & echo $! > '" + pidFile + "')").c_str()),
              0);
    // Wait for it to listen.
    for (int i = 0; i < 100; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        if (up) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const Ran r = update({"--url", "https://127.0.0.1:" + std::to_string(port) + "/amateur.tle", "--timeout", "5"});
    std::system(("kill $(cat '" + pidFile + "')").c_str());
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.err.find("certificate"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("is as it was"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(file), kOld);

    for (const char* url : {"ftp://127.0.0.1/amateur.tle", "file:///etc/passwd", "celestrak.org"}) {
        const Ran bad = update({"--url", url});
        EXPECT_EQ(bad.status, 2) << url;
        EXPECT_NE(bad.err.find("is not an https:// (or http://) URL"), std::string::npos) << bad.err;
    }
    const Ran what = runCommand({RIGPILOT_BIN, "elements", "fetch"}, dir);
    EXPECT_EQ(what.status, 2);
    EXPECT_NE(what.err.find("\"fetch\" is no elements command (update)"), std::string::npos) << what.err;
    EXPECT_EQ(readFile(file), kOld);
}

}  // namespace
}  // namespace e2e
