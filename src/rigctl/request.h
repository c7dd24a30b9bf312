// What the parts of the rigctld protocol share, inside rigctl/ only: one request being
// answered, the VFO it means, the reading of its arguments, and the handlers of each request
// family, which the request table in protocol.cpp names.
//
//   arguments.cpp       argument parsing and targets
//   frequency_mode.cpp  frequency, mode and VFO (PTT, DCD, the VFO information)
//   split.cpp           split and duplex (the satellite split, the repeater shift)
//   levels.cpp          levels, functions and parameters (RIT, CTCSS tone, power conversions)
//   memories.cpp        memories, scan and VFO operations
//   probes.cpp          the probes and capabilities (\dump_caps, \dump_state, \get_rig_info, ...)
//   protocol.cpp        the request table, the reading of a line, the sessions, the set queue
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rigctl/caps.h"
#include "rigctl/protocol.h"
#include "rigctl/vfo_names.h"

namespace rp::rigctl::requests {

// --- Arguments and targets (arguments.cpp)

// Characters `from`..`to` of an information reply, counted from 1 at its "I".
std::string field(const std::string& info, size_t from, size_t to);
char charOf(const std::string& info, size_t at);
bool sameWord(std::string_view a, std::string_view b);
// Digits without their leading zeros ("0" for all zeros).
std::string number(std::string_view digits);
std::string padded(uint64_t value, size_t width);
// A whole number, with an optional sign.
std::optional<long long> parseInteger(std::string_view s);
// A frequency in hertz, integer or floating point ("145000000", "145000000.0", "1.45e8"),
// rounded to the hertz.
std::optional<uint64_t> parseHertz(std::string_view s);

// The radio's modes by their mode digit, with the passband Hamlib reports for them.
struct ModeName {
    char digit;
    const char* token;
    const char* passband;
};
const ModeName* modeByDigit(char digit);

// The VFO that is not in use: the split transmit VFO. In memory mode there is none.
char otherVfo(char function);

// A VFO as a request means it: a band and a function of that band.
struct Target {
    char band;
    char vfo;  // '0' VFO A, '1' VFO B, '2' memory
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
bool listed(Request& r, const char* names, bool report);
// The function in use on a band, VFO A when nothing is known of it.
char functionOf(const Request& r, char band);
// The VFO that receives: with the satellite split the downlink on the sub band; otherwise the
// client's own VFO, or the one the radio is on. (The transmit VFO is the radio's: the VFO it is
// not on, with split.)
Target receiveTarget(const Request& r);
// The VFO that transmits: the main band with the satellite split, the other VFO with split on;
// with split off the one in use (as Hamlib's daemon names it).
Target transmitTarget(const Request& r);
// Where a set of the transmit VFO goes: with split off the other VFO, so that turning split on
// afterwards transmits there.
Target transmitSetTarget(const Request& r);
std::optional<Target> parseTarget(const Request& r, std::string_view t);
// Commands for the VFO `t` that act on the VFO in use (the mode, the RIT, ...): the radio is
// switched to it and back in the same write, so the panel and the keys end where they were.
std::vector<std::string> onTarget(const Request& r, const Target& t, const std::vector<std::string>& commands);
void sendAll(Request& r, const std::vector<std::string>& commands);
// Argument `k` as a whole number from `low` to `high`; anything else refuses the request.
std::optional<long long> integerArg(Request& r, size_t k, long long low, long long high);
// An on/off argument ("0" or "1").
std::optional<bool> switchArg(Request& r, size_t k);
// A frequency argument, checked against the radio's bands, as eleven digits.
std::optional<std::string> bandFrequency(Request& r, std::string_view arg);
// A mode argument, with an optional passband; the mode digit, or '\0' with the request refused.
char modeArg(Request& r, size_t k);
// A reading young enough to answer from; otherwise the request waits for the radio's reply,
// or fails when it did not come in time.
bool reading(Request& r, Reading what);

// --- Frequency, mode and VFO (frequency_mode.cpp)

// The frequency of a VFO as eleven digits; empty when unknown.
std::string frequencyOf(const Request& r, const Target& t);
char modeOf(const Request& r, const Target& t);
// The frequency, or the mode and passband, of VFO `t` as values of the answer; false (and the
// request waiting or refused) when nothing is known of it.
bool putFrequency(Request& r, const std::string& key, const Target& t);
bool putMode(Request& r, const std::string& modeKey, const std::string& passbandKey, const Target& t);
void setFrequencyOf(Request& r, const Target& t, const std::string& digits);
void setModeOf(Request& r, const Target& t, char digit);

void getFreq(Request& r);
void setFreq(Request& r);
void getMode(Request& r);
void setMode(Request& r);
// The radio switched to a function of the band in control: the reply shows it, with what is
// known of that VFO.
void showFunction(RadioState& radio, char function);
void getVfo(Request& r);
void setVfo(Request& r);
void getPtt(Request& r);
void setPtt(Request& r);
void getDcd(Request& r);
void getVfoInfo(Request& r);

// --- Split and duplex (split.cpp)

// The satellite split on or off; `txName` is the transmit side as the client named it.
void setDuplex(Request& r, bool on, const std::string& txName);

void getSplitVfo(Request& r);
void setSplitVfo(Request& r);
void getSplitFreq(Request& r);
void setSplitFreq(Request& r);
void getSplitMode(Request& r);
void setSplitMode(Request& r);
void getSplitFreqMode(Request& r);
void setSplitFreqMode(Request& r);
void getShift(Request& r);
void setShift(Request& r);

// --- Levels, functions and parameters (levels.cpp)

void getLevel(Request& r);
void setLevel(Request& r);
void getFunc(Request& r);
void setFunc(Request& r);
void getRit(Request& r);
void setRit(Request& r);
void getTone(Request& r);
void setTone(Request& r);
void power2mW(Request& r);
void mW2power(Request& r);

// --- Memories, scan and VFO operations (memories.cpp)

void getMem(Request& r);
void setMem(Request& r);
void vfoOp(Request& r);
void scan(Request& r);

// --- Probes and capabilities (probes.cpp)

void getRigInfo(Request& r);
void chkVfo(Request& r);
void setVfoOpt(Request& r);
void dumpState(Request& r);
void dumpCaps(Request& r);
void getPowerstat(Request& r);
void getLockMode(Request& r);
void getVfoList(Request& r);
void getModes(Request& r);
void getClock(Request& r);
void clientVersion(Request& r);
void setTrn(Request& r);
void getTrn(Request& r);
void notAvailable(Request& r);

}  // namespace rp::rigctl::requests
