// The rotator through Hamlib's rotator daemon (rotctld): one TCP connection, lines of text,
// one request at a time. It asks "\dump_state" for the limits once connected, sends "P AZ EL"
// and "K" (park) when told to, and reads the position with "p" once a second. Everything is
// non-blocking and runs at the step boundary: a daemon that cannot be reached, answers late
// or answers with an error is reported (once, until that changes), the connection is closed
// and made again every few seconds, and nothing waits on it.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/socket.h"
#include "satellite/pointing.h"

namespace rp::satellite {

// What a request to the daemon is.
enum class RotctldRequest { None, DumpState, Point, Park, Position };

// An answer of the daemon read line by line: the lines of the answer so far, its request.
struct RotctldAnswer {
    enum Kind {
        More,    // not whole yet
        Done,    // whole: `code` (RPRT n, 0 where a value came), `limits`, `position` as it gave
        Broken,  // not an answer to that request: `why`
    } kind = More;
    int code = 0;
    std::optional<RotatorLimits> limits;
    std::optional<RotatorPosition> position;
    std::string why;
};
RotctldAnswer ReadRotctldAnswer(RotctldRequest request, const std::vector<std::string>& lines);

class RotctldLink {
public:
    static constexpr double kReplyTimeoutS = 3;   // a request unanswered this long: the daemon is gone
    static constexpr double kRetryS = 5;          // a new connection after a failure
    static constexpr double kReadEveryS = 1;      // the position is read this often
    static constexpr size_t kMaxLine = 4096;      // a longer line is not the daemon's

    RotctldLink(std::string host, std::string port);

    // "127.0.0.1:4533", as reports name it.
    const std::string& where() const { return where_; }
    // The descriptor a wait watches, -1 when none is open for reading.
    int fd() const;
    // Milliseconds until serve() is due at `now` (steady seconds); -1 when nothing is.
    int msUntilDue(double now) const;
    // A step boundary at `now` (steady seconds): connects, writes, reads.
    void serve(double now);

    // Asked of the rotator: the newest position replaces one not yet written; a park replaces
    // both.
    void point(const RotatorPosition& to);
    void park();

    // Connected, the limits asked for and the position read once (or found unreadable): orders
    // may go.
    bool ready() const { return state_ == Ready && positionTried_; }
    // True once after each new connection whose limits have been asked for.
    bool takeConnected();
    std::optional<RotatorLimits> limits() const { return limits_; }
    // The last position read, cleared when the connection goes.
    const std::optional<RotatorPosition>& position() const { return position_; }
    // What must be told since the last call: connected, not reachable, not answering, an error.
    std::vector<std::string> takeReports();
    // Positions and parks written on this link, for the figures.
    unsigned long ordersWritten() const { return orders_; }

private:
    enum State { Idle, Connecting, Ready };
    using Request = RotctldRequest;
    void fail(const std::string& why, double now);
    void report(const std::string& text);
    void startNext(double now);
    void onLine(const std::string& line, double now);
    void flush(double now);

    std::string host_, port_, where_;
    State state_ = Idle;
    std::optional<Connection> conn_;
    double retryAt_ = 0;
    std::string out_, in_;
    Request inFlight_ = Request::None;
    double sentAt_ = 0;
    std::vector<std::string> lines_;  // of the answer being read
    std::optional<RotatorPosition> wantPoint_;
    bool wantPark_ = false;
    bool connectedNews_ = false, limitsAsked_ = false, positionTried_ = false;
    double lastRead_ = -1e18;
    std::optional<RotatorLimits> limits_;
    std::optional<RotatorPosition> position_;
    std::string told_;  // the last failure reported, so it is told once
    std::vector<std::string> reports_;
    unsigned long orders_ = 0;
    std::string lastOrder_;
};

}  // namespace rp::satellite
