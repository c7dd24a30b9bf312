// The headless mode's log lines and its status for systemd: one line of printable text each,
// whatever the radio's commands or the system's reasons hold.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <csignal>

#include "platform/socket.h"
#include "rigctl/transmit_guard.h"
#include "station/event_log.h"

namespace rp::station {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Unkey = rigctl::TransmitGuard::Unkey;

// Unprintable bytes are written as escapes, and a backslash is doubled so that an escape in the
// log cannot be mistaken for the same characters in the data. A raw line break in a reason would
// split one event into two lines.
TEST(EventLog, EveryEventIsOneLineOfPrintableText) {
    struct Case {
        std::string line;
        const char* expected;
    };
    // Silence is given in whole seconds: 3020 ms becomes 3 s. The case with raw bytes passes its
    // length, 8, because a string built from the literal alone would end at the \x00.
    const Case cases[] = {
        {LogStarted("1.0.0", "/dev/serial/by-id/usb-FTDI-if00", "127.0.0.1:4532"),
         "rigpilot 1.0.0 started: radio on /dev/serial/by-id/usb-FTDI-if00, rigctld clients on 127.0.0.1:4532"},
        {LogPortMissing("/dev/ttyUSB0: No such file or directory"),
         "port cannot be opened: /dev/ttyUSB0: No such file or directory; trying again every second"},
        {LogPortLost("/dev/ttyUSB0: the line hung up"), "port lost: /dev/ttyUSB0: the line hung up; trying again every second"},
        {LogPortOpen("/dev/ttyUSB0"), "port open: /dev/ttyUSB0; greeting the radio"},
        {LogPortBack("/dev/ttyUSB0"), "port back: /dev/ttyUSB0; greeting the radio"},
        {LogRadioAnswering(), "radio answering"},
        {LogRadioSilent(milliseconds(3020)), "radio not answering: no reply for 3 s"},
        {LogClientConnected(3, "127.0.0.1:51234", false), "client 3 connected from 127.0.0.1:51234"},
        {LogClientConnected(4, "[fd00::7]:40000", true), "client 4 connected from [fd00::7]:40000 (read-only)"},
        {LogClientClosed(3, "quit"), "client 3 closed: quit"},
        {LogClientRefused("10.0.0.9:5000", "not on the allow list"), "client refused from 10.0.0.9:5000: not on the allow list"},
        {LogUnkeyed(rigctl::UnkeyReason(Unkey::ClientGone, seconds(0))),
         "transmitter unkeyed: the rigctld client that keyed it is gone"},
        {LogUnkeyed(rigctl::UnkeyReason(Unkey::TimedOut, seconds(120))),
         "transmitter unkeyed: transmit time-out of 120 seconds"},
        {LogWrote("FA00145500000;IF;"), "wrote FA00145500000;IF;"},
        // The tone number carries its carriage return; a memory write from a file, any byte.
        {LogWrote("CN08;\rIF;"), "wrote CN08;\\rIF;"},
        {LogWrote(std::string("a\\b\n\t\x00\x1b\xff", 8)), "wrote a\\\\b\\n\\t\\x00\\x1b\\xff"},
        {LogPortLost("/dev/tty\nUSB0: gone"), "port lost: /dev/tty\\nUSB0: gone; trying again every second"},
        {LogStopping(SIGTERM, true), "stopping on SIGTERM: transmitter unkeyed first (rx;)"},
        {LogStopping(SIGHUP, false), "stopping on SIGHUP"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.line, c.expected);
        // This looks at the line itself, so it also catches an expected text typed with a raw
        // control byte, which the comparison above would accept. Allowed are 0x20 to 0x7e; \xff
        // fails whether char is signed or not.
        for (const char ch : c.line) {
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "a byte that is not printable text in: " << c.line;
        }
    }
}

TEST(EventLog, PeersAreNamedByAddressAndPort) {
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    // The port lies in the address in network byte order; PeerText has to turn it back to give
    // 51234.
    v4.sin_port = htons(51234);
    inet_pton(AF_INET, "192.168.1.20", &v4.sin_addr);
    EXPECT_EQ(PeerText(reinterpret_cast<sockaddr*>(&v4)), "192.168.1.20:51234");
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(4532);
    inet_pton(AF_INET6, "fd00::7", &v6.sin6_addr);
    // Brackets keep the colons of the address apart from the one before the port.
    EXPECT_EQ(PeerText(reinterpret_cast<sockaddr*>(&v6)), "[fd00::7]:4532");
    // A server on [::] sees IPv4 clients as mapped addresses: they are named as IPv4.
    inet_pton(AF_INET6, "::ffff:10.0.0.9", &v6.sin6_addr);
    // The call above replaced just the address bytes: the family is still AF_INET6 and the port
    // 4532. The IPv4 form must therefore be recognised by the ::ffff: prefix, and it drops the
    // brackets.
    EXPECT_EQ(PeerText(reinterpret_cast<sockaddr*>(&v6)), "10.0.0.9:4532");
}

// Counts of two, one and none are tried because 1 alone takes the singular; none reads "0
// clients".
TEST(EventLog, TheServiceStatusSaysTheRadioAndTheClients) {
    EXPECT_EQ(ServiceStatus(RadioCondition::Answering, 2), "radio answering, 2 clients");
    EXPECT_EQ(ServiceStatus(RadioCondition::Silent, 1), "radio not answering, 1 client");
    EXPECT_EQ(ServiceStatus(RadioCondition::Waiting, 0), "waiting for the radio, 0 clients");
    EXPECT_EQ(ServiceStatus(RadioCondition::NoPort, 0), "no port, 0 clients");
}

}  // namespace
}  // namespace rp::station
