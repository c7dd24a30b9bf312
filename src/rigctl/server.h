// The rigctld server: other station programs control the radio through rigpilot over TCP.
// It listens from launch to quit, through restarts and the port error screen, and is served
// at every step boundary of the program: accepting, reading requests, answering, and handing
// the sets to the radio link no faster than the line carries them. The sockets are
// platform/socket.h's; the work for each client is here.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/client_service.h"
#include "core/station_events.h"
#include "platform/address_list.h"
#include "platform/pseudo_terminal.h"
#include "platform/socket.h"
#include "rigctl/cat_port.h"
#include "rigctl/flrig.h"
#include "rigctl/protocol.h"
#include "rigctl/transmit_guard.h"

namespace rp {

// Where to listen: a numeric address or a name, and a port.
struct ListenAddress {
    std::string host = "127.0.0.1";
    std::string port = "4532";
};

// The text of --rigctld or RIGPILOT_RIGCTLD: "" (127.0.0.1:4532), "PORT", "ADDR:PORT" or
// "[IPV6]:PORT". Nothing, and `error` set, for a text that is none of these.
std::optional<ListenAddress> ParseListenAddress(const std::string& text, std::string& error);

// What the program's reply store tells the clients of the radio at this moment.
rigctl::RadioView ReplyStoreView(const Program& p);

// The socket could not be set up; `message` names the address, the port and the reason.
struct ListenFailure {
    std::string message;
};

class RigctldServer : public ClientService {
public:
    static constexpr size_t kMaxClients = 32;
    static constexpr size_t kMaxOutput = 256 * 1024;   // a client that reads none of this is closed
    static constexpr size_t kReadPerServe = 16 * 1024; // per client and step boundary

    // Binds and listens at once; throws ListenFailure.
    explicit RigctldServer(const ListenAddress& where);
    // Without a rigctld socket: only the flrig clients (listenFlrig) are served.
    RigctldServer();
    ~RigctldServer() override;
    RigctldServer(const RigctldServer&) = delete;
    RigctldServer& operator=(const RigctldServer&) = delete;

    int port() const { return listener_ ? listener_->port() : -1; }  // the port bound (useful when 0 was asked for)
    // Also serves flrig's XML-RPC clients (rigctl/flrig.h) there, as clients like the others;
    // throws ListenFailure.
    void listenFlrig(const ListenAddress& where);
    int flrigPort() const { return flrigListener_ ? flrigListener_->port() : -1; }
    size_t clientCount() const { return clients_.size(); }

    // Appends the descriptors to wait on: the listening socket and every client.
    void watch(std::vector<int>& fds) const override;
    // How long the program may wait before serving again: until the next merged set is due,
    // or shortly while a client's answers wait for it to read; -1 when nothing is due.
    int msUntilDue() const override;

    // A step boundary: takes new clients, answers every whole request line from `radio`, and
    // writes the sets that are due with `send` (their commands and "IF;" in one text).
    void serve(const rigctl::RadioView& radio, const std::function<void(const std::string&)>& send);
    // The program's step boundary: the same from the program's reply store, writing to its
    // link; the transmitter unkeyed of the server's own accord becomes the program's notice.
    void serve(Program& p) override;

    // The keys wrote this to the radio: what it switches (the band, the functions the radio
    // does not report) and the information replies it asks for count for the clients too.
    void keysWrote(const std::string& text) override { radio_.sawWrite(text); }

    // The virtual radio port (--virtual-port): a pseudo-terminal linked at `path` that answers
    // a program as the radio would; that program is one more client. Throws PseudoTerminalFailure.
    void openVirtualPort(const std::string& path, bool readOnly);
    const PseudoTerminal* virtualPort() const { return port_.get(); }

    // Closes every connection (the operator quits).
    void closeAll();

    // Who may connect and who may only read; taken for the connections that come after.
    void setRules(const ClientRules& rules) { rules_ = rules; }
    // The VFO form for the connections that come after (as rigctld -o): "\chk_vfo" answers 1
    // until a client says "\set_vfo_opt 0" for its own.
    void setVfoForm(bool on) { vfoForm_ = on; }
    // Unkeying the transmitter a client left keyed (transmit_guard.h); 0: no time-out.
    void setTxTimeout(std::chrono::seconds timeout) { guard_.setTimeout(timeout); }
    std::chrono::seconds txTimeout() const { return guard_.timeout(); }
    // F10 at the keyboard (`transmit`: it keys): the operator's transmit or receive stands.
    void keyboardPtt(bool transmit) override { guard_.keyboardPtt(transmit, Clock::now()); }
    // Why the server last sent the receive command of its own accord, once.
    rigctl::TransmitGuard::Unkey takeUnkeyed();
    size_t connected() const override { return clients_.size() + (portHeld_ ? 1 : 0); }
    bool clientKeyed() const override { return guard_.clientKeyed(); }
    // Told of every client that comes, goes or is turned away; nullptr: nobody.
    void tellClients(StationEvents* events) { events_ = events; }

    // The program's own sets (the satellite tracking): they go out with the clients' sets,
    // merged and paced the same way; without "IF;" behind them when no client's set goes along.
    void submit(const std::vector<std::string>& commands) {
        for (const std::string& c : commands) sets_.add(c);
    }
    // When the line is free for the next write.
    std::chrono::steady_clock::time_point nextWriteAt() const { return nextWrite_; }
    // The band the controls follow, as the writes to the radio have left it ('0' main, '1' sub).
    char controlBand() const { return radio_.band(); }
    // The bands the satellite tracking sets: the clients' frequency and mode sets there are
    // refused until it stops.
    void trackedBands(bool main, bool sub) {
        radio_.setTracked(rigctl::kMainBand, main);
        radio_.setTracked(rigctl::kSubBand, sub);
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Client {
        explicit Client(Connection c) : conn(std::move(c)) {}
        Connection conn;
        rigctl::Session session;
        std::string output;
        bool closing = false;  // "q": closed once its answer has gone
        // It closed its side while a line waited for a reading: that line and the ones behind
        // it are answered, then the connection is closed.
        bool sentAll = false;
        std::uint64_t id = 0;   // for the transmit guard
        std::string ended;      // how the connection ended, for the log
        // An flrig client: its HTTP requests become the request lines of `session`.
        std::unique_ptr<rigctl::FlrigConnection> flrig;
    };

    void accept(Listener& listener, bool flrig);
    // An flrig client's next requests, while none waits for its answer; false when the
    // client is to be closed now.
    bool pumpFlrig(Client& c, Clock::time_point now);
    // Reads and answers; false when the client is to be closed now.
    bool readFrom(Client& c, Clock::time_point now);
    // Takes what a client's lines gave: the answers for it, the sets for the radio.
    void take(Client& c, const rigctl::Outcome& out);
    bool writeTo(Client& c);
    void flushSets(const std::function<void(const std::string&)>& send, Clock::time_point now);
    // Closes a client's socket; the transmit guard learns how it ended.
    void drop(Client& c);
    // The virtual port's program: whether it came or went, its commands, its answers.
    void servePort(Clock::time_point now);
    void takeFromPort(const rigctl::Outcome& out);

    std::optional<Listener> listener_;
    std::optional<Listener> flrigListener_;
    std::vector<std::unique_ptr<Client>> clients_;
    rigctl::RadioState radio_;
    rigctl::SetQueue sets_;
    bool asked_ = false;  // a client's set waits in sets_: "IF;" goes behind the write
    Clock::time_point nextWrite_{};
    Clock::time_point lookSince_{};  // the last look at another VFO went out
    // Accepting failed for want of descriptors: the listening socket is watched again then.
    static constexpr auto kAcceptPause = std::chrono::seconds(1);
    Clock::time_point acceptPausedUntil_{};
    char lookThere_ = '\0', lookBack_ = '\0';  // one written since the program last heard of it
    ReadyCheck ready_;  // kept between step boundaries to spare the allocation
    ClientRules rules_;
    bool vfoForm_ = false;
    rigctl::TransmitGuard guard_;
    rigctl::TransmitGuard::Unkey unkeyed_ = rigctl::TransmitGuard::Unkey::None;
    std::uint64_t nextId_ = 0;
    StationEvents* events_ = nullptr;
    std::unique_ptr<PseudoTerminal> port_;
    rigctl::CatPort cat_;
    std::string portOutput_;
    bool portHeld_ = false;     // a program holds the slave open
    std::uint64_t portId_ = 0;  // that program, for the transmit guard
};

}  // namespace rp
