// What the program does of its own accord, told outside the screen: the headless mode logs it
// and tells systemd how the radio is. The full screen tells nobody (it has the prompt line).
#pragma once

#include <chrono>
#include <string>

#include "platform/rigctld_server.h"
#include "rigctl/transmit_guard.h"

namespace rp {

// How the radio is, for a status line.
enum class RadioCondition {
    NoPort,     // the port is not open (missing, lost)
    Waiting,    // open, and the radio has not answered yet
    Answering,
    Silent,     // it owes an answer too long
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
    virtual void unkeyed(rigctl::TransmitGuard::Unkey why, std::chrono::seconds timeout) = 0;
    // Text written to the radio.
    virtual void wrote(const std::string& text) = 0;
    // Every step boundary: how the radio is and how many clients are served. Returns the
    // milliseconds until it wants to be called again (-1: no hurry).
    virtual int step(RadioCondition radio, size_t clients, std::chrono::steady_clock::time_point now) = 0;
};

}  // namespace rp
