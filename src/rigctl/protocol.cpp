// The rigctld protocol's request table, the index of every request and of the handler that
// answers it (each family in a file of its own, see rigctl/request.h), and the reading of a
// request line, the sessions and the merging of sets.
#include "rigctl/protocol.h"

#include <cstdint>

#include <string>
#include <string_view>
#include <vector>

#include "rigctl/request.h"

namespace rp::rigctl {

namespace {

using namespace requests;

// Flags of a request.
enum : unsigned {
    kSet = 1,     // changes the radio
    kVfoArg = 2,  // its first argument may itself be a VFO name: no VFO is looked for before it
    kAnyway = 4,  // answered also before the radio has reported
    // done on the VFO the radio is on: a client's own VFO stands first (see ownVfoStands)
    kOnTheRadio = 8,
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
    {'T', "set_ptt", setPtt, kSet | kOnTheRadio, 1},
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
    {'G', "vfo_op", vfoOp, kSet | kOnTheRadio, 1},
    {'g', "scan", scan, kSet | kVfoArg | kOnTheRadio, 2},
    {'l', "get_level", getLevel, 0, 1},
    {'L', "set_level", setLevel, kSet, 2},
    {'u', "get_func", getFunc, kOnTheRadio, 1},
    {'U', "set_func", setFunc, kSet | kOnTheRadio, 2},
    {'j', "get_rit", getRit, kOnTheRadio, 0},
    {'J', "set_rit", setRit, kSet | kOnTheRadio, 1},
    {'c', "get_ctcss_tone", getTone, kOnTheRadio, 0},
    {'C', "set_ctcss_tone", setTone, kSet | kOnTheRadio, 1},
    {'r', "get_rptr_shift", getShift, kOnTheRadio, 0},
    {'R', "set_rptr_shift", setShift, kSet | kOnTheRadio, 1},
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
    const VfoName* name = FindVfoName(w);
    return name && name->beforeArguments;
}

// Whether a client's own VFO must stand before the request: it keys the transmitter, tunes or
// scans the VFO in use, or reads or sets what the radio shows only of the VFO it is on (the
// RIT, the tone, the shift, the tone and RIT switches). Frequency, mode, split, PTT read, the
// meter, LOCK and MUTE are answered or done on the client's own VFO without it.
bool ownVfoStands(const Command& c, const std::vector<std::string_view>& args, bool list) {
    if (!(c.flags & kOnTheRadio) || list) return false;
    const std::string_view first = args.empty() ? std::string_view() : args[0];
    if (c.shortName == 'T') return !first.empty() && first != "0";
    if (c.shortName == 'u' || c.shortName == 'U') {
        return !first.empty() && !sameWord(first, "LOCK") && !sameWord(first, "MUTE") && !sameWord(first, "SATMODE");
    }
    return true;
}

// A request line read as Hamlib's daemon reads it: request after request, each a one-character
// name or "\" and a long name, with the arguments it takes separated by blanks.
struct LineReader {
    std::string_view line;
    size_t at = 0;
    // The run of characters without a blank looked through last, [runFrom, runEnd): requests of
    // one character written without blanks ("ffff...") are each looked at for a VFO name behind
    // them, and the run is looked through once, not once a request.
    size_t runFrom = 0, runEnd = 0;

    void skipBlanks() {
        while (at < line.size() && isBlank(line[at])) ++at;
    }
    bool done() {
        skipBlanks();
        return at >= line.size();
    }
    std::string_view peekWord() {
        skipBlanks();
        if (at < runFrom || at >= runEnd) {
            runFrom = runEnd = at;
            while (runEnd < line.size() && !isBlank(line[runEnd])) ++runEnd;
        }
        return line.substr(at, runEnd - at);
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

    // A client's own VFO lasts while the radio stays on the band and VFO it was taken from.
    if (client.ownVfo && (!radio.known() || client.ownBand != radio.band() ||
                          radio.function(radio.band()) == client.ownVfo)) {
        client.ownVfo = '\0';
    }
    Request r{args, radio, client, out, now, timedOut, kOk, {}, {kMainBand, '\0'}, {}, list, false};
    std::vector<std::string_view> echoed = args;
    if (!vfo.empty()) echoed.insert(echoed.begin(), vfo);
    if (list) echoed = {"?"};
    size_t stood = 0;
    if ((command->flags & kSet) && client.readOnly) {
        r.status = kRefused;  // whatever the radio's state: this client may not set
    } else if (!radio.known() && !(command->flags & kAnyway)) {
        r.status = kIoError;  // nothing to answer from, nowhere to send
    } else if (radio.silent() && !(command->flags & kAnyway)) {
        r.status = kTimeout;  // a read may be stale, a set would land late: neither is answered
    } else {
        // The switch goes out first; the request is then done where the radio is.
        if (client.ownVfo && ownVfoStands(*command, args, list)) out.commands = StandOwnVfo(radio, client);
        if (radio.known()) r.target = receiveTarget(r);
        if (!vfo.empty()) {
            auto t = parseTarget(r, vfo);
            if (t) {
                r.target = *t;
            } else {
                r.status = kInvalid;
            }
        }
        stood = out.commands.size();
        if (r.status == kOk) command->run(r);
    }
    if (out.wait != Reading::None) return;  // answered when the reading comes
    if (r.status != kOk) {
        out.commands.resize(stood);  // a switch that stood went out all the same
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

namespace {

// The requests of a line answered while `budget` lasts: each costs one, and one more for every
// 256 bytes of its answer. The rest of a line the budget does not cover comes back in
// `unanswered`, with `more` set.
Outcome answerWithin(std::string_view line, RadioState& radio, ClientOptions& client, Clock::time_point now,
                     bool timedOut, size_t& budget, bool& more) {
    Outcome out;
    LineReader in{line};
    bool firstRequest = true;
    more = false;
    while (!in.done()) {
        const size_t start = in.at;
        if (budget == 0) {
            more = true;
            out.unanswered = std::string(line.substr(start));
            break;
        }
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
        const size_t cost = 1 + one.reply.size() / 256;
        budget = budget > cost ? budget - cost : 0;
        out.reply += one.reply;
        if (one.close) {
            out.close = true;
            break;
        }
        if (out.reply.size() > Session::kMaxAnswer) break;  // the session closes the client
    }
    return out;
}

}  // namespace

Outcome Answer(std::string_view line, RadioState& radio) {
    ClientOptions client;
    return Answer(line, radio, client);
}

Outcome Answer(std::string_view line, RadioState& radio, ClientOptions& client, Clock::time_point now,
               bool timedOut) {
    size_t budget = SIZE_MAX;
    bool more = false;
    return answerWithin(line, radio, client, now, timedOut, budget, more);
}

void Session::answerLine(std::string_view line, RadioState& radio, Outcome& out, Clock::time_point now,
                         bool timedOut) {
    bool more = false;
    Outcome one = answerWithin(line, radio, options, now, timedOut, budget_, more);
    lastAnswered_ = now;
    out.reply += one.reply;
    lineAnswer_ += one.reply.size();
    out.commands.insert(out.commands.end(), one.commands.begin(), one.commands.end());
    if (more) {  // the rest in the next turn
        parked_ = std::move(one.unanswered);
        behind_ = true;
        return;
    }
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
        lineAnswer_ = 0;
        answerLine(line, radio, out, now, false);
        if (out.reply.size() > kMaxAnswer || lineAnswer_ > kMaxAnswer) return false;
    }
    return true;
}

bool Session::resume(RadioState& radio, Outcome& out, Clock::time_point now) {
    if (!parked_) return true;
    bool timedOut = false;
    if (behind_) {
        if (budget_ == 0) return true;  // this turn's work is done
    } else {
        const bool came = radio.replies(waitFor_) > repliesAtPark_ || !radio.known();
        const bool late = now >= deadline();
        if (!came && !late) return true;
        timedOut = !came;
    }
    const std::string line = std::move(*parked_);
    parked_.reset();
    behind_ = false;
    answerLine(line, radio, out, now, timedOut);
    if (lineAnswer_ > kMaxAnswer) return false;
    if (parked_) return true;  // the reading came, but too late to count: asked again; or the turn is over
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

}  // namespace rp::rigctl
