// Who may use the rigctld server: lists of IPv4 and IPv6 addresses and networks, matched
// against the address a connection comes from.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sockaddr;

namespace rp {

// "ADDR[/BITS][,...]": numeric IPv4 (192.168.1.20, 192.168.1.0/24) or IPv6 addresses
// (fd00::7, fd00::/8, also in brackets: [fd00::7]/64). An IPv4-mapped IPv6 address
// (::ffff:192.168.1.20) is the IPv4 address, in the list and in a connection alike, so a
// server listening on [::] matches IPv4 clients by their IPv4 entries.
class AddressList {
public:
    // Nothing, and `error` set to a text naming the entry at fault, for a text that is not
    // such a list.
    static std::optional<AddressList> parse(const std::string& text, std::string& error);

    // Whether the address of `peer` (AF_INET or AF_INET6) lies in one of the entries.
    bool matches(const sockaddr* peer) const;

private:
    struct Network {
        bool v4 = false;
        std::array<std::uint8_t, 16> bytes{};  // IPv4: the first four
        int bits = 0;
    };
    std::vector<Network> networks_;
};

// The loopback addresses the operator's own machine connects from: 127.0.0.1 and ::1 (also
// as ::ffff:127.0.0.1). Only these two: the rest of 127/8 counts as any other address.
bool IsOwnLoopback(const sockaddr* peer);

// Who may connect and who may only read.
struct ClientRules {
    std::optional<AddressList> allow;  // nothing: everyone who reaches the port
    bool readOnlyAll = false;          // every client may only read ...
    std::optional<AddressList> readOnly;  // ... or those from these addresses

    // A connection from `peer` is served (the own loopback addresses always are).
    bool admits(const sockaddr* peer) const;
    // A client from `peer` may read, and every set it sends is refused.
    bool readsOnly(const sockaddr* peer) const;
};

}  // namespace rp
