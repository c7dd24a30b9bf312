#include "rigctl/protocol.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "core/bands.h"
#include "core/wire.h"
#include "platform/digits.h"
#include "rigctl/read_only.h"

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

// A VFO token a client may name as the split transmit VFO.
bool isVfoToken(std::string_view t) {
    for (const char* name : {"VFOA", "VFOB", "currVFO", "VFO", "TX", "RX", "Main", "Sub", "MEM"}) {
        if (sameWord(t, name)) return true;
    }
    return false;
}

// One request being answered.
struct Request {
    std::vector<std::string_view> args;
    RadioState& radio;
    Outcome& out;
    int status = kOk;
    std::vector<std::pair<std::string, std::string>> values;  // key, value

    const std::string& info() const { return radio.info(); }
    char function() const { return radio.function(); }
    std::string_view arg(size_t i) const { return i < args.size() ? args[i] : std::string_view(); }
    bool needArgs(size_t n) {
        if (args.size() >= n) return true;
        status = kInvalid;
        return false;
    }
    void value(const std::string& key, const std::string& v) { values.emplace_back(key, v); }
    void send(const std::string& command) { out.commands.push_back(command); }
};

// Argument `k` as a whole number from `low` to `high`; anything else refuses the request.
std::optional<long long> integerArg(Request& r, size_t k, long long low, long long high) {
    auto v = parseInteger(r.arg(k));
    if (v && *v >= low && *v <= high) return v;
    r.status = kInvalid;
    return std::nullopt;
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

void setVfo(Request& r, char function, const std::string& digits) {
    r.send(function == '0' ? wire::setVfoA(digits) : wire::setVfoB(digits));
    r.radio.setVfoFrequency(function, digits);
}

void getFreq(Request& r) {
    // A VFO chosen but not yet reported answers with what is known of it.
    const std::string& chosen = r.radio.vfoFrequency(r.function());
    const bool reported = charOf(r.info(), 31) == r.function();
    r.value("Frequency", number(!reported && !chosen.empty() ? chosen : field(r.info(), 3, 13)));
}

void setFreq(Request& r) {
    if (!r.needArgs(1)) return;
    auto digits = bandFrequency(r, r.arg(0));
    if (!digits) return;
    const char f = r.function();
    if (f != '0' && f != '1') {
        r.status = kRejected;  // a memory channel keeps its frequency
        return;
    }
    setVfo(r, f, *digits);
}

void getMode(Request& r) {
    const char digit = charOf(r.info(), 30);
    for (const ModeName& m : kModes) {
        if (m.digit != digit) continue;
        r.value("Mode", m.token);
        r.value("Passband", m.passband);
        return;
    }
    r.status = kNotAvailable;
}

void setMode(Request& r) {
    if (!r.needArgs(1)) return;
    if (r.args.size() > 1 && !parseInteger(r.arg(1))) {
        r.status = kInvalid;
        return;
    }
    // The passband is taken and left alone: the radio chooses its filter by mode.
    for (const ModeName& m : kModes) {
        if (m.digit == '7' || !sameWord(r.arg(0), m.token)) continue;
        r.send(wire::mode(std::string(1, m.digit)));
        return;
    }
    r.status = kInvalid;
}

void getVfo(Request& r) {
    const char* name = vfoName(r.function());
    if (name) {
        r.value("VFO", name);
    } else {
        r.status = kNotAvailable;
    }
}

void setVfo(Request& r) {
    if (!r.needArgs(1)) return;
    const std::string_view t = r.arg(0);
    if (sameWord(t, "VFOA")) {
        r.send(wire::kVfoA);
        r.radio.select('0');
    } else if (sameWord(t, "VFOB")) {
        r.send(wire::kVfoB);
        r.radio.select('1');
    } else if (sameWord(t, "MEM")) {
        r.send(wire::kMemoryMode);
        r.radio.select('2');
    } else if (sameWord(t, "Main") || sameWord(t, "Sub")) {
        // The band the radio is controlling, as the D key switches it.
        r.send(wire::toggle(wire::kBand, sameWord(t, "Main") ? "0" : "1"));
        r.radio.forgetVfos();
    } else if (!sameWord(t, "currVFO") && !sameWord(t, "VFO")) {
        r.status = kInvalid;
    }
}

void getPtt(Request& r) {
    const char tx = charOf(r.info(), 29);
    r.value("PTT", tx == '1' ? "1" : "0");
}

void setPtt(Request& r) {
    if (!r.needArgs(1)) return;
    auto v = integerArg(r, 0, 0, 3);
    if (!v) return;
    r.send(*v == 0 ? wire::kReceive : wire::kTransmit);  // 2 and 3 (mic, data) transmit too
}

void getSplitVfo(Request& r) {
    const char other = otherVfo(r.function());
    r.value("Split", charOf(r.info(), 33) == '1' ? "1" : "0");
    r.value("TX VFO", other == '0' ? "VFOA" : "VFOB");
}

void setSplitVfo(Request& r) {
    if (!r.needArgs(1)) return;
    auto v = integerArg(r, 0, 0, 1);
    if (!v) return;
    // The transmit VFO is always the other one; a named one is taken as it is.
    if (r.args.size() > 1 && !isVfoToken(r.arg(1))) {
        r.status = kInvalid;
        return;
    }
    r.send(wire::toggle(wire::kSplit, *v ? "1" : "0"));
}

void getSplitFreq(Request& r) {
    const char other = otherVfo(r.function());
    const std::string& digits = r.radio.vfoFrequency(other);
    if (digits.empty()) {
        r.status = kNotAvailable;
        return;
    }
    r.value("TX Frequency", number(digits));
}

void setSplitFreq(Request& r) {
    if (!r.needArgs(1)) return;
    auto digits = bandFrequency(r, r.arg(0));
    if (!digits) return;
    const char other = otherVfo(r.function());
    if (!other) {
        r.status = kRejected;
        return;
    }
    setVfo(r, other, *digits);
}

void getMem(Request& r) { r.value("Memory#", number(field(r.info(), 27, 28))); }

void setMem(Request& r) {
    if (!r.needArgs(1)) return;
    auto v = integerArg(r, 0, 0, 99);
    if (!v) return;
    r.send(wire::memoryChannel(padded(static_cast<uint64_t>(*v), 2)));
}

void vfoOp(Request& r) {
    if (!r.needArgs(1)) return;
    if (sameWord(r.arg(0), "UP")) {
        r.send(wire::kTuneUp);
    } else if (sameWord(r.arg(0), "DOWN")) {
        r.send(wire::kTuneDown);
    } else {
        r.status = kNotAvailable;
    }
}

void getLevel(Request& r) {
    if (!r.needArgs(1)) return;
    const std::string& meter = r.radio.meter();
    if (!sameWord(r.arg(0), "STRENGTH") || meter.empty()) {
        r.status = kNotAvailable;
        return;
    }
    // The reading in dB over S9, on the scale Hamlib's own driver uses for this radio.
    const long reading = std::stol(meter.substr(2, 4));
    r.value("", std::to_string(reading * 4 - 54));
}

void chkVfo(Request& r) { r.value("ChkVFO", "0"); }
void dumpState(Request& r) { r.value("", DumpState()); }
void getPowerstat(Request& r) { r.value("Power Status", "1"); }
// Hamlib's client asks before every mode change whether the mode is locked; it never is.
void getLockMode(Request& r) { r.value("Locked", "0"); }

struct Command {
    char shortName;  // 0: only by its long name
    const char* longName;
    void (*run)(Request&);
};

const Command kCommands[] = {
    {'f', "get_freq", getFreq},
    {'F', "set_freq", setFreq},
    {'m', "get_mode", getMode},
    {'M', "set_mode", setMode},
    {'v', "get_vfo", getVfo},
    {'V', "set_vfo", setVfo},
    {'t', "get_ptt", getPtt},
    {'T', "set_ptt", setPtt},
    {'s', "get_split_vfo", getSplitVfo},
    {'S', "set_split_vfo", setSplitVfo},
    {'i', "get_split_freq", getSplitFreq},
    {'I', "set_split_freq", setSplitFreq},
    {'e', "get_mem", getMem},
    {'E', "set_mem", setMem},
    {'G', "vfo_op", vfoOp},
    {'l', "get_level", getLevel},
    {0, "chk_vfo", chkVfo},
    {0, "dump_state", dumpState},
    {0, "get_powerstat", getPowerstat},
    {0, "get_lock_mode", getLockMode},
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i])) ++i;
        const size_t start = i;
        while (i < s.size() && !isBlank(s[i])) ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

std::string report(int status) { return "RPRT " + std::to_string(status) + "\n"; }

// A record and its separator; a record of several lines (the state dump) ends with its own.
void appendRecord(std::string& out, const std::string& record, char separator) {
    out += record;
    if (record.empty() || record.back() != separator) out += separator;
}

}  // namespace

void RadioState::update(const RadioView& view) {
    if (!view.linkUp) {
        *this = RadioState{};
        return;
    }
    // The filed reply grows character by character: only a whole one (37 characters; the
    // reply store may hold the start of the next one behind it) with its frequency in digits
    // replaces the last.
    const std::string_view r = view.infoReply;
    if (r.size() >= 37 && r.substr(0, 2) == "IF" && allDigits(r.substr(2, 11)) && r.substr(0, 37) != info_) {
        info_ = std::string(r.substr(0, 37));
        if (selectionWritten_) {
            selected_ = '\0';
            selectionWritten_ = false;
        }
        const char function = info_[30];
        if (function == '0' || function == '1') setVfoFrequency(function, info_.substr(2, 11));
    }
    const std::string_view m = view.meterReply;
    if (m.size() >= 6 && m.substr(0, 2) == "SM" && allDigits(m.substr(2, 4)) && m.substr(0, 6) != meter_) {
        meter_ = std::string(m.substr(0, 6));
    }
}

const std::string& RadioState::vfoFrequency(char function) const {
    static const std::string kUnknown;
    return function == '0' ? vfo_[0] : function == '1' ? vfo_[1] : kUnknown;
}

void RadioState::setVfoFrequency(char function, const std::string& digits) {
    if (function == '0' || function == '1') vfo_[function - '0'] = digits;
}

char RadioState::function() const {
    if (selected_ != '\0') return selected_;
    return info_.size() > 30 ? info_[30] : '\0';
}

void RadioState::select(char function) {
    selected_ = function;
    selectionWritten_ = false;
}

void RadioState::written() {
    if (selected_ != '\0') selectionWritten_ = true;
}

void RadioState::forgetVfos() {
    vfo_[0].clear();
    vfo_[1].clear();
    selected_ = '\0';  // which VFO the other band uses is its own
    selectionWritten_ = false;
}

Outcome Answer(std::string_view line, RadioState& radio, bool readOnly) {
    Outcome out;
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    if (line.empty()) return out;

    // The extended response forms: "+" puts every record on a line of its own, ";" "|" ","
    // join the records with that character.
    char separator = 0;
    if (line[0] == '+' || line[0] == ';' || line[0] == '|' || line[0] == ',') {
        separator = line[0] == '+' ? '\n' : line[0];
        line.remove_prefix(1);
        while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    }
    if (line.empty()) return out;

    if (line == "q" || line == "Q") {
        out.close = true;
        out.reply = report(kOk);
        return out;
    }

    std::string_view name;
    std::string_view rest;
    if (line[0] == '\\') {
        const size_t end = std::min(line.find_first_of(" \t"), line.size());
        name = line.substr(1, end - 1);
        rest = line.substr(end);
    } else {
        rest = line.substr(1);
    }
    const Command* command = nullptr;
    for (const Command& c : kCommands) {
        if (line[0] == '\\' ? name == c.longName : (c.shortName && line[0] == c.shortName)) command = &c;
    }
    if (!command) {
        out.reply = report(kNotAvailable);
        return out;
    }

    Request r{words(rest), radio, out, kOk, {}};
    if (!radio.known()) {
        r.status = kIoError;  // nothing to answer from, nowhere to send
    } else if (readOnly && !OnlyReads(command->longName)) {
        r.status = kRefused;
    } else {
        command->run(r);
    }
    if (r.status != kOk) out.commands.clear();

    if (separator) {
        std::string header = std::string(command->longName) + ":";
        for (std::string_view a : r.args) header += " " + std::string(a);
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
    }
    return out;
}

bool LineReader::feed(std::string_view bytes, RadioState& radio, Outcome& out) {
    for (size_t i = 0; i < bytes.size() && !out.close; ++i) {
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
        Outcome one = Answer(line_, radio, readOnly);
        line_.clear();
        out.reply += one.reply;
        out.commands.insert(out.commands.end(), one.commands.begin(), one.commands.end());
        out.close = one.close;
    }
    return true;
}

namespace {

// What a radio command sets, for merging: the same key means the newer one makes the older
// one pointless. Empty: never merged (a tuning step counts every time).
std::string kindOf(const std::string& command) {
    const std::string code = command.substr(0, 2);
    if (code == "FA" || code == "FB" || code == "md" || code == "fn" || code == "dc" || code == "sp" ||
        code == "mc") {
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
        // tuning steps
        "0xe 10\n0xe 100\n0x20 5000\n0x20 10000\n0x20 12500\n0x20 20000\n0x20 25000\n"
        "0 0\n"
        // filters
        "0xe 2100\n0x2 500\n0x20 12000\n"
        "0 0\n"
        "9990\n"  // RIT, Hz
        "0\n"     // XIT
        "0\n"     // IF shift
        "0\n"     // announcements
        "\n"      // preamplifiers: none
        "\n"      // attenuators: none
        "0x0\n0x0\n"          // functions read, set
        "0x40000000\n0x0\n"   // levels read (STRENGTH), set
        "0x0\n0x0\n"          // parameters read, set
        "vfo_ops=0x60\n"
        "ptt_type=0x1\n"
        "targetable_vfo=0x3\n"
        "has_set_vfo=1\nhas_get_vfo=1\nhas_set_freq=1\nhas_get_freq=1\n"
        "has_set_conf=0\nhas_get_conf=0\nhas_power2mW=0\nhas_mW2power=0\n"
        "timeout=0\n"
        "rig_model=2007\n"
        "done\n";
    return kText;
}

}  // namespace rp::rigctl
