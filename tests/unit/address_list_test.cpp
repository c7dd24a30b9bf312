// Who may use the rigctld server: the address lists of --rigctld-allow and
// --rigctld-read-only, matched against the addresses connections come from.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include "platform/address_list.h"

namespace rp {
namespace {

// The address of a connection, as accept() fills it in.
struct Peer {
    // Zeroed storage large enough for either family. Both pointers below look at this same memory,
    // and inet_pton returning 1 decides which layout is used. The family is set only after a
    // successful parse, so a bad text leaves it zero.
    sockaddr_storage ss{};
    explicit Peer(const std::string& text) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&ss);
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&ss);
        if (::inet_pton(AF_INET, text.c_str(), &v4->sin_addr) == 1) {
            v4->sin_family = AF_INET;
        } else if (::inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr) == 1) {
            v6->sin6_family = AF_INET6;
        } else {
            // ADD_FAILURE records the error and carries on, because the ASSERT macros cannot be
            // used in a constructor.
            ADD_FAILURE() << "not an address: " << text;
        }
    }
    // The pointer leads into this object. Calls such as matches(Peer(a).get()) work because the
    // temporary lives until the end of the full expression; storing the pointer beyond that would
    // leave it dangling.
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&ss); }
};

// For texts that must parse. A failure is reported with the parser's message, and an empty list is
// returned so that the missing value is never dereferenced.
AddressList list(const std::string& text) {
    std::string error;
    auto l = AddressList::parse(text, error);
    EXPECT_TRUE(l) << text << ": " << error;
    return l ? *l : AddressList{};
}

TEST(AddressList, MatchesAddressesAndNetworksOfBothFamilies) {
    const struct {
        const char* list;
        std::vector<const char*> in;
        std::vector<const char*> out;
    } cases[] = {
        {"192.168.1.20", {"192.168.1.20", "::ffff:192.168.1.20"}, {"192.168.1.21", "::1", "fd00::c0a8:114"}},
        {"192.168.1.0/24", {"192.168.1.0", "192.168.1.255", "::ffff:192.168.1.7"}, {"192.168.2.1", "192.168.0.255"}},
        {"192.168.0.0/23", {"192.168.0.1", "192.168.1.254"}, {"192.168.2.0", "192.167.255.255"}},
        {"192.168.1.77/24", {"192.168.1.3"}, {"192.168.2.77"}},  // host bits are ignored
        {"10.0.0.0/8,fd00::/8", {"10.200.0.1", "fd12:3456::1"}, {"11.0.0.1", "fe80::1", "2001:db8::1"}},
        {"0.0.0.0/0", {"203.0.113.9", "127.0.0.2"}, {"2001:db8::1"}},
        {"2001:db8::/33", {"2001:db8:7fff::1"}, {"2001:db8:8000::1", "2001:db9::"}},
        {"[2001:db8::5]", {"2001:db8::5"}, {"2001:db8::6"}},
        {"[2001:db8::]/64", {"2001:db8::ffff:1"}, {"2001:db8:0:1::1"}},
        {"::/0", {"::1", "2001:db8::1"}, {"192.0.2.1"}},
        // IPv4-mapped networks are IPv4 networks, for IPv4 clients and mapped ones alike.
        {"::ffff:10.0.0.0/104", {"10.1.2.3", "::ffff:10.9.9.9"}, {"11.1.2.3", "::a01:203"}},
        {"::ffff:192.0.2.1", {"192.0.2.1"}, {"192.0.2.2"}},
    };
    for (const auto& c : cases) {
        const AddressList l = list(c.list);
        for (const char* a : c.in) EXPECT_TRUE(l.matches(Peer(a).get())) << c.list << " should hold " << a;
        for (const char* a : c.out) EXPECT_FALSE(l.matches(Peer(a).get())) << c.list << " should not hold " << a;
    }
}

// An empty entry is reported with the whole text, since it has nothing of its own to quote; other
// errors quote just the failing entry. Brackets are accepted around IPv6 addresses but not around
// IPv4 ones, and "/00008" is refused although its value would be in range.
TEST(AddressList, RefusesTextsThatAreNoListNamingTheEntry) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "an empty entry in ''"},
        {"10.0.0.1,", "an empty entry in '10.0.0.1,'"},
        {"10.0.0.1,,fd00::1", "an empty entry in '10.0.0.1,,fd00::1'"},
        {"10.0.0.256", "'10.0.0.256' is not an IPv4 or IPv6 address (ADDR or ADDR/BITS)"},
        {"10.0.0", "'10.0.0' is not an IPv4 or IPv6 address (ADDR or ADDR/BITS)"},
        {"10.0.0.1,lan.example", "'lan.example' is not an IPv4 or IPv6 address (ADDR or ADDR/BITS)"},
        {" 10.0.0.1", "' 10.0.0.1' is not an IPv4 or IPv6 address (ADDR or ADDR/BITS)"},
        {"[10.0.0.1]", "'[10.0.0.1]' is not an IPv4 or IPv6 address (ADDR or ADDR/BITS)"},
        {"fd00:::1", "'fd00:::1' is not an IPv4 or IPv6 address (ADDR or ADDR/BITS)"},
        {"10.0.0.0/33", "'10.0.0.0/33' has a prefix length over 32"},
        {"fd00::/129", "'fd00::/129' has a prefix length over 128"},
        {"10.0.0.0/", "'10.0.0.0/' has no prefix length after '/'"},
        {"10.0.0.0/-1", "'10.0.0.0/-1' has no prefix length after '/'"},
        {"10.0.0.0/8/8", "'10.0.0.0/8/8' has no prefix length after '/'"},
        {"10.0.0.0/00008", "'10.0.0.0/00008' has no prefix length after '/'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(AddressList::parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(AddressList, TheOwnLoopbackIsAlwaysAdmittedAndReadOnlyGoesByAddress) {
    // Rules without an allow list admit every address tried here.
    ClientRules everyone;
    for (const char* a : {"127.0.0.2", "203.0.113.9", "2001:db8::1"}) EXPECT_TRUE(everyone.admits(Peer(a).get())) << a;

    ClientRules lan;
    lan.allow = list("192.168.1.0/24");
    for (const char* a : {"127.0.0.1", "::1", "::ffff:127.0.0.1", "192.168.1.30"}) {
        EXPECT_TRUE(lan.admits(Peer(a).get())) << a;
    }
    for (const char* a : {"127.0.0.2", "::2", "192.168.2.30", "2001:db8::1"}) EXPECT_FALSE(lan.admits(Peer(a).get())) << a;

    EXPECT_FALSE(lan.readsOnly(Peer("192.168.1.30").get()));
    lan.readOnly = list("192.168.1.30,fd00::/8");
    EXPECT_TRUE(lan.readsOnly(Peer("192.168.1.30").get()));
    EXPECT_TRUE(lan.readsOnly(Peer("fd00::30").get()));
    EXPECT_FALSE(lan.readsOnly(Peer("192.168.1.31").get()));
    // Loopback gets no special treatment for reading: it may write because the list does not name
    // it, and readOnlyAll then restricts it like any other client.
    EXPECT_FALSE(lan.readsOnly(Peer("127.0.0.1").get()));
    lan.readOnlyAll = true;
    EXPECT_TRUE(lan.readsOnly(Peer("127.0.0.1").get()));
}

}  // namespace
}  // namespace rp
