#include "rigctl/protocol.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "commands/commands.h"
#include "rigctl/caps.h"

#include "core/bands.h"
#include "core/wire.h"
#include "platform/digits.h"

namespace rp::rigctl {

namespace {

// Characters `from`..`to` of an information reply, counted from 1 at its "I".
std::string field(const std::string& info, size_t from, size_t to) {
    if (info.size() < to) return "";
    return info.substr(from - 1, to - from + 1);
}

char charOf(const std::string& info, size_t at) { return info.size() >= at ? info[at - 1] : '\0'; }

bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        if (up(a[i]) != up(b[i])) return false;
    }
    return true;
}

// Digits without their leading zeros ("0" for all zeros).
std::string number(std::string_view digits) {
    size_t i = 0;
    while (i + 1 < digits.size() && digits[i] == '0') ++i;
    return std::string(digits.substr(i));
}

std::string padded(uint64_t value, size_t width) {
    std::string s = std::to_string(value);
    return s.size() >= width ? s : std::string(width - s.size(), '0') + s;
}

// A whole number, with an optional sign.
std::optional<long long> parseInteger(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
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
    int scale = 0;  // the value is digits * 10^scale
    size_t i = 0;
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
        if (!e || *e > 20 || *e < -20) return std::nullopt;
        scale += static_cast<int>(*e);
        i = s.size();
    }
    if (i != s.size()) return std::nullopt;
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
            if (position == -1) roundUp = digits[k] >= '5';
            break;
        }
    }
    for (int p = scale; p > 0; --p) v *= 10;
    return v + (roundUp ? 1 : 0);
}

// The radio's modes by their mode digit, with the passband Hamlib reports for them.
struct ModeName {
    char digit;
    const char* token;
    const char* passband;
};
const ModeName kModes[] = {
    {'1', "LSB", "2100"}, {'2', "USB", "2100"}, {'3', "CW", "2100"},
    {'4', "FM", "12000"}, {'7', "CW", "500"},  // CW-N: CW with the narrow filter
};

const ModeName* modeByDigit(char digit) {
    for (const ModeName& m : kModes) {
        if (m.digit == digit) return &m;
    }
    return nullptr;
}

const char* vfoName(char function) {
    switch (function) {
        case '0': return "VFOA";
        case '1': return "VFOB";
        case '2': return "MEM";
        default: return nullptr;
    }
}

// The VFO that is not in use: the split transmit VFO. In memory mode there is none.
char otherVfo(char function) { return function == '0' ? '1' : function == '1' ? '0' : '\0'; }

// The RIT of the radio moves in steps of this many hertz ("ru;", "rd;"), up to kRitMax.
constexpr long kRitStep = 10;
constexpr long kRitMax = 9900;
// The most RIT steps one request may send: the line carries three characters a step.
constexpr long kRitMaxSteps = 50;

// A VFO as a request means it: a band and a function of that band.
struct Target {
    char band;
    char vfo;  // '0' VFO A, '1' VFO B, '2' memory
};

// The functions a client may switch by name, with the radio's on/off command, and where the
// information reply shows their state (0: it does not; the last digit written stands then).
struct FunctionName {
    const char* token;
    const std::string* prefix;
    size_t infoAt;
};
const FunctionName kFunctions[] = {
    {"LOCK", &wire::kLock, 0}, {"MUTE", &wire::kMute, 0}, {"TONE", &wire::kTone, 34},
    {"TSQL", &wire::kCtcss, 0}, {"RIT", &wire::kRit, 24},
    {"SATMODE", nullptr, 0},  // the satellite split of "S 1 Main" / "S 1 Sub", the server's own
};

// One request being answered.
struct Request {
    std::vector<std::string_view> args;
    RadioState& radio;
    ClientOptions& client;
    Outcome& out;
    Clock::time_point now;
    bool timedOut = false;
    int status = kOk;
    std::vector<std::pair<std::string, std::string>> values;  // key, value
    Target target{kMainBand, '\0'};
    std::vector<std::function<void()>> effects;  // what the set changes once it is accepted
    bool list = false;       // "?" in place of the arguments: the names the request takes
    bool withReport = false;  // the plain answer ends with "RPRT" behind its values, too

    const std::string& info() const { return radio.info(); }
    char band() const { return radio.band(); }
    char function() const { return radio.function(radio.band()); }
    std::string_view arg(size_t i) const { return i < args.size() ? args[i] : std::string_view(); }
    bool needArgs(size_t n) {
        if (args.size() >= n) return true;
        status = kInvalid;
        return false;
    }
    void value(const std::string& key, const std::string& v) { values.emplace_back(key, v); }
    void send(const std::string& command) { out.commands.push_back(command); }
    void then(std::function<void()> f) { effects.push_back(std::move(f)); }
    bool current(const Target& t) const { return t.band == band() && t.vfo == function(); }
    // Split between the VFOs of one band, or the satellite split between the bands.
    bool vfoSplit() const { return charOf(info(), 33) == '1'; }
    bool duplex() const { return !radio.duplex().empty(); }
};

// A "?" request: the names it takes, in Hamlib's layout; the set requests end it with a report,
// as Hamlib's daemon does, the reads do not.
bool listed(Request& r, const char* names, bool report) {
    if (!r.list) return false;
    r.value("", names);
    r.withReport = report;
    return true;
}

// The function in use on a band, VFO A when nothing is known of it.
char functionOf(const Request& r, char band) {
    const char f = r.radio.function(band);
    return f == '\0' ? '0' : f;
}

// The VFO that receives: with the satellite split the downlink on the sub band.
Target receiveTarget(const Request& r) {
    if (r.duplex()) return {kSubBand, functionOf(r, kSubBand)};
    return {r.band(), r.function()};
}

// The VFO that transmits: the main band with the satellite split, the other VFO with split on;
// with split off the one in use (as Hamlib's daemon names it).
Target transmitTarget(const Request& r) {
    if (r.duplex()) return {kMainBand, functionOf(r, kMainBand)};
    if (r.vfoSplit()) return {r.band(), otherVfo(r.function())};
    return {r.band(), r.function()};
}

// Where a set of the transmit VFO goes: with split off the other VFO, so that turning split on
// afterwards transmits there.
Target transmitSetTarget(const Request& r) {
    if (r.duplex()) return transmitTarget(r);
    return {r.band(), otherVfo(r.function())};
}

std::optional<Target> parseTarget(const Request& r, std::string_view t) {
    if (sameWord(t, "currVFO") || sameWord(t, "VFO") || sameWord(t, "RX")) return receiveTarget(r);
    if (sameWord(t, "TX")) return transmitTarget(r);
    if (sameWord(t, "VFOA") || sameWord(t, "A")) return Target{r.band(), '0'};
    if (sameWord(t, "VFOB") || sameWord(t, "B")) return Target{r.band(), '1'};
    if (sameWord(t, "MEM")) return Target{r.band(), '2'};
    if (sameWord(t, "Main") || sameWord(t, "MainA")) return Target{kMainBand, sameWord(t, "MainA") ? '0' : functionOf(r, kMainBand)};
    if (sameWord(t, "Sub") || sameWord(t, "SubA")) return Target{kSubBand, sameWord(t, "SubA") ? '0' : functionOf(r, kSubBand)};
    if (sameWord(t, "MainB")) return Target{kMainBand, '1'};
    if (sameWord(t, "SubB")) return Target{kSubBand, '1'};
    return std::nullopt;
}

// Commands for the VFO `t` that act on the VFO in use (the mode, the RIT, ...): the radio is
// switched to it and back in the same write, so the panel and the keys end where they were.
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

// Argument `k` as a whole number from `low` to `high`; anything else refuses the request.
std::optional<long long> integerArg(Request& r, size_t k, long long low, long long high) {
    auto v = parseInteger(r.arg(k));
    if (v && *v >= low && *v <= high) return v;
    r.status = kInvalid;
    return std::nullopt;
}

// An on/off argument ("0" or "1").
std::optional<bool> switchArg(Request& r, size_t k) {
    auto v = integerArg(r, k, 0, 1);
    if (!v) return std::nullopt;
    return *v == 1;
}

// A frequency argument, checked against the radio's bands, as eleven digits.
std::optional<std::string> bandFrequency(Request& r, std::string_view arg) {
    auto hz = parseHertz(arg);
    if (!hz || !InRadioBands(*hz)) {
        r.status = kInvalid;
        return std::nullopt;
    }
    return padded(*hz, 11);
}

// A mode argument, with an optional passband (taken and left alone: the radio chooses its
// filter by mode); the mode digit, or '\0' with the request refused.
char modeArg(Request& r, size_t k) {
    if (!r.needArgs(k + 1)) return '\0';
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

// --- Reads of a VFO

// The frequency of a VFO as eleven digits: the one in use from the information reply, another
// from what is known of it; empty when unknown.
std::string frequencyOf(const Request& r, const Target& t) {
    if (r.current(t)) return field(r.info(), 3, 13);
    return r.radio.vfoFrequency(t.band, t.vfo);
}

char modeOf(const Request& r, const Target& t) {
    if (r.current(t)) return charOf(r.info(), 30);
    return r.radio.vfoMode(t.band, t.vfo);
}

// Nothing known yet of VFO `t`: one of the band in control is asked of the radio, and the
// request waits for its reply (or times out). The other band's is not reported until the
// controls go there (RPRT -6, as before the first report), and a client that may only read
// does not make the radio switch. A memory channel not in use has no frequency to read.
void unknownVfo(Request& r, const Target& t) {
    if (t.vfo != '0' && t.vfo != '1') {
        r.status = kNotAvailable;
    } else if (t.band != r.band() || r.client.readOnly) {
        r.status = kIoError;
    } else if (r.timedOut) {
        r.status = kTimeout;
    } else {
        r.out.wait = Reading::Vfo;
        r.radio.askVfo(t.vfo, r.now);
    }
}

bool putFrequency(Request& r, const std::string& key, const Target& t) {
    const std::string digits = frequencyOf(r, t);
    if (digits.empty()) {
        unknownVfo(r, t);
        return false;
    }
    r.value(key, number(digits));
    return true;
}

bool putMode(Request& r, const std::string& modeKey, const std::string& passbandKey, const Target& t) {
    const char digit = modeOf(r, t);
    const ModeName* m = modeByDigit(digit);
    if (!m) {
        if (digit == '\0') {
            unknownVfo(r, t);
        } else {
            r.status = kNotAvailable;
        }
        return false;
    }
    r.value(modeKey, m->token);
    r.value(passbandKey, m->passband);
    return true;
}

// --- Sets of a VFO

void setFrequencyOf(Request& r, const Target& t, const std::string& digits) {
    if (r.radio.tracked(t.band)) {
        r.status = kRejected;  // the satellite tracking sets this band
        return;
    }
    if (t.vfo != '0' && t.vfo != '1') {
        r.status = kRejected;  // a memory channel keeps its frequency
        return;
    }
    // FA and FB set either VFO of the band in control, whichever is in use.
    std::vector<std::string> commands{t.vfo == '0' ? wire::setVfoA(digits) : wire::setVfoB(digits)};
    if (t.band != r.band()) {
        commands.insert(commands.begin(), wire::toggle(wire::kBand, std::string(1, t.band)));
        commands.push_back(wire::toggle(wire::kBand, std::string(1, r.band())));
    }
    sendAll(r, commands);
    const bool shown = r.current(t);
    r.then([&radio = r.radio, t, digits, shown] {
        radio.setVfoFrequency(t.band, t.vfo, digits);
        if (shown) radio.patch(t.band, 3, digits);
    });
}

void setModeOf(Request& r, const Target& t, char digit) {
    if (r.radio.tracked(t.band)) {
        r.status = kRejected;
        return;
    }
    if (t.vfo != '0' && t.vfo != '1' && !r.current(t)) {
        r.status = kRejected;
        return;
    }
    sendAll(r, onTarget(r, t, {wire::mode(std::string(1, digit))}));
    const bool shown = r.current(t);
    r.then([&radio = r.radio, t, digit, shown] {
        radio.setVfoMode(t.band, t.vfo, digit);
        if (shown) radio.patch(t.band, 30, std::string(1, digit));
    });
}

// --- The requests

void getFreq(Request& r) { putFrequency(r, "Frequency", r.target); }

void setFreq(Request& r) {
    if (!r.needArgs(1)) return;
    auto digits = bandFrequency(r, r.arg(0));
    if (digits) setFrequencyOf(r, r.target, *digits);
}

void getMode(Request& r) { putMode(r, "Mode", "Passband", r.target); }

void setMode(Request& r) {
    if (listed(r, kModeNames, true)) return;
    const char digit = modeArg(r, 0);
    if (digit) setModeOf(r, r.target, digit);
}

void getVfo(Request& r) {
    if (r.duplex()) {
        r.value("VFO", r.band() == kMainBand ? "Main" : "Sub");
        return;
    }
    const char* name = vfoName(r.function());
    if (name) {
        r.value("VFO", name);
    } else {
        r.status = kNotAvailable;
    }
}

// The radio switched to a function of the band in control: the reply shows it, with what is
// known of that VFO.
void showFunction(RadioState& radio, char function) {
    const char band = radio.band();
    radio.patch(band, 31, std::string(1, function));
    const std::string& digits = radio.vfoFrequency(band, function);
    if (!digits.empty()) radio.patch(band, 3, digits);
    const char mode = radio.vfoMode(band, function);
    if (mode) radio.patch(band, 30, std::string(1, mode));
}

void setVfo(Request& r) {
    if (listed(r, kVfoNames, true)) return;
    if (!r.needArgs(1)) return;
    const std::string_view t = r.arg(0);
    char function = '\0';
    if (sameWord(t, "VFOA") || sameWord(t, "A")) {
        function = '0';
    } else if (sameWord(t, "VFOB") || sameWord(t, "B")) {
        function = '1';
    } else if (sameWord(t, "MEM")) {
        function = '2';
    } else if (sameWord(t, "Main") || sameWord(t, "Sub")) {
        // The band the controls follow, as the D key switches it.
        r.send(wire::toggle(wire::kBand, sameWord(t, "Main") ? "0" : "1"));
        return;
    } else if (!sameWord(t, "currVFO") && !sameWord(t, "VFO")) {
        r.status = kInvalid;
        return;
    }
    if (!function) return;
    r.send(wire::function(std::string(1, function)));
    r.then([&radio = r.radio, function] { showFunction(radio, function); });
}

void getPtt(Request& r) { r.value("PTT", charOf(r.info(), 29) == '1' ? "1" : "0"); }

void setPtt(Request& r) {
    auto v = integerArg(r, 0, 0, 3);
    if (!v) return;
    const bool on = *v != 0;  // 2 and 3 (mic, data) transmit too
    r.send(on ? wire::kTransmit : wire::kReceive);
    r.then([&radio = r.radio, on] { radio.patch(radio.band(), 29, on ? "1" : "0"); });
}

// A reading young enough to answer from; otherwise the request waits for the radio's reply,
// or fails when it did not come in time.
bool reading(Request& r, Reading what) {
    if (r.radio.fresh(what, r.now)) return true;
    if (r.timedOut) {
        r.status = kTimeout;
    } else {
        r.out.wait = what;
    }
    return false;
}

void getDcd(Request& r) {
    if (!reading(r, Reading::Busy)) return;
    r.value("DCD", r.radio.busy() == '1' ? "1" : "0");
}

void getSplitVfo(Request& r) {
    if (r.duplex()) {
        r.value("Split", "1");
        r.value("TX VFO", r.radio.duplex());
        return;
    }
    const Target tx = transmitTarget(r);
    const char* name = vfoName(tx.vfo);
    r.value("Split", r.vfoSplit() ? "1" : "0");
    r.value("TX VFO", name ? name : "VFOA");
}

// The satellite split: the main band transmits the uplink and the sub band receives the
// downlink at the same time. A split between the VFOs would move the uplink: off. `txName` is
// the transmit side as the client named it.
void setDuplex(Request& r, bool on, const std::string& txName) {
    if (!on) {
        r.then([&radio = r.radio] { radio.setDuplex(""); });
        return;
    }
    const bool wasSplit = r.vfoSplit();
    if (wasSplit) r.send(wire::toggle(wire::kSplit, "0"));
    r.then([&radio = r.radio, txName, wasSplit] {
        radio.setDuplex(txName);
        if (wasSplit) radio.patch(radio.band(), 33, "0");
    });
}

void setSplitVfo(Request& r) {
    auto on = switchArg(r, 0);
    if (!on) return;
    const std::string_view tx = r.arg(1);
    const bool bands = sameWord(tx, "Main") || sameWord(tx, "Sub");
    if (r.args.size() > 1 && !bands && !parseTarget(r, tx)) {
        r.status = kInvalid;
        return;
    }
    if (*on && bands) {
        setDuplex(r, true, sameWord(tx, "Main") ? "Main" : "Sub");
        return;
    }
    r.send(wire::toggle(wire::kSplit, *on ? "1" : "0"));
    const bool value = *on;
    r.then([&radio = r.radio, value] {
        radio.setDuplex("");
        radio.patch(radio.band(), 33, value ? "1" : "0");
    });
}

// The frequency of the transmit VFO: with split off that of the other VFO when it is known
// (the value a client set there), else that of the VFO in use.
Target transmitReadTarget(const Request& r) {
    if (r.duplex() || r.vfoSplit()) return transmitTarget(r);
    const Target other{r.band(), otherVfo(r.function())};
    if (other.vfo && !r.radio.vfoFrequency(other.band, other.vfo).empty()) return other;
    return {r.band(), r.function()};
}

void getSplitFreq(Request& r) { putFrequency(r, "TX Frequency", transmitReadTarget(r)); }

void setSplitFreq(Request& r) {
    if (!r.needArgs(1)) return;
    auto digits = bandFrequency(r, r.arg(0));
    if (digits) setFrequencyOf(r, transmitSetTarget(r), *digits);
}

void getSplitMode(Request& r) { putMode(r, "TX Mode", "TX Passband", transmitReadTarget(r)); }

void setSplitMode(Request& r) {
    const char digit = modeArg(r, 0);
    if (digit) setModeOf(r, transmitSetTarget(r), digit);
}

void getSplitFreqMode(Request& r) {
    const Target t = transmitReadTarget(r);
    if (putFrequency(r, "TX Frequency", t)) putMode(r, "TX Mode", "TX Passband", t);
}

void setSplitFreqMode(Request& r) {
    if (!r.needArgs(2)) return;
    auto digits = bandFrequency(r, r.arg(0));
    if (!digits) return;
    const char digit = modeArg(r, 1);
    if (!digit) return;
    const Target t = transmitSetTarget(r);
    setFrequencyOf(r, t, *digits);
    if (r.status == kOk) setModeOf(r, t, digit);
}

void getMem(Request& r) { r.value("Memory#", number(field(r.info(), 27, 28))); }

void setMem(Request& r) {
    auto v = integerArg(r, 0, 0, 99);
    if (!v) return;
    const std::string channel = padded(static_cast<uint64_t>(*v), 2);
    r.send(wire::memoryChannel(channel));
    r.then([&radio = r.radio, channel] { radio.patch(radio.band(), 27, channel); });
}

void vfoOp(Request& r) {
    if (listed(r, kVfoOpNames, true)) return;
    if (!r.needArgs(1)) return;
    const bool tunes = sameWord(r.arg(0), "UP") || sameWord(r.arg(0), "DOWN") || sameWord(r.arg(0), "CPY");
    if (tunes && r.radio.tracked(r.band())) {
        r.status = kRejected;
        return;
    }
    if (sameWord(r.arg(0), "UP")) {
        r.send(wire::kTuneUp);
    } else if (sameWord(r.arg(0), "DOWN")) {
        r.send(wire::kTuneDown);
    } else if (sameWord(r.arg(0), "CPY")) {
        // The = key: the VFO in use copied to the other, frequency and mode; then back.
        const char f = r.function();
        const char other = otherVfo(f);
        const std::string digits = field(r.info(), 3, 13);
        const char mode = charOf(r.info(), 30);
        if (!other || digits.empty()) {
            r.status = kRejected;
            return;
        }
        r.send(other == '1' ? wire::setVfoB(digits) : wire::setVfoA(digits));
        r.send(wire::function(std::string(1, other)));
        r.send(wire::mode(std::string(1, mode)));
        r.send(wire::function(std::string(1, f)));
        r.then([&radio = r.radio, other, digits, mode] {
            radio.setVfoFrequency(radio.band(), other, digits);
            radio.setVfoMode(radio.band(), other, mode);
        });
    } else {
        r.status = kNotAvailable;
    }
}

void scan(Request& r) {
    if (!r.needArgs(1)) return;
    const std::string_view how = r.arg(0);
    bool on;
    if (sameWord(how, "STOP")) {
        on = false;
    } else if (sameWord(how, "VFO") || sameWord(how, "MEM")) {
        // The radio scans what is in use: a VFO's band or the memory channels.
        const bool memory = r.function() == '2';
        if (memory != sameWord(how, "MEM")) {
            r.status = kRejected;
            return;
        }
        on = true;
    } else {
        r.status = kNotAvailable;
        return;
    }
    r.send(wire::toggle(wire::kScan, on ? "1" : "0"));
    r.then([&radio = r.radio, on] { radio.patch(radio.band(), 32, on ? "1" : "0"); });
}

void getLevel(Request& r) {
    if (listed(r, kLevelNames, false) || !r.needArgs(1)) return;
    const bool raw = sameWord(r.arg(0), "RAWSTR");
    if (!raw && !sameWord(r.arg(0), "STRENGTH")) {
        // Hamlib's error for a level the rig does not have: the TS-790A gives no power or
        // other reading over its serial line.
        r.status = kInvalid;
        return;
    }
    if (!reading(r, Reading::Meter)) return;
    const long reading = std::stol(r.radio.meter().substr(2, 4));
    // STRENGTH in dB over S9, on the scale Hamlib's own driver uses for this radio.
    r.value("", std::to_string(raw ? reading : reading * 4 - 54));
}

// Nothing can be set: the radio takes no power, gain or other level over its serial line.
void setLevel(Request& r) {
    if (!listed(r, "", true)) r.status = kInvalid;
}

const FunctionName* functionArg(Request& r) {
    if (!r.needArgs(1)) return nullptr;
    for (const FunctionName& f : kFunctions) {
        if (sameWord(r.arg(0), f.token)) return &f;
    }
    r.status = kNotAvailable;
    return nullptr;
}

void getFunc(Request& r) {
    if (listed(r, kFunctionNames, false)) return;
    const FunctionName* f = functionArg(r);
    if (!f) return;
    if (!f->prefix) {
        r.value("", r.duplex() ? "1" : "0");
        return;
    }
    const char digit = f->infoAt ? charOf(r.info(), f->infoAt) : r.radio.switched(*f->prefix);
    r.value("", digit == '1' ? "1" : "0");
}

void setFunc(Request& r) {
    if (listed(r, kFunctionNames, true)) return;
    const FunctionName* f = functionArg(r);
    if (!f) return;
    auto on = switchArg(r, 1);
    if (!on) return;
    if (!f->prefix) {
        setDuplex(r, *on, "Main");
        return;
    }
    const std::string digit = *on ? "1" : "0";
    r.send(wire::toggle(*f->prefix, digit));
    if (*f->prefix == wire::kCtcss && *on) r.send(wire::kToneNumberQuery);  // as the C key asks
    const size_t at = f->infoAt;
    r.then([&radio = r.radio, at, digit] {
        if (at) radio.patch(radio.band(), at, digit);
    });
}

void getRit(Request& r) {
    const std::string offset = field(r.info(), 19, 23);
    auto v = parseInteger(offset);
    if (!v) {
        r.status = kNotAvailable;
        return;
    }
    r.value("RIT", std::to_string(*v));
}

void setRit(Request& r) {
    auto hz = integerArg(r, 0, -kRitMax, kRitMax);
    if (!hz) return;
    const long steps = static_cast<long>((*hz < 0 ? -*hz : *hz) + kRitStep / 2) / kRitStep;
    if (steps > kRitMaxSteps) {
        r.status = kInvalid;  // more steps than the line carries in good time
        return;
    }
    // The radio moves its RIT only step by step, from zero.
    r.send(wire::kRitClear);
    for (long i = 0; i < steps; ++i) r.send(*hz < 0 ? wire::kRitDown : wire::kRitUp);
    const long shown = (*hz < 0 ? -steps : steps) * kRitStep;
    r.then([&radio = r.radio, shown] {
        radio.patch(radio.band(), 19, (shown < 0 ? "-" : "+") + padded(static_cast<uint64_t>(shown < 0 ? -shown : shown), 4));
    });
}

void getTone(Request& r) {
    auto n = parseInteger(field(r.info(), 35, 36));
    const ToneFrequencyTable& tones = ToneFrequencies();
    if (!n || *n < 1 || *n >= static_cast<long long>(tones.size())) {
        r.status = kNotAvailable;
        return;
    }
    r.value("CTCSS Tone", std::to_string(std::lround(tones[static_cast<size_t>(*n)] * 10)));
}

void setTone(Request& r) {
    auto tenths = integerArg(r, 0, 0, 99999);
    if (!tenths) return;
    const ToneFrequencyTable& tones = ToneFrequencies();
    for (size_t n = 1; n < tones.size(); ++n) {
        if (std::lround(tones[n] * 10) != *tenths) continue;
        const std::string digits = padded(n, 2);
        r.send(wire::toneSelect(digits));
        r.then([&radio = r.radio, digits] { radio.patch(radio.band(), 35, digits); });
        return;
    }
    r.status = kInvalid;  // not one of the radio's 38 tones
}

void getShift(Request& r) {
    const char d = charOf(r.info(), 37);
    r.value("Rptr Shift", d == '1' ? "+" : d == '2' ? "-" : "None");
}

void setShift(Request& r) {
    if (!r.needArgs(1)) return;
    const std::string_view s = r.arg(0);
    const char* digit = s == "+" || s == "1" ? "1" : s == "-" || s == "2" ? "2" : sameWord(s, "None") || s == "0" ? "0" : nullptr;
    if (!digit) {
        r.status = kInvalid;
        return;
    }
    r.send(wire::offset(digit));
    const std::string d = digit;
    r.then([&radio = r.radio, d] { radio.patch(radio.band(), 37, d); });
}

void getVfoInfo(Request& r) {
    if (!r.needArgs(1)) return;
    auto t = parseTarget(r, r.arg(0));
    if (!t) {
        r.status = kInvalid;
        return;
    }
    if (!putFrequency(r, "Freq", *t) || !putMode(r, "Mode", "Width", *t)) return;
    r.value("Split", r.vfoSplit() || r.duplex() ? "1" : "0");
    r.value("SatMode", r.duplex() ? "1" : "0");
}

// CRC-32 (the one of zlib and Ethernet), with which Hamlib's daemon ends the rig information.
uint32_t crc32(const std::string& text) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char c : text) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Both VFOs of the band in control, as Hamlib's daemon lays them out.
void getRigInfo(Request& r) {
    std::string text;
    const Target rx = receiveTarget(r);
    const Target tx = transmitTarget(r);
    for (char vfo : {'0', '1'}) {
        const Target t{r.band(), vfo};
        const std::string digits = frequencyOf(r, t);
        const ModeName* m = modeByDigit(modeOf(r, t));
        const bool isRx = rx.band == t.band && rx.vfo == vfo;
        const bool isTx = tx.band == t.band && tx.vfo == vfo;
        text += std::string("VFO=") + vfoName(vfo) + " Freq=" + (digits.empty() ? "0" : number(digits)) +
                " Mode=" + (m ? m->token : "None") + " Width=" + (m ? m->passband : "0") + " RX=" + (isRx ? "1" : "0") +
                " TX=" + (isTx ? "1" : "0") + "\n";
    }
    text += std::string("Split=") + (r.vfoSplit() || r.duplex() ? "1" : "0") + " SatMode=" + (r.duplex() ? "1" : "0") + "\n";
    text += "Rig=TS-790\nApp=rigpilot\nVersion=1.0.0\nModel=2007\n";
    char crc[16];
    std::snprintf(crc, sizeof crc, "0x%08x", static_cast<unsigned>(crc32(text)));
    r.value("", text + "CRC=" + crc + "\n\n");  // an empty line ends it, as Hamlib's daemon ends it
}

void chkVfo(Request& r) { r.value("ChkVFO", r.client.vfoFirst ? "1" : "0"); }

void setVfoOpt(Request& r) {
    auto on = switchArg(r, 0);
    if (on) r.client.vfoFirst = *on;
}

void dumpState(Request& r) { r.value("", DumpState()); }
void dumpCaps(Request& r) {
    r.value("", DumpCaps());
    r.withReport = true;
}
void getPowerstat(Request& r) { r.value("Power Status", "1"); }
// Hamlib's client asks before every mode change whether the mode is locked; it never is. Its
// daemon answers the value and a report, and the client reads both.
void getLockMode(Request& r) {
    r.value("Locked", "0");
    r.withReport = true;
}
void getVfoList(Request& r) { r.value("VFOs", kVfoNames); }
void getModes(Request& r) { r.value("", ModesText()); }

// The radio has no clock: the computer's, local time with its offset from UTC.
void getClock(Request& r) {
    const auto wall = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(wall);
    const long ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(wall.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&t, &local);
    char date[32], offset[8];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    std::strftime(offset, sizeof offset, "%z", &local);  // "+0100"
    char text[48];
    std::snprintf(text, sizeof text, "%s.%03ld%.3s:%.2s", date, ms, offset, offset + 3);
    r.value("", text);
    r.withReport = true;
}

// A client tells which version it is; the answer says it back.
void clientVersion(Request& r) {
    if (!r.needArgs(1)) return;
    r.value("", std::string(r.arg(0)));
    r.withReport = true;
}

// The radio reports every change by itself (AI1) and keeps doing so: "RIG" is all there is.
void setTrn(Request& r) {
    if (!r.needArgs(1)) return;
    const std::string_view a = r.arg(0);
    if (sameWord(a, "RIG") || sameWord(a, "ON") || a == "1") return;
    r.status = sameWord(a, "OFF") || sameWord(a, "POLL") || a == "0" || a == "2" ? kRejected : kInvalid;
}
void getTrn(Request& r) { r.value("Transceive", "RIG"); }

// Power as a fraction of the band's nominal output, to milliwatts and back.
std::optional<long> nominalArg(Request& r, size_t k) {
    auto hz = parseHertz(r.arg(k));
    auto mw = hz ? NominalMilliwatts(*hz) : std::nullopt;
    if (!mw) r.status = kInvalid;
    return mw;
}

std::optional<double> numberArg(Request& r, size_t k, double low, double high) {
    const std::string text(r.arg(k));
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(v >= low && v <= high)) {
        r.status = kInvalid;
        return std::nullopt;
    }
    return v;
}

void power2mW(Request& r) {
    if (!r.needArgs(3)) return;
    auto fraction = numberArg(r, 0, 0, 1);
    auto mw = fraction ? nominalArg(r, 1) : std::nullopt;
    if (mw) r.value("Power mW", std::to_string(std::lround(*fraction * static_cast<double>(*mw))));
}

void mW2power(Request& r) {
    if (!r.needArgs(3)) return;
    auto milliwatts = numberArg(r, 0, 0, 1e9);
    auto mw = milliwatts ? nominalArg(r, 1) : std::nullopt;
    if (!mw) return;
    char text[32];
    std::snprintf(text, sizeof text, "%f", std::min(1.0, *milliwatts / static_cast<double>(*mw)));
    r.value("Power [0.0..1.0]", text);
}

void notAvailable(Request& r) { r.status = kNotAvailable; }

// Flags of a request.
enum : unsigned {
    kSet = 1,     // changes the radio
    kVfoArg = 2,  // its first argument may itself be a VFO name: no VFO is looked for before it
    kAnyway = 4,  // answered also before the radio has reported
};

struct Command {
    char shortName;  // 0: only by its long name
    const char* longName;
    void (*run)(Request&);
    unsigned flags;
    int args;  // how many arguments it takes from the line
};

const Command kCommands[] = {
    {'f', "get_freq", getFreq, 0, 0},
    {'F', "set_freq", setFreq, kSet, 1},
    {'m', "get_mode", getMode, 0, 0},
    {'M', "set_mode", setMode, kSet, 2},
    {'v', "get_vfo", getVfo, 0, 0},
    {'V', "set_vfo", setVfo, kSet | kVfoArg, 1},
    {'t', "get_ptt", getPtt, 0, 0},
    {'T', "set_ptt", setPtt, kSet, 1},
    {'s', "get_split_vfo", getSplitVfo, 0, 0},
    {'S', "set_split_vfo", setSplitVfo, kSet, 2},
    {'i', "get_split_freq", getSplitFreq, 0, 0},
    {'I', "set_split_freq", setSplitFreq, kSet, 1},
    {'x', "get_split_mode", getSplitMode, 0, 0},
    {'X', "set_split_mode", setSplitMode, kSet, 2},
    {'k', "get_split_freq_mode", getSplitFreqMode, 0, 0},
    {'K', "set_split_freq_mode", setSplitFreqMode, kSet, 3},
    {'e', "get_mem", getMem, 0, 0},
    {'E', "set_mem", setMem, kSet, 1},
    {'G', "vfo_op", vfoOp, kSet, 1},
    {'g', "scan", scan, kSet | kVfoArg, 2},
    {'l', "get_level", getLevel, 0, 1},
    {'L', "set_level", setLevel, kSet, 2},
    {'u', "get_func", getFunc, 0, 1},
    {'U', "set_func", setFunc, kSet, 2},
    {'j', "get_rit", getRit, 0, 0},
    {'J', "set_rit", setRit, kSet, 1},
    {'c', "get_ctcss_tone", getTone, 0, 0},
    {'C', "set_ctcss_tone", setTone, kSet, 1},
    {'r', "get_rptr_shift", getShift, 0, 0},
    {'R', "set_rptr_shift", setShift, kSet, 1},
    {'a', "get_trn", getTrn, 0, 0},
    {'A', "set_trn", setTrn, 0, 1},
    {'1', "dump_caps", dumpCaps, kAnyway, 0},
    {'2', "power2mW", power2mW, 0, 3},
    {'4', "mW2power", mW2power, 0, 3},
    // Hamlib's client sends some of the long names as one byte of their own.
    {'\x8b', "get_dcd", getDcd, 0, 0},
    {'\xf3', "get_vfo_info", getVfoInfo, kVfoArg, 1},
    {'\xf5', "get_rig_info", getRigInfo, 0, 0},
    {'\xf0', "chk_vfo", chkVfo, kAnyway, 0},
    {'\xf2', "set_vfo_opt", setVfoOpt, kAnyway, 1},
    {'\x8f', "dump_state", dumpState, kAnyway, 0},
    {'\x88', "get_powerstat", getPowerstat, 0, 0},
    {'\xa3', "get_lock_mode", getLockMode, kAnyway, 0},
    {0, "get_vfo_list", getVfoList, kAnyway, 0},
    {0, "get_modes", getModes, kAnyway, 0},
    {0, "get_clock", getClock, kAnyway, 0},
    {0, "client_version", clientVersion, kAnyway, 1},
    // Hamlib's requests the radio cannot serve: refused, their arguments taken with them.
    {'o', "get_rptr_offs", notAvailable, 0, 0},
    {'O', "set_rptr_offs", notAvailable, kSet, 1},
    {'n', "get_ts", notAvailable, 0, 0},
    {'N', "set_ts", notAvailable, kSet, 1},
    {'z', "get_xit", notAvailable, 0, 0},
    {'Z', "set_xit", notAvailable, kSet, 1},
    {'d', "get_dcs_code", notAvailable, 0, 0},
    {'D', "set_dcs_code", notAvailable, kSet, 1},
    {'p', "get_parm", notAvailable, 0, 1},
    {'P', "set_parm", notAvailable, kSet, 2},
    {'y', "get_ant", notAvailable, 0, 1},
    {'Y', "set_ant", notAvailable, kSet, 2},
    {'b', "send_morse", notAvailable, kSet, 1},
    {'\x87', "set_powerstat", notAvailable, kSet, 1},
    {0, "set_lock_mode", notAvailable, kSet, 1},
    {0, "set_clock", notAvailable, kSet, 1},
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string report(int status) { return "RPRT " + std::to_string(status) + "\n"; }

// A record and its separator; a record of several lines (the state dump) ends with its own.
void appendRecord(std::string& out, const std::string& record, char separator) {
    out += record;
    if (record.empty() || record.back() != separator) out += separator;
}

// The names by which Hamlib's clients name a VFO first, in the VFO form ("f VFOB").
bool isVfoWord(std::string_view w) {
    for (const char* name : {"currVFO", "VFOA", "VFOB", "VFOC", "Main", "Sub", "MainA", "MainB", "SubA", "SubB",
                             "MEM", "TX", "RX"}) {
        if (sameWord(w, name)) return true;
    }
    return false;
}

// A request line read as Hamlib's daemon reads it: request after request, each a one-character
// name or "\" and a long name, with the arguments it takes separated by blanks.
struct LineReader {
    std::string_view line;
    size_t at = 0;

    void skipBlanks() {
        while (at < line.size() && isBlank(line[at])) ++at;
    }
    bool done() {
        skipBlanks();
        return at >= line.size();
    }
    std::string_view peekWord() {
        skipBlanks();
        size_t end = at;
        while (end < line.size() && !isBlank(line[end])) ++end;
        return line.substr(at, end - at);
    }
    std::string_view word() {
        const std::string_view w = peekWord();
        at += w.size();
        return w;
    }
};

// Answers the request at the reader's place and moves past it (and its arguments).
void answerOne(LineReader& in, RadioState& radio, ClientOptions& client, Outcome& out, Clock::time_point now,
               bool timedOut) {
    // The extended response forms: "+" puts every record on a line of its own, ";" "|" ","
    // join the records with that character.
    char separator = 0;
    const char first = in.line[in.at];
    if (first == '+' || first == ';' || first == '|' || first == ',') {
        separator = first == '+' ? '\n' : first;
        ++in.at;
        if (in.done()) return;
    }
    const char c = in.line[in.at];
    if (c == 'q' || c == 'Q') {
        in.at = in.line.size();
        out.close = true;
        out.reply = report(kOk);
        return;
    }
    const Command* command = nullptr;
    if (c == '\\') {
        const std::string_view name = in.word().substr(1);
        for (const Command& k : kCommands) {
            if (name == k.longName) command = &k;
        }
        if (!command) {
            in.at = in.line.size();  // its arguments are unknown too
            out.reply = report(kNotAvailable);
            return;
        }
    } else {
        ++in.at;
        for (const Command& k : kCommands) {
            if (k.shortName && c == k.shortName) command = &k;
        }
        if (!command) {
            out.reply = report(kNotAvailable);  // and the next character is read as a request
            return;
        }
    }

    // Either form on every connection: a VFO name before the arguments names the VFO meant.
    std::string_view vfo;
    if (!(command->flags & kVfoArg) && isVfoWord(in.peekWord())) vfo = in.word();
    std::vector<std::string_view> args;
    bool list = false;
    if (in.peekWord() == "?") {
        in.word();
        list = true;
    } else {
        for (int k = 0; k < command->args && !in.done(); ++k) args.push_back(in.word());
    }
    // "\get_vfo_info currVFO VFOB": the VFO form's VFO, then the one asked about.
    if ((command->flags & kVfoArg) && command->args == 1 && args.size() == 1 && isVfoWord(args[0]) &&
        isVfoWord(in.peekWord())) {
        vfo = args[0];
        args[0] = in.word();
    }

    Request r{args, radio, client, out, now, timedOut, kOk, {}, {kMainBand, '\0'}, {}, list, false};
    std::vector<std::string_view> echoed = args;
    if (!vfo.empty()) echoed.insert(echoed.begin(), vfo);
    if (list) echoed = {"?"};
    if ((command->flags & kSet) && client.readOnly) {
        r.status = kRefused;  // whatever the radio's state: this client may not set
    } else if (!radio.known() && !(command->flags & kAnyway)) {
        r.status = kIoError;  // nothing to answer from, nowhere to send
    } else if (radio.silent() && !(command->flags & kAnyway)) {
        r.status = kTimeout;  // a read may be stale, a set would land late: neither is answered
    } else {
        if (radio.known()) r.target = receiveTarget(r);
        if (!vfo.empty()) {
            auto t = parseTarget(r, vfo);
            if (t) {
                r.target = *t;
            } else {
                r.status = kInvalid;
            }
        }
        if (r.status == kOk) command->run(r);
    }
    if (out.wait != Reading::None) return;  // answered when the reading comes
    if (r.status != kOk) {
        out.commands.clear();
    } else {
        for (auto& effect : r.effects) effect();
    }

    if (separator) {
        std::string header = std::string(command->longName) + ":";
        for (std::string_view a : echoed) header += " " + std::string(a);
        out.reply = header + separator;
        if (r.status == kOk) {
            for (const auto& [key, value] : r.values) {
                appendRecord(out.reply, (key.empty() ? "" : key + ": ") + value, separator);
            }
        }
        out.reply += report(r.status);
    } else if (r.status != kOk || r.values.empty()) {
        out.reply = report(r.status);
    } else {
        for (const auto& kv : r.values) appendRecord(out.reply, kv.second, '\n');
        if (r.withReport) out.reply += report(r.status);
    }
}

}  // namespace

Outcome Answer(std::string_view line, RadioState& radio) {
    ClientOptions client;
    return Answer(line, radio, client);
}

Outcome Answer(std::string_view line, RadioState& radio, ClientOptions& client, Clock::time_point now,
               bool timedOut) {
    Outcome out;
    LineReader in{line};
    bool firstRequest = true;
    while (!in.done()) {
        const size_t start = in.at;
        Outcome one;
        answerOne(in, radio, client, one, now, timedOut && firstRequest);
        firstRequest = false;
        out.commands.insert(out.commands.end(), one.commands.begin(), one.commands.end());
        if (one.wait != Reading::None) {
            // This request waits for a reading, and the rest of the line behind it.
            out.wait = one.wait;
            out.unanswered = std::string(line.substr(start));
            break;
        }
        out.reply += one.reply;
        if (one.close) {
            out.close = true;
            break;
        }
        if (out.reply.size() > Session::kMaxAnswer) break;  // the session closes the client
    }
    return out;
}

void Session::answerLine(std::string_view line, RadioState& radio, Outcome& out, Clock::time_point now,
                         bool timedOut) {
    Outcome one = Answer(line, radio, options, now, timedOut);
    out.reply += one.reply;
    out.commands.insert(out.commands.end(), one.commands.begin(), one.commands.end());
    if (one.wait != Reading::None) {
        parked_ = std::move(one.unanswered);
        waitFor_ = one.wait;
        repliesAtPark_ = radio.replies(one.wait);
        parkedAt_ = now;
        radio.want(one.wait, now);
        return;
    }
    if (one.close) {
        out.close = true;
        quit_ = true;
    }
}

bool Session::feed(std::string_view bytes, RadioState& radio, Outcome& out, Clock::time_point now) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (quit_) return true;
        if (parked_) {
            waiting_.append(bytes.substr(i));
            return waiting_.size() <= kMaxWaiting;
        }
        const char c = bytes[i];
        const bool lf = c == '\n';
        if (lf && afterCr_) {  // the LF of a CRLF
            afterCr_ = false;
            continue;
        }
        afterCr_ = c == '\r';
        if (!lf && c != '\r') {
            if (line_.size() >= kMaxLine) return false;
            line_.push_back(c);
            continue;
        }
        const std::string line = std::move(line_);
        line_.clear();
        answerLine(line, radio, out, now, false);
        if (out.reply.size() > kMaxAnswer) return false;
    }
    return true;
}

bool Session::resume(RadioState& radio, Outcome& out, Clock::time_point now) {
    if (!parked_) return true;
    const bool came = radio.replies(waitFor_) > repliesAtPark_ || !radio.known();
    const bool late = now >= deadline();
    if (!came && !late) return true;
    const std::string line = std::move(*parked_);
    parked_.reset();
    answerLine(line, radio, out, now, !came);
    if (parked_) return true;  // the reading came, but too late to count: asked again
    std::string rest;
    rest.swap(waiting_);
    return feed(rest, radio, out, now);
}

namespace {

// What a radio command sets, for merging: the same key means the newer one makes the older
// one pointless. Empty: never merged (a tuning step counts every time).
std::string kindOf(const std::string& command) {
    const std::string code = command.substr(0, 2);
    if (code == "FA" || code == "FB" || code == "md" || code == "fn" || code == "dc" || code == "sp" ||
        code == "mc" || code == "os" || code == "sc" || code == "lk" || code == "mt" || code == "to" ||
        code == "ct" || code == "rt" || code == "CN") {
        return code;
    }
    if (code == "tx" || code == "rx") return "tx";
    return "";
}

// A command that changes what the commands behind it act on.
bool changesContext(const std::string& kind) { return kind == "fn" || kind == "dc"; }

}  // namespace

void SetQueue::add(const std::string& command) {
    const std::string kind = kindOf(command);
    if (!kind.empty()) {
        // The newest earlier command of the same kind, if nothing behind it changes the VFO
        // or the band (and, for such a change itself, nothing stands behind it at all).
        for (size_t i = commands_.size(); i-- > 0;) {
            const std::string k = kindOf(commands_[i]);
            if (k == kind) {
                if (!changesContext(kind) || i + 1 == commands_.size()) {
                    commands_.erase(commands_.begin() + static_cast<std::ptrdiff_t>(i));
                }
                break;
            }
            if (changesContext(k)) break;
        }
    }
    commands_.push_back(command);
}

std::string SetQueue::take() {
    std::string text;
    for (const std::string& c : commands_) text += c;
    commands_.clear();
    return text;
}

const std::string& DumpState() {
    // Mode bits: CW 0x2, USB 0x4, LSB 0x8, FM 0x20; VFO bits: A 0x1, B 0x2; STRENGTH 0x40000000.
    static const std::string kText =
        "1\n"      // protocol version
        "2007\n"   // Hamlib's number for the TS-790
        "0\n"      // ITU region
        // receive ranges: start, end, modes, low and high power, VFOs, antennas
        "144000000.000000 148000000.000000 0x2e -1 -1 0x3 0x0\n"
        "430000000.000000 450000000.000000 0x2e -1 -1 0x3 0x0\n"
        "1240000000.000000 1300000000.000000 0x2e -1 -1 0x3 0x0\n"
        "0 0 0 0 0 0 0\n"
        // transmit ranges, power in milliwatts
        "144000000.000000 148000000.000000 0x2e 5000 45000 0x3 0x0\n"
        "430000000.000000 450000000.000000 0x2e 5000 40000 0x3 0x0\n"
        "1240000000.000000 1300000000.000000 0x2e 1000 10000 0x3 0x0\n"
        "0 0 0 0 0 0 0\n"
        // tuning steps: the frequency command takes any value in hertz
        "0x2e 50\n0x2e 100\n0x2e 1000\n0x2e 5000\n0x2e 9000\n0x2e 10000\n0x2e 12500\n0x2e 20000\n"
        "0x2e 25000\n0x2e 100000\n0x2e 1000000\n0x2e 0\n"
        "0 0\n"
        // filters
        "0xe 2100\n0x2 500\n0x20 12000\n"
        "0 0\n"
        "9900\n"  // RIT, Hz
        "0\n"     // XIT
        "0\n"     // IF shift
        "0\n"     // announcements
        "\n"      // preamplifiers: none
        "\n"      // attenuators: none
        // functions read, set: TONE 0x10, TSQL 0x20, LOCK 0x10000, MUTE 0x20000, RIT 0x1000000
        "0x1030030\n0x1030030\n"
        // levels read (RAWSTR 0x4000000, STRENGTH 0x40000000), set: none
        "0x44000000\n0x0\n"
        "0x0\n0x0\n"          // parameters read, set
        // copy 0x1, up 0x20, down 0x40
        "vfo_ops=0x61\n"
        "ptt_type=0x1\n"
        "targetable_vfo=0x3\n"
        "has_set_vfo=1\nhas_get_vfo=1\nhas_set_freq=1\nhas_get_freq=1\n"
        "has_set_conf=0\nhas_get_conf=0\nhas_power2mW=1\nhas_mW2power=1\n"
        "timeout=0\n"
        "rig_model=2007\n"
        "done\n";
    return kText;
}

}  // namespace rp::rigctl
