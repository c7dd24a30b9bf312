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

struct State {
    Vfo vfoA{144390000, kFm};
    Vfo vfoB{432100000, kUsb};
    Extras vfoExtras;        // split, tone and offset while a VFO is in use
    int function = kVfoA;
    std::array<Channel, 100> memory{};
    int channel = 0;         // current memory channel 00-99
    Vfo memoryVfo;           // frequency and mode recalled from the current channel
    Extras memoryExtras;     // and its split, tone and offset (changeable until recalled again)
    bool ritOn = false;
    int ritOffset = 0;       // units of 10 Hz, -999..+999
    bool scan = false;
    bool ctcss = false;
    bool transmitting = false;
    bool lock = false;
    bool mute = false;
    bool coarseStep = false;  // ST1: the 25 kHz step instead of 5 kHz
    bool subBand = false;
    bool autoLock = false;
    bool mx = false;
    bool autoInfo = false;
    bool busy = false;
    int meter = 0;           // S-meter reading

    int stepHz() const { return coarseStep ? 25000 : 5000; }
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

    // The radio's own motion: one step of the tuning (or of the scan when scanning is on).
    // Returns the unsolicited information reply that it causes, if any.
    std::vector<Reply> tuneStep();
    // Busy and S-meter readings change without a reply (the information reply carries neither).
    void setBusy(bool busy) { state_.busy = busy; }
    void setMeter(int reading) { state_.meter = reading; }

    const State& state() const { return state_; }
    // "IF" + 35 characters + ";".
    std::string infoReply() const;

private:
    // One command without its ";", already in upper case. Returns false (and changes
    // nothing) when the radio does not take it; otherwise appends its reply, if any.
    bool apply(const std::string& cmd, std::vector<Reply>& out);
    void execute(const std::string& raw, std::vector<Reply>& out);
    // With auto-information on: one information reply when the state moved since the last.
    void announce(std::vector<Reply>& out);
    // Everything whose change the radio announces with auto-information.
    std::string fingerprint() const;

    Vfo& active();
    const Vfo& active() const;
    Extras& extras();
    const Extras& extras() const;
    void recall();
    void moveFrequency(int steps);
    void moveChannel(int direction);

    State state_;
    std::string pending_;        // bytes of the command in progress
    std::string lastAnnounced_;  // fingerprint shown by the last information reply sent
};

}  // namespace rigsim
