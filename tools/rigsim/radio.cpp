/*
 * Plays the radio's command set on a State. receive() collects bytes up to ";" and passes each
 * command to execute(), which lets apply() carry it out and adds "?;" when apply() refuses it.
 * Replies gather in one vector in the order of the commands. Changes from commands, the dial and
 * tuning steps all end in announce(), which compares the state with the one last reported and may
 * add an information reply.
 */
#include "radio.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

namespace rigsim {

namespace {

// A command longer than this is garbage; only its tail is kept, so that a run of noise
// without ";" cannot grow the buffer and a command right behind it is still understood.
constexpr std::size_t kMaxCommand = 64;

struct AmateurBand {
    std::uint64_t low, high;  // [low, high)
};
constexpr AmateurBand kBands[] = {
    {144000000, 148000000},
    {430000000, 450000000},
    {1240000000, 1300000000},
};

// Null means outside the bands above. The upper edge is already outside: 148000000 gives null,
// 147999999 the first band.
const AmateurBand* BandOf(std::uint64_t hz) {
    for (const AmateurBand& b : kBands)
        if (hz >= b.low && hz < b.high) return &b;
    return nullptr;
}

// Pads on the left but never cuts: 435001000 at width 11 gives "00435001000", while a value that
// is too long would make the reply longer and shift the fields behind it.
std::string Digits(std::uint64_t value, int width) {
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), '0');
    return s;
}

bool AllDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool AllZeros(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == '0'; });
}

// Expects digits only, so callers test with AllDigits first. An empty text gives 0.
std::uint64_t Number(std::string_view s) {
    std::uint64_t v = 0;
    for (char c : s) v = v * 10 + static_cast<std::uint64_t>(c - '0');
    return v;
}

char Digit(bool on) { return on ? '1' : '0'; }

bool ValidMode(int m) {
    return m == kLsb || m == kUsb || m == kCw || m == kFm || m == kCwNarrow;
}

// "01".."38": the radio's tone numbers.
bool ToneNumber(std::string_view p, int& tone) {
    // A refused parameter leaves `tone` as it was; the same holds for the single-digit reader
    // below.
    if (p.size() != 2 || !AllDigits(p)) return false;
    int t = static_cast<int>(Number(p));
    if (t < 1 || t > 38) return false;
    tone = t;
    return true;
}

// A single digit from "0" to `highest`.
bool SmallDigit(std::string_view p, int highest, int& value) {
    if (p.size() != 1 || p[0] < '0' || p[0] > '0' + highest) return false;
    value = p[0] - '0';
    return true;
}

// On/off functions of the whole radio, of the band the controls follow, and of its VFO or
// memory channel in use.
const std::map<std::string, bool State::*>& StateFlags() {
    // Pointers to members let apply() serve these codes with one function: a new on/off command
    // needs just an entry in the table of the struct that holds its flag.
    static const std::map<std::string, bool State::*> flags = {
        {"AI", &State::autoInfo}, {"LK", &State::lock}, {"MT", &State::mute},
        {"LT", &State::autoLock}, {"MX", &State::mx},
    };
    return flags;
}

const std::map<std::string, bool Band::*>& BandFlags() {
    static const std::map<std::string, bool Band::*> flags = {
        {"RT", &Band::ritOn}, {"SC", &Band::scan}, {"CT", &Band::ctcss}, {"ST", &Band::coarseStep},
    };
    return flags;
}

const std::map<std::string, bool Extras::*>& ExtrasFlags() {
    static const std::map<std::string, bool Extras::*> flags = {
        {"SP", &Extras::split},
        {"TO", &Extras::toneOn},
    };
    return flags;
}

// Query (no parameter) or set ("0"/"1") of an on/off function.
bool OnOff(const std::string& code, std::string_view p, bool& flag, std::vector<Reply>& out) {
    // "LK;" asks and gets "LK0;" or "LK1;", while "LK1;" sets the flag and is not answered.
    if (p.empty()) {
        out.push_back({code + Digit(flag) + ";"});
        return true;
    }
    if (p != "0" && p != "1") return false;
    flag = p == "1";
    return true;
}

}  // namespace

bool InBand(std::uint64_t hz) { return BandOf(hz) != nullptr; }

// The band gets a copy, so changing its memory fields afterwards does not alter the stored
// channel. It also means that a rewritten channel has to be recalled again to show.
void Radio::recall(Band& b) {
    const Channel& ch = state_.memory[static_cast<std::size_t>(b.channel)];
    b.memoryVfo = ch.vfo;
    b.memoryExtras = ch.extras;
}

void Radio::moveFrequency(Band& b, int steps) {
    Vfo& v = b.active();
    const AmateurBand* band = BandOf(v.hz);
    // The sum is signed so that a step down can fall below the band, or below zero, and be
    // noticed.
    std::int64_t hz = static_cast<std::int64_t>(v.hz) + static_cast<std::int64_t>(steps) * b.stepHz();
    // Wraps within the band it started in. With a 5000 Hz step, 147995000 goes up to 144000000,
    // and 144000000 goes down to 147995000. Outside the bands there is no wrapping, and only a
    // negative result is dropped.
    if (band && hz >= static_cast<std::int64_t>(band->high)) hz = static_cast<std::int64_t>(band->low);
    if (band && hz < static_cast<std::int64_t>(band->low))
        hz = static_cast<std::int64_t>(band->high) - b.stepHz();
    if (hz >= 0) v.hz = static_cast<std::uint64_t>(hz);
}

// In memory mode the up and down keys go to the next channel that holds a frequency.
void Radio::moveChannel(Band& b, int direction) {
    for (int i = 1; i <= 100; ++i) {
        // The second "% 100" handles going down from 0: -1 % 100 is -1, plus 100 is 99. The
        // hundredth try is the starting channel itself, so when no channel is used the loop ends
        // with nothing changed.
        int ch = ((b.channel + direction * i) % 100 + 100) % 100;
        if (state_.memory[static_cast<std::size_t>(ch)].used) {
            b.channel = ch;
            recall(b);
            return;
        }
    }
}

// One step of the up or down key: the frequency, or in memory mode to the next channel.
void Radio::step(Band& b, int direction) {
    if (b.function == kMemory)
        moveChannel(b, direction);
    else
        moveFrequency(b, direction);
}

// Each value has a fixed width and place, 38 characters with the ";", so a field cannot be added
// or widened without breaking readers that go by position. An offset of -120 is sent as "-0120",
// and zero gets "+".
std::string Radio::infoReply(int band) const {
    const Band& b = state_.bands[static_cast<std::size_t>(band)];
    const Vfo& v = b.active();
    const Extras& x = b.extras();
    std::string r = "IF";
    r += Digits(v.hz, 11);
    r += Digits(static_cast<std::uint64_t>(b.stepHz()), 5);
    r += b.ritHz < 0 ? '-' : '+';
    r += Digits(static_cast<std::uint64_t>(std::abs(b.ritHz)), 4);
    r += Digit(b.ritOn);
    r += "00";
    r += Digits(static_cast<std::uint64_t>(b.channel), 2);
    r += Digit(state_.transmitting);
    r += static_cast<char>('0' + v.mode);
    r += static_cast<char>('0' + b.function);
    r += Digit(b.scan);
    r += Digit(x.split);
    r += Digit(x.toneOn);
    r += Digits(static_cast<std::uint64_t>(x.toneNumber), 2);
    r += static_cast<char>('0' + x.offset);
    r += ';';
    return r;
}

// Joins what announce() should notice: both bands' information replies, the controlled band and
// the flags those replies lack. The meter and the busy signal are left out, so their movement
// alone announces nothing.
std::string Radio::fingerprint() const {
    std::string f = infoReply(kMain) + infoReply(kSub) + static_cast<char>('0' + state_.control);
    for (bool b : {state_.bands[kMain].ctcss, state_.bands[kSub].ctcss, state_.lock, state_.mute,
                   state_.autoLock, state_.mx})
        f += Digit(b);
    return f;
}

void Radio::announce(std::vector<Reply>& out) {
    std::string now = fingerprint();
    if (state_.autoInfo && now != lastAnnounced_) out.push_back({infoReply(), true});
    // Updated even while automatic information is off; otherwise switching it on would report
    // changes made long before.
    lastAnnounced_ = now;
}

// pending_ outlives the call, so a command may arrive in pieces: "F" and then "A;" works. The
// state is announced once after all the bytes, so several changes in one call give at most one
// unsolicited reply, with the final state.
std::vector<Reply> Radio::receive(std::string_view bytes) {
    std::vector<Reply> out;
    for (char c : bytes) {
        if (c == ';') {
            execute(pending_, out);
            pending_.clear();
            continue;
        }
        // Line ends between commands (the CN command and memory loads carry one) are skipped.
        if (pending_.empty() && (c == '\r' || c == '\n')) continue;
        pending_.push_back(c);
        if (pending_.size() > kMaxCommand) pending_.erase(0, pending_.size() - kMaxCommand);
    }
    announce(out);
    return out;
}

bool Radio::dial(int band, std::uint64_t hz, std::vector<Reply>& out) {
    // A frequency outside the bands changes nothing and announces nothing.
    if (!InBand(hz)) return false;
    state_.bands[static_cast<std::size_t>(band)].active().hz = hz;
    announce(out);
    return true;
}

bool Radio::scanning() const { return state_.bands[kMain].scan || state_.bands[kSub].scan; }

// Moves each band at most one step up: the controlled band when `dial` is set, and a scanning band
// unless the busy signal holds it. A band that meets both conditions still moves once.
std::vector<Reply> Radio::tuneStep(bool dial) {
    std::vector<Reply> out;
    for (int i : {kMain, kSub}) {
        Band& b = state_.bands[static_cast<std::size_t>(i)];
        if ((dial && i == state_.control) || (b.scan && !state_.busy)) step(b, 1);
    }
    announce(out);
    return out;
}

// The radio answers what it does not understand with "?;". Bytes that are not a command
// (a stray key, a NUL) stick to the front of the next command; that command is still
// carried out when what follows the stray bytes is one the radio knows.
void Radio::execute(const std::string& raw, std::vector<Reply>& out) {
    std::string cmd = raw;
    for (char& c : cmd)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (apply(cmd, out)) return;
    out.push_back({"?;"});
    // A NUL before "FA" makes the first try fail, so "?;" goes out; the try from the "F" then
    // works and its answer follows. At least two characters must remain for a code.
    for (std::size_t i = 1; i + 2 <= cmd.size(); ++i)
        if (std::isupper(static_cast<unsigned char>(cmd[i])) && apply(cmd.substr(i), out)) return;
}

// Carries out one upper-case command without its ";". False means that neither the state nor `out`
// was touched, and execute() depends on this when it tries again from a later byte. New commands
// must therefore check their whole parameter before they change anything.
bool Radio::apply(const std::string& cmd, std::vector<Reply>& out) {
    // Taking the parameter from position 2 would throw on a shorter text.
    if (cmd.size() < 2) return false;
    const std::string code = cmd.substr(0, 2);
    const std::string_view p = std::string_view(cmd).substr(2);
    State& s = state_;
    Band& b = band();

    if (auto f = StateFlags().find(code); f != StateFlags().end())
        return OnOff(code, p, s.*(f->second), out);
    if (auto f = BandFlags().find(code); f != BandFlags().end())
        return OnOff(code, p, b.*(f->second), out);
    if (auto f = ExtrasFlags().find(code); f != ExtrasFlags().end())
        return OnOff(code, p, b.extras().*(f->second), out);
    if (code == "DC") {
        if (p.empty()) {
            out.push_back({"DC" + std::to_string(s.control) + ";"});
            return true;
        }
        return SmallDigit(p, 1, s.control);
    }

    if (code == "IF" || code == "SM" || code == "BY" || code == "ID") {
        if (!p.empty()) return false;
        if (code == "IF") {
            out.push_back({infoReply()});
            // The computer has just been told this state, so announce() must not send it again at
            // the end of the same receive().
            lastAnnounced_ = fingerprint();
        } else if (code == "SM") {
            out.push_back({"SM" + Digits(static_cast<std::uint64_t>(s.meter), 4) + ";"});
        } else if (code == "BY") {
            out.push_back({std::string("BY") + Digit(s.busy) + ";"});
        } else {
            out.push_back({"ID007;"});
        }
        return true;
    }
    if (code == "FA" || code == "FB") {
        Vfo& v = code == "FA" ? b.vfoA : b.vfoB;
        if (p.empty()) {
            out.push_back({code + Digits(v.hz, 11) + ";"});
            return true;
        }
        // The length and digit tests come before Number(), which checks nothing. "FA00150000000;"
        // is well formed but lies in no band, so it is refused.
        if (p.size() != 11 || !AllDigits(p) || !InBand(Number(p))) return false;
        v.hz = Number(p);
        return true;
    }
    if (code == "FN") {
        if (p.empty()) {
            out.push_back({"FN" + std::to_string(b.function) + ";"});
            return true;
        }
        if (!SmallDigit(p, 2, b.function)) return false;
        // Entering memory mode loads the selected channel, which may have been chosen or rewritten
        // while the band was in another mode.
        if (b.function == kMemory) recall(b);
        return true;
    }
    if (code == "MD") {
        if (p.empty()) {
            out.push_back({"MD" + std::to_string(b.active().mode) + ";"});
            return true;
        }
        if (p.size() != 1 || !ValidMode(p[0] - '0')) return false;
        b.active().mode = p[0] - '0';
        return true;
    }
    if (code == "OS") {
        if (p.empty()) {
            out.push_back({"OS" + std::to_string(b.extras().offset) + ";"});
            return true;
        }
        return SmallDigit(p, 2, b.extras().offset);
    }
    if (code == "TN" || code == "CN") {
        if (p.empty()) {
            // Both codes read and set the same tone number; the reply repeats whichever code was
            // asked.
            out.push_back({code + Digits(static_cast<std::uint64_t>(b.extras().toneNumber), 2) + ";"});
            return true;
        }
        return ToneNumber(p, b.extras().toneNumber);
    }
    if (code == "UP" || code == "DN" || code == "RU" || code == "RD" || code == "RC" ||
        code == "TX" || code == "RX") {
        if (!p.empty()) return false;
        // The direction means something only for the four up and down codes; the others ignore it.
        int dir = (code == "UP" || code == "RU") ? 1 : -1;
        if (code == "UP" || code == "DN") {
            step(b, dir);
        } else if (code == "RU" || code == "RD") {
            // A step beyond the limit stops at the limit and still counts as done, so no "?;"
            // follows.
            b.ritHz = std::clamp(b.ritHz + dir * kRitStepHz, -kRitLimitHz, kRitLimitHz);
        } else if (code == "RC") {
            b.ritHz = 0;
        } else {
            s.transmitting = code == "TX";
        }
        return true;
    }
    // Accepted with no parameter or one digit, but without an answer or any effect on the state.
    if (code == "VR") return p.empty() || (p.size() == 1 && AllDigits(p));
    if (code == "MC") {
        if (p.empty()) {
            out.push_back({"MC " + Digits(static_cast<std::uint64_t>(b.channel), 2) + ";"});
            return true;
        }
        // Accepts the form the query sends, with a blank ("MC 07;"), as well as "MC07;".
        std::string_view ch = p.size() == 3 && p[0] == ' ' ? p.substr(1) : p;
        if (ch.size() != 2 || !AllDigits(ch)) return false;
        // Two digits keep the channel within 0 to 99, the range moveChannel() also works in.
        b.channel = static_cast<int>(Number(ch));
        if (b.function == kMemory) recall(b);
        return true;
    }
    if (code == "MW") {
        // split digit, blank, channel, then the channel's contents
        if (p.size() < 4 || p[0] < '0' || p[0] > '1' || p[1] != ' ' || !AllDigits(p.substr(2, 2)))
            return false;
        const int number = static_cast<int>(Number(p.substr(2, 2)));
        Channel& ch = s.memory[static_cast<std::size_t>(number)];
        // Its length decides the kind of write: 17 characters are a full load or a clearing, while
        // a shorter text of zeros, or none at all, empties the channel.
        const std::string_view rest = p.substr(4);
        if (rest.size() == 17) {
            const std::string_view hz = rest.substr(0, 11);
            // "40108" means mode 4, a digit that is not used, tone on and tone number 08.
            const std::string_view tail = rest.substr(11, 5);  // mode, fixed, tone on, tone number
            const char offset = rest[16];
            if (!AllDigits(hz) || !AllDigits(tail)) return false;
            // Tested before the mode and tone, because a clearing write need not hold valid ones.
            if (AllZeros(hz)) {
                // The clearing write: eleven zeros, the offset digit left blank.
                if (offset != ' ' && (offset < '0' || offset > '2')) return false;
                ch = Channel{};
            } else {
                // Filled in a local copy, so a write that fails a later check leaves the stored
                // channel as it was.
                Channel c;
                c.used = true;
                c.vfo = {Number(hz), tail[0] - '0'};
                c.extras.split = p[0] == '1';
                c.extras.toneOn = tail[2] == '1';
                if (!InBand(c.vfo.hz) || !ValidMode(c.vfo.mode) || tail[2] > '1' ||
                    !ToneNumber(tail.substr(3, 2), c.extras.toneNumber) ||
                    !SmallDigit(rest.substr(16, 1), 2, c.extras.offset))
                    return false;
                ch = c;
            }
        } else if (rest.size() < 17 && AllDigits(rest) && AllZeros(rest)) {
            // The short write of an empty slot ("MW0 0000;"): the channel is emptied.
            ch = Channel{};
        } else {
            return false;
        }
        // A band that shows this channel shows its new contents.
        for (Band& shown : s.bands)
            if (shown.function == kMemory && shown.channel == number) recall(shown);
        return true;
    }
    return false;
}

}  // namespace rigsim
