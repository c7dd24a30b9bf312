/*
 * Cuts a program's byte stream into TS-790A commands, answers reads from RadioState and collects
 * sets in the Outcome for the caller to send. Bytes gather in partial_ until a ";", then join
 * queued_, which run works off in order; a command that must wait for a reading stops it until
 * feed or resume tries again. execute decides whether a command is answered, held or given up;
 * apply knows the grammar. Many sets are patched into RadioState at once, so the next read shows
 * them. The own VFO is laid over that state until it stands.
 */
#include "rigctl/cat_port.h"

#include <algorithm>
#include <cctype>

#include "core/bands.h"
#include "core/wire.h"
#include "rigctl/request.h"

namespace rp::rigctl {

namespace {

using requests::charOf;
using requests::field;

// True for an empty string too, so each caller checks the length itself.
bool AllDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool Digit(std::string_view p, char highest) { return p.size() == 1 && p[0] >= '0' && p[0] <= highest; }

// Both digits are required: "07" gives 0 * 10 + 7 = 7 and passes, "7" fails on its length, "00"
// and "39" on the range.
bool ToneNumber(std::string_view p) {
    if (p.size() != 2 || !AllDigits(p)) return false;
    const int t = (p[0] - '0') * 10 + (p[1] - '0');
    return t >= 1 && t <= 38;
}

bool ValidMode(std::string_view p) { return p.size() == 1 && (p[0] == '1' || p[0] == '2' || p[0] == '3' || p[0] == '4' || p[0] == '7'); }

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The on/off functions the information reply shows, by their column (counted from 1 at "I").
struct ShownFlag {
    const char* code;
    size_t column;
};
constexpr ShownFlag kShownFlags[] = {{"RT", 24}, {"SC", 32}, {"SP", 33}, {"TO", 34}};
// Those it does not show: the last digit written, off until one went out.
constexpr const char* kHiddenFlags[] = {"CT", "LK", "MT", "LT", "MX", "ST"};
// Commands without a parameter that the radio takes and answers nothing.
constexpr const char* kActions[] = {"UP", "DN", "RU", "RD", "RC", "TX", "RX", "VR"};

}  // namespace

// Drops the own VFO without telling the radio; a caller that wants the switch to stand must take
// standOwnVfo's commands first.
void CatPort::reset() {
    partial_.clear();
    queued_.clear();
    waiting_ = false;
    autoInfo_ = false;
    lastSent_.clear();
    ownFlags_.clear();
    ownVfo_ = '\0';
}

// Clears ownVfo_ first, so a second call returns nothing. RadioState is patched here, but the
// returned command still has to be sent by the caller, or the two disagree.
std::vector<std::string> CatPort::standOwnVfo(RadioState& radio) {
    const char own = ownVfo_;
    ownVfo_ = '\0';
    if (own == '\0' || radio.band() != ownBand_ || radio.function(ownBand_) == own) return {};
    // The radio goes there: its reply shows that VFO with what is known of it.
    radio.patch(ownBand_, 31, std::string(1, own));
    const std::string& digits = radio.vfoFrequency(ownBand_, own);
    if (!digits.empty()) radio.patch(ownBand_, 3, digits);
    if (const char mode = radio.vfoMode(ownBand_, own)) radio.patch(ownBand_, 30, std::string(1, mode));
    return {wire::function(std::string(1, own))};
}

void CatPort::feed(std::string_view bytes, RadioState& radio, Outcome& out, Clock::time_point now) {
    if (!bytes.empty()) lastHeard_ = now;
    for (char c : bytes) {
        if (c == ';') {
            // The ";" is the extra byte: with 4090 bytes queued a command of 5 fits (4095 + 1 =
            // 4096), one of 6 is dropped whole and gets no reply.
            if (queued_.size() + partial_.size() < kMaxWaiting) queued_ += partial_ + ';';
            partial_.clear();
            continue;
        }
        // Line ends between commands are skipped (a tone command carries one).
        if (partial_.empty() && (c == '\r' || c == '\n')) continue;
        partial_.push_back(c);
        // Cut from the front because a real command may follow noise; execute looks for it in the
        // tail.
        if (partial_.size() > kMaxCommand) partial_.erase(0, partial_.size() - kMaxCommand);
    }
    run(radio, out, now);
}

// The order matters: the held command runs first and may itself undo the own VFO, then that VFO
// may stand, and the information reply is compared last so that it includes what was patched.
void CatPort::resume(RadioState& radio, Outcome& out, Clock::time_point now) {
    run(radio, out, now);
    // The own VFO ends by itself when the radio went there or the controls to the other band,
    // and stands once the program has been quiet for a while.
    if (ownVfo_ != '\0' && (radio.band() != ownBand_ || radio.function(ownBand_) == ownVfo_)) ownVfo_ = '\0';
    if (ownVfo_ != '\0' && !waiting_ && now >= ownVfoStandsAt()) {
        for (std::string& c : standOwnVfo(radio)) out.commands.push_back(std::move(c));
    }
    // While a command waits, its answer is due next, so the unasked reply is held back.
    if (autoInfo_ && !waiting_ && radio.known() && !radio.silent() && radio.info() != lastSent_) {
        lastSent_ = radio.info();
        out.reply += lastSent_ + ";";
    }
}

// A command leaves queued_ once it is done with; one that waits stays at the front, and the next
// feed or resume executes it again from the start.
void CatPort::run(RadioState& radio, Outcome& out, Clock::time_point now) {
    while (!queued_.empty()) {
        const size_t end = queued_.find(';');
        std::string command = queued_.substr(0, end);
        for (char& c : command) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (execute(command, radio, out, now) == Done::Waits) return;
        queued_.erase(0, end + 1);
    }
}

CatPort::Done CatPort::execute(const std::string& command, RadioState& radio, Outcome& out, Clock::time_point now) {
    const bool timedOut = waiting_ && now >= deadline();
    // A radio that has not reported, or has gone silent, answers nothing the program could trust.
    if (!radio.known() || radio.silent() || timedOut) {
        // The command is used up without any reply. With waiting_ cleared, the next one that has
        // to wait gets a full timeout of its own.
        waiting_ = false;
        return Done::Answered;
    }
    bool waits = false;
    if (apply(command, radio, out, now, waits)) {
        // The clock starts at the first attempt; restarting it on each retry would push the
        // deadline ahead for as long as calls keep coming.
        if (waits && !waiting_) waitedSince_ = now;
        waiting_ = waits;
        return waits ? Done::Waits : Done::Answered;
    }
    waiting_ = false;
    // What the radio does not understand gets "?;"; a command behind stray bytes is still
    // carried out, as the radio does.
    out.reply += "?;";
    // Tries each shorter tail that starts with a letter. For "XMD2" the whole is unknown, then
    // "MD2" at i = 1 is tried as a mode set, behind the "?;" already written.
    for (size_t i = 1; i + 2 <= command.size(); ++i) {
        if (!std::isupper(static_cast<unsigned char>(command[i]))) continue;
        bool later = false;
        if (apply(command.substr(i), radio, out, now, later)) {
            // A read behind noise is answered now or not at all.
            break;
        }
    }
    return Done::Answered;
}

// True means the command was taken, which may still leave no reply; false makes execute write
// "?;". `waits` is raised here but not lowered, so the caller must pass it as false.
bool CatPort::apply(const std::string& command, RadioState& radio, Outcome& out, Clock::time_point now, bool& waits) {
    if (command.size() < 2) return false;
    const std::string code = command.substr(0, 2);
    const std::string_view p = std::string_view(command).substr(2);
    const char band = radio.band();
    const char radioFunction = radio.function(band);
    if (ownVfo_ != '\0' && (band != ownBand_ || radioFunction == ownVfo_)) ownVfo_ = '\0';
    // What the radio does only on the VFO it is on makes the program's own VFO stand first.
    static constexpr const char* kOnTheRadiosVfo[] = {"TX", "UP", "DN", "RU", "RD", "RC", "RT", "TO", "CT",
                                                      "TN", "CN", "OS", "SC", "MC", "DC", "MW", "SP"};
    if (ownVfo_ != '\0') {
        // The match is on the code alone, so a bare read such as "TN;" makes the VFO stand too.
        // The switch is pushed ahead of the command's own set, which then arrives on the right
        // VFO.
        for (const char* c : kOnTheRadiosVfo) {
            if (code == c) {
                for (std::string& s : standOwnVfo(radio)) out.commands.push_back(std::move(s));
                break;
            }
        }
    }
    const char function = ownVfo_ != '\0' ? ownVfo_ : radio.function(band);
    // The information reply as the program sees it: the radio's, or its own VFO's.
    std::string ownInfo;
    if (ownVfo_ != '\0') {
        ownInfo = radio.info();
        const std::string& digits = radio.vfoFrequency(band, ownVfo_);
        const char mode = radio.vfoMode(band, ownVfo_);
        // Columns count from 1, indexes from 0: the 11 frequency digits of column 3 start at index
        // 2, the mode of column 30 is at 29. A shorter reply is left alone.
        if (ownInfo.size() >= 37) {
            if (!digits.empty()) ownInfo.replace(2, 11, digits);
            if (mode) ownInfo[29] = mode;
            ownInfo[30] = ownVfo_;
        }
    }
    const std::string& info = ownVfo_ != '\0' ? ownInfo : radio.info();
    auto reply = [&](const std::string& text) { out.reply += text + ";"; };
    // A set: refused for a program that may only read, otherwise handed on to the radio.
    auto set = [&](std::vector<std::string> commands) {
        if (readOnly) return false;
        for (std::string& c : commands) out.commands.push_back(std::move(c));
        return true;
    };

    if (code == "IF" || code == "ID") {
        if (!p.empty()) return false;
        // Without a known frequency the reply would show the radio's frequency under the own VFO's
        // number, so the radio is asked first.
        if (code == "IF" && ownVfo_ != '\0' && radio.vfoFrequency(band, ownVfo_).empty()) {
            radio.askVfo(ownVfo_);
            waits = true;
            return true;
        }
        reply(code == "IF" ? info : "ID007");
        return true;
    }
    if (code == "SM" || code == "BY") {
        if (!p.empty()) return false;
        const Reading r = code == "SM" ? Reading::Meter : Reading::Busy;
        // A read-only program does not cause a question to the radio: it gets the last reading
        // held, however old, or no reply when there is none.
        if (!radio.fresh(r, now) && !readOnly) {
            radio.want(r, now);
            waits = true;
            return true;
        }
        if (r == Reading::Meter) {
            if (radio.meter().empty()) return true;
            reply(radio.meter());
        } else {
            if (radio.busy() == '\0') return true;
            reply(std::string("BY") + radio.busy());
        }
        return true;
    }
    if (code == "FA" || code == "FB") {
        const char vfo = code == "FA" ? '0' : '1';
        if (p.empty()) {
            const std::string digits = function == vfo ? field(info, 3, 13) : radio.vfoFrequency(band, vfo);
            if (digits.empty()) {
                if (readOnly) return true;
                radio.askVfo(vfo);
                waits = true;
                return true;
            }
            reply(code + digits);
            return true;
        }
        // The length and digit tests come first so that std::stoull neither throws nor overflows:
        // "00145500000" becomes 145500000, which is then checked against the bands.
        if (p.size() != 11 || !AllDigits(p) || !InRadioBands(std::stoull(std::string(p)))) return false;
        if (radio.tracked(band)) return false;  // the satellite tracking sets this band
        const std::string digits(p);
        if (!set({vfo == '0' ? wire::setVfoA(digits) : wire::setVfoB(digits)})) return false;
        radio.setVfoFrequency(band, vfo, digits);
        // The radio's reply changes only if the radio itself is on this VFO, hence radioFunction;
        // an own VFO's frequency is laid over the reply further up.
        if (radioFunction == vfo) radio.patch(band, 3, digits);
        return true;
    }
    if (code == "MD") {
        if (p.empty()) {
            reply(std::string("MD") + charOf(info, 30));
            return true;
        }
        if (!ValidMode(p) || radio.tracked(band)) return false;
        // With the radio on '0' and the own VFO '1', "MD2" sends the switch to 1, mode 2 and the
        // switch back to 0. The radio ends where it was, so its reply is not patched.
        if (ownVfo_ != '\0') {
            // The own VFO's mode: over there and back in one write.
            if (!set({wire::function(std::string(1, ownVfo_)), wire::mode(std::string(p)),
                      wire::function(std::string(1, radioFunction))}))
                return false;
            radio.setVfoMode(band, ownVfo_, p[0]);
            return true;
        }
        if (!set({wire::mode(std::string(p))})) return false;
        if (function == '0' || function == '1') radio.setVfoMode(band, function, p[0]);
        radio.patch(band, 30, std::string(p));
        return true;
    }
    if (code == "FN") {
        if (p.empty()) {
            reply(std::string("FN") + charOf(info, 31));
            return true;
        }
        if (!Digit(p, '2')) return false;
        // A switch to the other VFO is the program's own; one back to the radio's undoes it.
        if (!readOnly && (p[0] == '0' || p[0] == '1') && (radioFunction == '0' || radioFunction == '1')) {
            if (p[0] == radioFunction) {
                ownVfo_ = '\0';
            } else {
                ownVfo_ = p[0];
                ownBand_ = band;
            }
            return true;
        }
        if (!set({wire::function(std::string(p))})) return false;
        ownVfo_ = '\0';
        radio.patch(band, 31, std::string(p));
        const std::string& digits = radio.vfoFrequency(band, p[0]);
        if (!digits.empty()) radio.patch(band, 3, digits);
        if (const char mode = radio.vfoMode(band, p[0])) radio.patch(band, 30, std::string(1, mode));
        return true;
    }
    if (code == "DC") {
        if (p.empty()) {
            reply(std::string("DC") + band);
            return true;
        }
        return Digit(p, '1') && set({wire::toggle(wire::kBand, std::string(p))});
    }
    if (code == "OS") {
        if (p.empty()) {
            reply(std::string("OS") + charOf(info, 37));
            return true;
        }
        if (!Digit(p, '2') || !set({wire::offset(std::string(p))})) return false;
        radio.patch(band, 37, std::string(p));
        return true;
    }
    if (code == "TN" || code == "CN") {
        if (p.empty()) {
            reply(code + field(info, 35, 36));
            return true;
        }
        if (!ToneNumber(p) || !set({Lower(code) + std::string(p) + ";"})) return false;
        radio.patch(band, 35, std::string(p));
        return true;
    }
    if (code == "MC") {
        if (p.empty()) {
            reply("MC " + field(info, 27, 28));
            return true;
        }
        // "MC 05" and "MC05" both give channel "05"; the blank is taken because the read above
        // writes it, so a program can send back what it has read.
        const std::string_view channel = p.size() == 3 && p[0] == ' ' ? p.substr(1) : p;
        if (channel.size() != 2 || !AllDigits(channel) || !set({wire::memoryChannel(std::string(channel))})) return false;
        radio.patch(band, 27, std::string(channel));
        return true;
    }
    if (code == "AI") {
        if (p.empty()) {
            reply(std::string("AI") + (autoInfo_ ? '1' : '0'));
            return true;
        }
        // The program's own auto-information: the radio's stays on for rigpilot.
        if (!Digit(p, '1')) return false;
        autoInfo_ = p[0] == '1';
        // Taking the present reply as sent keeps "AI1" from bringing one at once; the first comes
        // with the next change.
        lastSent_ = radio.info();
        return true;
    }
    for (const ShownFlag& f : kShownFlags) {
        if (code != f.code) continue;
        if (p.empty()) {
            reply(code + charOf(info, f.column));
            return true;
        }
        if (!Digit(p, '1') || !set({Lower(code) + std::string(p) + ";"})) return false;
        radio.patch(band, f.column, std::string(p));
        return true;
    }
    for (const char* f : kHiddenFlags) {
        if (code != f) continue;
        if (p.empty()) {
            // The program's own set overrides the radio's digit for kSetShownFor, since that set
            // may not have reached the radio yet.
            char digit = radio.switched(Lower(code));
            for (const OwnFlag& own : ownFlags_) {
                if (own.code == code && now - own.at < kSetShownFor) digit = own.digit;
            }
            reply(code + (digit ? digit : '0'));
            return true;
        }
        if (!Digit(p, '1') || !set({Lower(code) + std::string(p) + ";"})) return false;
        ownFlags_.erase(std::remove_if(ownFlags_.begin(), ownFlags_.end(), [&](const OwnFlag& o) { return o.code == code; }),
                        ownFlags_.end());
        ownFlags_.push_back({code, p[0], now});
        return true;
    }
    for (const char* a : kActions) {
        if (code != a) continue;
        if (!p.empty()) return false;
        if (!set({Lower(code) + ";"})) return false;
        if (code == "TX" || code == "RX") radio.patch(band, 29, code == "TX" ? "1" : "0");
        return true;
    }
    if (code == "MW") {
        // split digit, blank, channel, then the channel's contents
        if (p.size() < 4 || p.size() > 21 || p[0] < '0' || p[0] > '1' || p[1] != ' ' || !AllDigits(p.substr(2, 2))) return false;
        const std::string_view rest = p.substr(4);
        if (!std::all_of(rest.begin(), rest.end(), [](char c) { return (c >= '0' && c <= '9') || c == ' '; })) return false;
        return set({command + ";"});
    }
    return false;
}

}  // namespace rp::rigctl
