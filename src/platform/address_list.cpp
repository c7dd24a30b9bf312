/*
 * Turns a comma-separated text of addresses and networks into prefix entries, and decides from a
 * connection's socket address whether it may connect and whether it may only read. Both sides are
 * first brought to one form, a family flag with 4 or 16 bytes in network order, where IPv4-mapped
 * IPv6 counts as IPv4. An entry then matches when the family is the same and its leading bits
 * agree. The client rules combine such lists with a loopback exception that applies to connecting
 * but not to the read-only decision.
 */
#include "platform/address_list.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

#include "platform/digits.h"

namespace rp {

namespace {

// The 12 bytes before the IPv4 address in an IPv4-mapped IPv6 address.
constexpr std::uint8_t kMappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};

bool isMapped(const std::uint8_t* bytes) { return std::memcmp(bytes, kMappedPrefix, 12) == 0; }

// The address of a connection as 4 bytes (IPv4, also when mapped) or 16; false for another
// family.
bool peerBytes(const sockaddr* peer, bool& v4, std::array<std::uint8_t, 16>& bytes) {
    if (!peer) return false;
    if (peer->sa_family == AF_INET) {
        v4 = true;
        std::memcpy(bytes.data(), &reinterpret_cast<const sockaddr_in*>(peer)->sin_addr, 4);
        return true;
    }
    if (peer->sa_family == AF_INET6) {
        const auto* a = reinterpret_cast<const std::uint8_t*>(&reinterpret_cast<const sockaddr_in6*>(peer)->sin6_addr);
        v4 = isMapped(a);
        std::memcpy(bytes.data(), v4 ? a + 12 : a, v4 ? 4 : 16);
        return true;
    }
    return false;
}

// Compares whole bytes first, then the remaining high bits under a mask. For /20 that is two bytes
// and then the mask 0xf0 on the third; /0 compares nothing and matches.
bool prefixMatches(const std::uint8_t* a, const std::uint8_t* b, int bits) {
    const int whole = bits / 8;
    if (std::memcmp(a, b, static_cast<size_t>(whole)) != 0) return false;
    const int rest = bits % 8;
    // Needed for full-length prefixes too: with 128 bits, a[whole] would lie past the 16 bytes.
    if (rest == 0) return true;
    const std::uint8_t mask = static_cast<std::uint8_t>(0xff << (8 - rest));
    return (a[whole] & mask) == (b[whole] & mask);
}

}  // namespace

std::optional<AddressList> AddressList::parse(const std::string& text, std::string& error) {
    AddressList list;
    size_t start = 0;
    for (;;) {
        // The last entry has no comma and ends at the text's end, which also stops the loop below.
        // An empty text or a trailing comma therefore yields an empty entry and fails.
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string entry = text.substr(start, comma - start);
        auto fail = [&](const std::string& why) {
            error = entry.empty() ? "an empty entry in '" + text + "'" : "'" + entry + "' " + why;
            return std::nullopt;
        };
        if (entry.empty()) return fail("");

        std::string address = entry;
        std::string bits;
        const size_t slash = entry.find('/');
        if (slash != std::string::npos) {
            address = entry.substr(0, slash);
            bits = entry.substr(slash + 1);
            if (!allDigits(bits) || bits.size() > 3) return fail("has no prefix length after '/'");
        }
        const bool bracketed = address.size() >= 2 && address.front() == '[' && address.back() == ']';
        if (bracketed) address = address.substr(1, address.size() - 2);

        Network n;
        std::uint8_t raw[16];
        if (!bracketed && ::inet_pton(AF_INET, address.c_str(), raw) == 1) {
            n.v4 = true;
            std::memcpy(n.bytes.data(), raw, 4);
            n.bits = 32;
        } else if (::inet_pton(AF_INET6, address.c_str(), raw) == 1) {
            n.bits = 128;
            std::memcpy(n.bytes.data(), raw, 16);
        } else {
            return fail("is not an IPv4 or IPv6 address (ADDR or ADDR/BITS)");
        }
        if (!bits.empty()) {
            const int b = std::stoi(bits);
            if (b > n.bits) {
                return fail(n.v4 ? "has a prefix length over 32" : "has a prefix length over 128");
            }
            n.bits = b;
        }
        // A network of IPv4-mapped addresses is the IPv4 network.
        if (!n.v4 && isMapped(n.bytes.data()) && n.bits >= 96) {
            n.v4 = true;
            std::memmove(n.bytes.data(), n.bytes.data() + 12, 4);
            std::memset(n.bytes.data() + 4, 0, 12);
            n.bits -= 96;
        }
        list.networks_.push_back(n);
        if (comma == text.size()) break;
        start = comma + 1;
    }
    return list;
}

bool AddressList::matches(const sockaddr* peer) const {
    bool v4 = false;
    std::array<std::uint8_t, 16> bytes{};
    if (!peerBytes(peer, v4, bytes)) return false;
    for (const Network& n : networks_) {
        // The family is compared first because an IPv4 entry fills only four bytes, which could
        // otherwise agree with the start of an IPv6 address.
        if (n.v4 == v4 && prefixMatches(n.bytes.data(), bytes.data(), n.bits)) return true;
    }
    return false;
}

bool IsOwnLoopback(const sockaddr* peer) {
    bool v4 = false;
    std::array<std::uint8_t, 16> bytes{};
    if (!peerBytes(peer, v4, bytes)) return false;
    static const std::uint8_t kV4[4] = {127, 0, 0, 1};
    static const std::uint8_t kV6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return v4 ? std::memcmp(bytes.data(), kV4, 4) == 0 : std::memcmp(bytes.data(), kV6, 16) == 0;
}

// Without a list even a peer of unknown family is admitted; with one it is refused, since neither
// test can match it. An allow list that omits loopback does not shut out the operator's machine.
bool ClientRules::admits(const sockaddr* peer) const {
    return !allow || IsOwnLoopback(peer) || allow->matches(peer);
}

bool ClientRules::readsOnly(const sockaddr* peer) const {
    return readOnlyAll || (readOnly && readOnly->matches(peer));
}

}  // namespace rp
