// flrig's XML-RPC methods, as fldigi, Hamlib's FLRig backend and loggers call them, answered
// as flrig answers them for a TS-790A. Each method becomes one rigctld request line, which the
// rigctld server answers as it does for its own clients (the same state, pacing and sharing
// rules); the answer is put back into the value flrig gives.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rigctl/xmlrpc.h"

namespace rp::rigctl {

// How the rigctld answer becomes flrig's value.
enum class FlrigShape {
    Text,       // the first line, as a string
    Number,     // the first line, as an i4
    Status,     // "RPRT 0" becomes the i4 0
    AB,         // "VFOA" / "VFOB" become "A" / "B"
    Passband,   // the second line (the passband in hertz), as a string
    Smeter,     // dB over S9 on flrig's 0-100 scale (S9 at 54), as an i4
    Dbm,        // dB over S9 as dBm (S9 at -73), as a string
};

// A call turned into what is asked: a rigctld request line and the shape of its answer, or a
// reply body at once (constant answers, faults).
struct FlrigRequest {
    std::string line;
    FlrigShape shape = FlrigShape::Text;
    std::string body;  // when `line` is empty
};

FlrigRequest TranslateFlrig(const xmlrpc::Call& call);
// The reply body for the rigctld answer `reply` (its whole text) of `request`.
std::string FlrigAnswer(const FlrigRequest& request, std::string_view reply);
// The methods served, for system.listMethods and the documentation.
const std::vector<std::string>& FlrigMethods();

// One HTTP connection of an flrig client: requests in, one in hand at a time, replies out.
class FlrigConnection {
public:
    using Clock = std::chrono::steady_clock;
    // A request begun and not whole after this long: the sender is too slow, and is closed.
    static constexpr auto kRequestTime = std::chrono::seconds(10);
    // Bytes held unread at most: a header and a body of the largest size.
    static constexpr size_t kMaxHeld = xmlrpc::HttpIntake::kMaxHeader + xmlrpc::HttpIntake::kMaxBody;

    void feed(std::string_view bytes, Clock::time_point now);
    // When no request is in hand: the next request. True with `line` set when it goes to the
    // rigctld requests; a request answered at once has its reply appended to `out` and the next
    // is looked at. False when none is whole; `bad()` then says whether the stream is beyond use.
    bool next(std::string& line, std::string& out);
    // Text the rigctld requests answered for the request in hand.
    void collect(std::string_view reply) { reply_ += reply; }
    // The request in hand is answered: its reply goes to `out`.
    void answered(std::string& out);
    bool inHand() const { return inHand_; }
    bool bad() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    // The client wants the connection closed once its reply has gone (HTTP/1.0, "close").
    bool closeAfter() const { return closeAfter_; }
    // When a request begun now times out; nothing when none is begun.
    std::optional<Clock::time_point> deadline() const;

private:
    xmlrpc::HttpIntake intake_;
    std::optional<Clock::time_point> begun_;
    FlrigRequest request_;
    bool inHand_ = false;
    bool keepAlive_ = true;
    bool closeAfter_ = false;
    std::string reply_;
    std::string error_;
};

}  // namespace rp::rigctl
