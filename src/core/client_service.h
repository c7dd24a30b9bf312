// Programs that reach the radio through this one over the network, as the step boundary
// serves them. The rigctld server (rigctl/server.h) is one; the core knows only this.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rp {

class Program;

class ClientService {
public:
    virtual ~ClientService() = default;
    // Appends the descriptors a wait watches for the clients.
    virtual void watch(std::vector<int>& fds) const = 0;
    // How long the program may wait before serving them again, in milliseconds; -1 when
    // nothing is due.
    virtual int msUntilDue() const = 0;
    // A step boundary: serves the clients from the program's state and writes what they ask
    // of the radio to its link; leaves what the operator must be told in the state's notice.
    virtual void serve(Program& p) = 0;
    // The keys wrote this to the radio.
    virtual void keysWrote(const std::string& text) = 0;
    // F10 at the keyboard (`transmit`: it keys): the operator's transmit or receive stands.
    virtual void keyboardPtt(bool transmit) = 0;
    // How many are connected now.
    virtual size_t connected() const = 0;
    // A client's keying of the transmitter stands: the program ending sends the receive
    // command first.
    virtual bool clientKeyed() const = 0;
};

}  // namespace rp
