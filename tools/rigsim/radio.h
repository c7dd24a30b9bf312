// The TS-790A as seen from its CAT port: the radio's state, the parser of the command stream
// and the builder of its replies. Nothing here touches a device or a clock, so the whole
// behaviour of the radio can be driven byte by byte from a test.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rigsim {

// Mode digits as the radio numbers them on the wire.
enum Mode : int { kLsb = 1, kUsb = 2, kCw = 3, kFm = 4, kCwNarrow = 7 };

// Function digits: what the frequency display shows.
enum Function : int { kVfoA = 0, kVfoB = 1, kMemory = 2 };

struct Vfo {
    std::uint64_t hz = 0;
    int mode = kFm;
};

// The settings that travel with a frequency into a memory channel.
struct Extras {
    bool split = false;
    bool toneOn = false;
    int toneNumber = 8;  // 01-38
    int offset = 0;      // 0 simplex, 1 plus, 2 minus
};

struct Channel {
    bool used = false;
    Vfo vfo;
    Extras extras;
};

// Which band the controls follow ("DC0;" main, "DC1;" sub). The radio receives on both at
// once and transmits on the main band.
enum BandIndex : int { kMain = 0, kSub = 1 };

constexpr int kRitStepHz = 10;     // one RU/RD
constexpr int kRitLimitHz = 9900;  // +-9.9 kHz

// Everything the radio keeps for each of its two bands: the information reply and the
// per-band commands (FA, FB, FN, MD, MC, UP, DN, RU, RD, RC, RT, SC, SP, TO, TN, CN, OS,
// CT, ST) concern the band the controls follow.
struct Band {
    Vfo vfoA;
    Vfo vfoB;
    Extras vfoExtras;        // split, tone and offset while a VFO is in use
    int function = kVfoA;
    int channel = 0;         // memory channel 00-99 shown on this band
    Vfo memoryVfo;           // frequency and mode recalled from that channel
    Extras memoryExtras;     // and its split, tone and offset (changeable until recalled again)
    bool ritOn = false;
    int ritHz = 0;           // -kRitLimitHz..+kRitLimitHz, in steps of kRitStepHz
    bool scan = false;       // VFO scan, or memory scan in memory mode
    bool ctcss = false;      // tone squelch
    bool coarseStep = false; // ST1: the 25 kHz step instead of 5 kHz

    int stepHz() const { return coarseStep ? 25000 : 5000; }
    // The frequency and mode on the display, and the split, tone and offset that go with them.
    Vfo& active() { return function == kMemory ? memoryVfo : function == kVfoB ? vfoB : vfoA; }
    const Vfo& active() const { return const_cast<Band*>(this)->active(); }
    Extras& extras() { return function == kMemory ? memoryExtras : vfoExtras; }
    const Extras& extras() const { return const_cast<Band*>(this)->extras(); }
};

// A band at its start: VFO A and VFO B so, VFO A in use, everything else at its default.
inline Band BandOn(Vfo a, Vfo b) {
    Band band;
    band.vfoA = a;
    band.vfoB = b;
    return band;
}

// The radio's state: its two bands and what they share (the memories, the transmitter, the
// front-panel lock and mute, the CAT line's auto-information, the S-meter and busy).
struct State {
    std::array<Band, 2> bands{
        BandOn({144390000, kFm}, {432100000, kUsb}),  // main
        BandOn({435000000, kFm}, {145950000, kFm}),   // sub
    };
    int control = kMain;
    std::array<Channel, 100> memory{};
    bool transmitting = false;  // the main band's transmitter, whichever band has the controls
    bool lock = false;
    bool mute = false;
    bool autoLock = false;
    bool mx = false;
    bool autoInfo = false;
    bool busy = false;
    int meter = 0;           // S-meter reading

    Band& controlled() { return bands[static_cast<std::size_t>(control)]; }
    const Band& controlled() const { return bands[static_cast<std::size_t>(control)]; }
};

// The frequency ranges that the radio accepts: 2 m, 70 cm and 23 cm.
bool InBand(std::uint64_t hz);

// One reply of the radio, with whether it was asked for.
struct Reply {
    std::string text;
    bool unsolicited = false;
};

class Radio {
public:
    Radio() : Radio(State{}) {}
    explicit Radio(const State& start) : state_(start), lastAnnounced_(fingerprint()) {}

    // Takes bytes as they arrive from the computer (any cut: half commands are kept for the
    // next call) and returns the radio's replies in order. With auto-information on, a change
    // of state made by these bytes ends the list with one information reply, unless an asked
    // information reply already shows the changed state.
    std::vector<Reply> receive(std::string_view bytes);

    // The radio's own motion: with `dial`, one step of the tuning of the band the controls
    // follow; and, while not busy, one step of every band that scans. Returns the unsolicited
    // information reply that it causes, if any.
    std::vector<Reply> tuneStep(bool dial);
    // The operator turns a band's dial to `hz` (the frequency in use; a memory channel's recalled
    // frequency in memory mode). False, and nothing changes, outside the radio's bands; else the
    // information reply that auto-information sends for it, if any.
    bool dial(int band, std::uint64_t hz, std::vector<Reply>& out);
    // Whether either band scans.
    bool scanning() const;
    // Busy and S-meter readings change without a reply (the information reply carries neither).
    void setBusy(bool busy) { state_.busy = busy; }
    void setMeter(int reading) { state_.meter = reading; }

    const State& state() const { return state_; }
    // "IF" + 35 characters + ";", of the band the controls follow or of `band`.
    std::string infoReply() const { return infoReply(state_.control); }
    std::string infoReply(int band) const;

private:
    // One command without its ";", already in upper case. Returns false (and changes
    // nothing) when the radio does not take it; otherwise appends its reply, if any.
    bool apply(const std::string& cmd, std::vector<Reply>& out);
    void execute(const std::string& raw, std::vector<Reply>& out);
    // With auto-information on: one information reply when the state moved since the last.
    void announce(std::vector<Reply>& out);
    // Everything whose change the radio announces with auto-information.
    std::string fingerprint() const;

    Band& band() { return state_.controlled(); }
    void recall(Band& b);
    void moveFrequency(Band& b, int steps);
    void moveChannel(Band& b, int direction);
    void step(Band& b, int direction);

    State state_;
    std::string pending_;        // bytes of the command in progress
    std::string lastAnnounced_;  // fingerprint shown by the last information reply sent
};

}  // namespace rigsim
