// The requests' arguments and targets: the fields of the information reply, words, numbers and
// frequencies as clients write them, the modes by name, and the VFO a request means.
#include "rigctl/request.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "core/bands.h"
#include "core/wire.h"
#include "platform/digits.h"

namespace rp::rigctl::requests {

namespace {

// The word CW stands here twice. modeByDigit finds either digit, while modeArg passes over '7', so
// a client that asks for CW gets '3', the normal filter.
const ModeName kModes[] = {
    {'1', "LSB", "2100"}, {'2', "USB", "2100"}, {'3', "CW", "2100"},
    {'4', "FM", "12000"}, {'7', "CW", "500"},  // CW-N: CW with the narrow filter
};

}  // namespace

// Positions count from 1 and both ends are included: from 2 to 4 of "ABCDE" is "BCD". A reply too
// short to hold the whole field gives an empty string, never a part of it. `from` must be at least
// 1.
std::string field(const std::string& info, size_t from, size_t to) {
    if (info.size() < to) return "";
    return info.substr(from - 1, to - from + 1);
}

// Counts from 1 like field(), so `at` must not be 0; '\0' means the reply ends before that
// position.
char charOf(const std::string& info, size_t at) { return info.size() >= at ? info[at - 1] : '\0'; }

// Folds only the ASCII letters, so the result does not depend on the locale.
bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        if (up(a[i]) != up(b[i])) return false;
    }
    return true;
}

// Drops leading zeros but keeps the last digit: "007" gives "7", "000" gives "0", and an empty
// text stays empty.
std::string number(std::string_view digits) {
    size_t i = 0;
    while (i + 1 < digits.size() && digits[i] == '0') ++i;
    return std::string(digits.substr(i));
}

// Widens with zeros and never cuts: 145000000 at width 11 gives "00145000000", but a value longer
// than the width comes back at its full length.
std::string padded(uint64_t value, size_t width) {
    std::string s = std::to_string(value);
    return s.size() >= width ? s : std::string(width - s.size(), '0') + s;
}

std::optional<long long> parseInteger(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // The length is checked after the sign is gone. Twelve digits always fit a long long, so the
    // loop below cannot overflow.
    if (!allDigits(s) || s.size() > 12) return std::nullopt;
    long long v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return negative ? -v : v;
}

// A frequency in hertz, integer or floating point ("145000000", "145000000.0", "1.45e8"),
// rounded to the hertz. Read by hand: the decimal point must not depend on the locale.
std::optional<uint64_t> parseHertz(std::string_view s) {
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    std::string digits;
    // For "1.45e8" the digits are "145" and the scale goes to -2 for the two decimals, then to 6
    // with the exponent: 145 * 10^6.
    int scale = 0;  // the value is digits * 10^scale
    size_t i = 0;
    // Set by a digit on either side of the point, so "5." and ".5" are read but a lone "." is
    // refused.
    bool any = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, any = true) digits += s[i];
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, any = true) {
            digits += s[i];
            --scale;
        }
    }
    if (!any) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        auto e = parseInteger(s.substr(i + 1));
        // The narrow range keeps the cast and the sums with `scale` far from overflow.
        if (!e || *e > 20 || *e < -20) return std::nullopt;
        scale += static_cast<int>(*e);
        i = s.size();
    }
    if (i != s.size()) return std::nullopt;
    // Leading zeros must go because the size check below takes the digit count as the magnitude.
    // For zeros alone the search gives npos, and min() turns that into erasing everything.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.empty()) return 0;
    // Nothing above 10^13 Hz is a frequency of this radio: refuse before it overflows.
    if (static_cast<int>(digits.size()) + scale > 13) return std::nullopt;
    uint64_t v = 0;
    bool roundUp = false;
    for (size_t k = 0; k < digits.size(); ++k) {
        const int position = static_cast<int>(digits.size() - 1 - k) + scale;  // power of ten
        if (position >= 0) {
            v = v * 10 + static_cast<uint64_t>(digits[k] - '0');
        } else {
            // The first decimal alone decides the rounding: "145000000.5" gives 145000001. For
            // "0.04" the first digit left is already at position -2, so nothing is rounded up and
            // the result is 0.
            if (position == -1) roundUp = digits[k] >= '5';
            break;
        }
    }
    for (int p = scale; p > 0; --p) v *= 10;
    return v + (roundUp ? 1 : 0);
}

const ModeName* modeByDigit(char digit) {
    for (const ModeName& m : kModes) {
        if (m.digit == digit) return &m;
    }
    return nullptr;
}

// Any function but '0' and '1' has no counterpart and gives '\0', which the targets below pass on.
char otherVfo(char function) { return function == '0' ? '1' : function == '1' ? '0' : '\0'; }

// True means that the reply is already filled in with the names and the caller has nothing more to
// do.
bool listed(Request& r, const char* names, bool report) {
    if (!r.list) return false;
    r.value("", names);
    r.withReport = report;
    return true;
}

// A band whose function is not known counts as being on '0', so a target always has a VFO to name.
char functionOf(const Request& r, char band) {
    const char f = r.radio.function(band);
    return f == '\0' ? '0' : f;
}

Target receiveTarget(const Request& r) {
    if (r.duplex()) return {kSubBand, functionOf(r, kSubBand)};
    // The client's own choice of VFO holds only while the band it was made on is still the one in
    // use; after a change of band the radio's own function counts.
    if (r.client.ownVfo && r.client.ownBand == r.band()) return {r.band(), r.client.ownVfo};
    return {r.band(), r.function()};
}

Target transmitTarget(const Request& r) {
    if (r.duplex()) return {kMainBand, functionOf(r, kMainBand)};
    if (r.vfoSplit()) return {r.band(), otherVfo(r.function())};
    return {r.band(), r.function()};
}

// Unlike transmitTarget, this names the other VFO even while split is off.
Target transmitSetTarget(const Request& r) {
    if (r.duplex()) return transmitTarget(r);
    return {r.band(), otherVfo(r.function())};
}

// A band named alone means the VFO in use on that band. An unknown name gives nothing and leaves
// the request's status untouched, so refusing is up to the caller.
std::optional<Target> parseTarget(const Request& r, std::string_view t) {
    const VfoName* name = FindVfoName(t);
    if (!name) return std::nullopt;
    switch (name->meaning) {
        case VfoMeaning::Current:
        case VfoMeaning::Receive: return receiveTarget(r);
        case VfoMeaning::Transmit: return transmitTarget(r);
        case VfoMeaning::Function: return Target{r.band(), name->function};
        case VfoMeaning::Band: return Target{name->band, functionOf(r, name->band)};
        case VfoMeaning::BandFunction: return Target{name->band, name->function};
        case VfoMeaning::None: break;
    }
    return std::nullopt;
}

// Wraps the commands so that the radio ends where it began. With the main band in use and VFO '1'
// of a sub band that is on '0', the order is: band to sub, function 1, the commands, function 0,
// band to main. The function is put back before the band, since it has to reach the target's band.
// A target already in use adds nothing.
std::vector<std::string> onTarget(const Request& r, const Target& t, const std::vector<std::string>& commands) {
    std::vector<std::string> out;
    const char inUse = functionOf(r, t.band);
    const bool otherBand = t.band != r.band();
    if (otherBand) out.push_back(wire::toggle(wire::kBand, std::string(1, t.band)));
    if (t.vfo != inUse) out.push_back(wire::function(std::string(1, t.vfo)));
    out.insert(out.end(), commands.begin(), commands.end());
    if (t.vfo != inUse) out.push_back(wire::function(std::string(1, inUse)));
    if (otherBand) out.push_back(wire::toggle(wire::kBand, std::string(1, r.band())));
    return out;
}

void sendAll(Request& r, const std::vector<std::string>& commands) {
    for (const std::string& c : commands) r.send(c);
}

// Both limits are included. When nothing comes back, the request is already marked invalid.
std::optional<long long> integerArg(Request& r, size_t k, long long low, long long high) {
    auto v = parseInteger(r.arg(k));
    if (v && *v >= low && *v <= high) return v;
    r.status = kInvalid;
    return std::nullopt;
}

// An empty result is a refusal, not "off"; test for it before using the value.
std::optional<bool> switchArg(Request& r, size_t k) {
    auto v = integerArg(r, k, 0, 1);
    if (!v) return std::nullopt;
    return *v == 1;
}

std::optional<std::string> bandFrequency(Request& r, std::string_view arg) {
    auto hz = parseHertz(arg);
    if (!hz || !InRadioBands(*hz)) {
        r.status = kInvalid;
        return std::nullopt;
    }
    // Eleven digits with leading zeros: "1.45e8" becomes "00145000000".
    return padded(*hz, 11);
}

// A mode argument, with an optional passband (taken and left alone: the radio chooses its
// filter by mode); the mode digit, or '\0' with the request refused.
char modeArg(Request& r, size_t k) {
    if (!r.needArgs(k + 1)) return '\0';
    // The passband is parsed only to refuse one that is not a number; its value goes nowhere.
    if (r.args.size() > k + 1 && !parseInteger(r.arg(k + 1))) {
        r.status = kInvalid;
        return '\0';
    }
    for (const ModeName& m : kModes) {
        if (m.digit != '7' && sameWord(r.arg(k), m.token)) return m.digit;
    }
    r.status = kInvalid;
    return '\0';
}

// On false the caller must stop: either the request has failed with a timeout, or `out.wait` names
// the reading it needs. Freshness is tested first, so a reading that has arrived counts even when
// the time has run out.
bool reading(Request& r, Reading what) {
    if (r.radio.fresh(what, r.now)) return true;
    if (r.timedOut) {
        r.status = kTimeout;
    } else {
        r.out.wait = what;
    }
    return false;
}

}  // namespace rp::rigctl::requests
