// What the program does of its own accord, told outside the screen: the headless mode logs it
// and tells systemd how the radio is. The full screen tells nobody (it has the prompt line).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace rp {

// How the radio is, for a status line.
enum class RadioCondition {
    NoPort,     // the port is not open (missing, lost)
    Waiting,    // open, and the radio has not answered yet
    Answering,
    Silent,     // it owes an answer too long
};

// A network client came, went or was turned away.
struct ClientEvent {
    enum Kind { Connected, Closed, Refused } kind;
    std::uint64_t client = 0;  // Connected, Closed: its number, from 1
    std::string peer;          // Connected, Refused: "192.168.1.20:51234", "[fd00::7]:4532"
    bool readOnly = false;     // Connected
    std::string why;           // Closed: how it ended; Refused: why
};

class StationEvents {
public:
    virtual ~StationEvents() = default;
    // The working connection is open.
    virtual void portOpen(const std::string& device) = 0;
    // The port cannot be used; `wasWorking`: it was open and running until now (lost).
    virtual void portFailed(const std::string& reason, bool wasWorking) = 0;
    virtual void radioAnswering() = 0;
    virtual void radioSilent(std::chrono::milliseconds owedFor) = 0;
    virtual void client(const ClientEvent& event) = 0;
    // The transmitter was unkeyed of the program's own accord; `why` in a few words.
    virtual void unkeyed(const std::string& why) = 0;
    // Text written to the radio.
    virtual void wrote(const std::string& text) = 0;
    // Every step boundary: how the radio is and how many clients are served. Returns the
    // milliseconds until it wants to be called again (-1: no hurry).
    virtual int step(RadioCondition radio, size_t clients, std::chrono::steady_clock::time_point now) = 0;
};

}  // namespace rp
