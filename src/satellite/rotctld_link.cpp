/*
 * Talks to a rotator daemon as a state machine that serve() moves through Idle, Connecting and
 * Ready. point() and park() only note a wish; startNext() makes one request of what is needed
 * first, flush() writes it, and onLine() gathers reply lines until ReadRotctldAnswer() finds the
 * answer whole or broken. An answer does not say what it answers, so no request is made while
 * inFlight_ is set or out_ holds bytes. A lost connection or a broken answer goes through fail(),
 * back to Idle with a time to retry.
 */
#include "satellite/rotctld_link.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/deadline.h"

namespace rp::satellite {

namespace {

// The whole text must be one finite number: "12.5" passes, "12.5x" stops strtod before the end,
// and "nan" fails isfinite. On false, out may have been written all the same.
bool Number(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

// "RPRT -1": the number, or nothing for another line.
std::optional<int> ReportCode(const std::string& line) {
    if (line.rfind("RPRT ", 0) != 0) return std::nullopt;
    double v = 0;
    // A number no error code can be is no report.
    if (!Number(line.substr(5), v) || v < -1e6 || v > 1e6) return std::nullopt;
    // The range check has to come first, as converting a double that int cannot hold is undefined.
    // A fraction is cut: "RPRT -1.9" gives -1.
    return static_cast<int>(v);
}

}  // namespace

// Judges all lines gathered so far afresh, so the caller adds one line and asks again for as long
// as the kind is More. What ends an answer depends on the request: a limits dump ends at "done" or
// RPRT, a position after two lines or at RPRT.
RotctldAnswer ReadRotctldAnswer(RotctldRequest request, const std::vector<std::string>& lines) {
    RotctldAnswer a;
    if (lines.empty()) return a;
    const std::string& line = lines.back();
    const auto code = ReportCode(line);
    const auto broken = [&](const char* why) {
        a.kind = RotctldAnswer::Broken;
        a.why = why;
        return a;
    };
    if (code) a.code = *code;
    switch (request) {
        case RotctldRequest::None: return broken("AN ANSWER TO NOTHING ASKED");
        case RotctldRequest::DumpState:
            if (line != "done" && !code) {
                // After 64 lines without an end the answer is still More; the 65th breaks it, so
                // lines_ cannot grow without bound.
                if (lines.size() > 64) return broken("AN ANSWER TOO LONG");
                return a;
            }
            {
                std::string text;
                for (const std::string& l : lines) text += l + "\n";
                a.limits = ParseDumpState(text);
            }
            a.kind = RotctldAnswer::Done;
            return a;
        case RotctldRequest::Point:
        case RotctldRequest::Park:
            if (!code) return broken("AN ANSWER THAT IS NOT RPRT");
            a.kind = RotctldAnswer::Done;
            return a;
        case RotctldRequest::Position:
            if (code) {
                a.kind = RotctldAnswer::Done;
                return a;
            }
            if (lines.size() < 2) return a;
            {
                double az = 0, el = 0;
                if (!Number(lines[0], az) || !Number(lines[1], el)) return broken("A POSITION THAT IS NOT TWO NUMBERS");
                a.position = RotatorPosition{az, el};
            }
            a.kind = RotctldAnswer::Done;
            return a;
    }
    return a;
}

RotctldLink::RotctldLink(std::string host, std::string port)
    : host_(std::move(host)), port_(std::move(port)) {
    // An IPv6 address has colons of its own: "::1" with port 4533 becomes "[::1]:4533", which
    // keeps the port apart.
    where_ = (host_.find(':') != std::string::npos ? "[" + host_ + "]" : host_) + ":" + port_;
}

// Also -1 while connecting, so no descriptor wakes the wait then; msUntilDue() asks for a look
// every 50 ms instead.
int RotctldLink::fd() const { return state_ == Ready && conn_ ? conn_->fd() : -1; }

int RotctldLink::msUntilDue(double now) const {
    double due = now;
    switch (state_) {
        case Idle: due = retryAt_; break;
        case Connecting: due = now + 0.05; break;  // the connection is looked at until it is made
        case Ready:
            if (!out_.empty()) {
                due = now + 0.02;
            } else if (inFlight_ != Request::None) {
                due = sentAt_ + kReplyTimeoutS;  // the answer wakes the wait before that
            } else if (wantPoint_ || wantPark_) {
                due = now;
            } else {
                due = lastRead_ + kReadEveryS;
            }
            break;
    }
    return msLeft(std::chrono::duration<double>(due - now));
}

void RotctldLink::report(const std::string& text) { reports_.push_back(text); }

// Drops all that belonged to the connection, so no half line or pending request reaches the next
// one. wantPoint_ and wantPark_ stay, so a wish not yet made into a request goes out after the
// reconnect. told_ keeps a daemon that stays unreachable from being reported every 5 s.
void RotctldLink::fail(const std::string& why, double now) {
    const std::string text = "ROTATOR " + where_ + ": " + why + ", TRYING AGAIN";
    if (text != told_) report(text);
    told_ = text;
    conn_.reset();
    state_ = Idle;
    retryAt_ = now + kRetryS;
    out_.clear();
    in_.clear();
    lines_.clear();
    inFlight_ = Request::None;
    position_.reset();
}

void RotctldLink::point(const RotatorPosition& to) {
    if (wantPark_) wantPark_ = false;
    wantPoint_ = to;
}

void RotctldLink::park() {
    wantPoint_.reset();
    wantPark_ = true;
}

bool RotctldLink::takeConnected() {
    const bool news = connectedNews_;
    connectedNews_ = false;
    return news;
}

std::vector<std::string> RotctldLink::takeReports() {
    std::vector<std::string> r;
    r.swap(reports_);
    return r;
}

// The limits come first, then one position read, which ready() waits for, and only then orders.
// From there on a read that is due gives way to a waiting order.
void RotctldLink::startNext(double now) {
    if (inFlight_ != Request::None || !out_.empty()) return;
    char text[64];
    if (!limitsAsked_) {
        out_ = "\\dump_state\n";
        inFlight_ = Request::DumpState;
        limitsAsked_ = true;
    } else if (!positionTried_ || (now >= lastRead_ + kReadEveryS && !wantPark_ && !wantPoint_)) {
        out_ = "p\n";
        inFlight_ = Request::Position;
        lastRead_ = now;
    } else if (wantPark_) {
        out_ = "K\n";
        inFlight_ = Request::Park;
        wantPark_ = false;
        lastOrder_ = "K";
    } else if (wantPoint_) {
        // Azimuth 181.46 and elevation 42 give "P 181.5 42.0"; lastOrder_ keeps that without the
        // newline, for the report of a refusal.
        std::snprintf(text, sizeof text, "P %.1f %.1f\n", wantPoint_->az, wantPoint_->el);
        out_ = text;
        inFlight_ = Request::Point;
        lastOrder_ = out_.substr(0, out_.size() - 1);
        wantPoint_.reset();
    } else {
        return;
    }
    if (inFlight_ == Request::Point || inFlight_ == Request::Park) ++orders_;
    sentAt_ = now;
    lines_.clear();
}

// Lines are matched to a request by inFlight_ alone. One that comes with nothing asked reads as
// Broken and closes the connection, as it could otherwise be taken for the next answer.
void RotctldLink::onLine(const std::string& line, double now) {
    lines_.push_back(line);
    const RotctldAnswer a = ReadRotctldAnswer(inFlight_, lines_);
    if (a.kind == RotctldAnswer::More) return;
    if (a.kind == RotctldAnswer::Broken) {
        fail(a.why, now);
        return;
    }
    switch (inFlight_) {
        case Request::None: break;
        case Request::DumpState: {
            // A daemon that cannot say its limits is taken as 0-360, 0-90.
            limits_ = a.limits;
            connectedNews_ = true;
            const RotatorLimits l = limits_.value_or(RotatorLimits{});
            char range[160];
            std::snprintf(range, sizeof range, " CONNECTED: AZ %g TO %g, EL %g TO %g%s", l.minAz, l.maxAz, l.minEl,
                          l.maxEl, limits_ ? "" : " (NOT SAID: TAKEN AS 0-360, 0-90)");
            report("ROTATOR " + where_ + range);
            told_.clear();
            break;
        }
        case Request::Point:
        case Request::Park:
            if (a.code != 0) report("ROTATOR " + where_ + ": " + lastOrder_ + " REFUSED (RPRT " + std::to_string(a.code) + ")");
            break;
        case Request::Position:
            if (a.position) position_ = a.position;
            if (a.code != 0) {
                const std::string text =
                    "ROTATOR " + where_ + ": ITS POSITION CANNOT BE READ (RPRT " + std::to_string(a.code) + ")";
                if (text != told_) report(text);
                told_ = text;
            }
            positionTried_ = true;
            break;
    }
    inFlight_ = Request::None;
    lines_.clear();
}

void RotctldLink::flush(double now) {
    while (!out_.empty()) {
        const long n = conn_->sendSome(out_);
        if (n == Connection::kNothingNow) return;
        if (n < 0) {
            fail("THE CONNECTION BROKE", now);
            return;
        }
        out_.erase(0, static_cast<size_t>(n));
    }
}

void RotctldLink::serve(double now) {
    if (state_ == Idle) {
        if (now < retryAt_) return;
        std::string error;
        conn_ = rp::connect(host_, port_, error);
        if (!conn_) {
            fail(error, now);
            return;
        }
        state_ = Connecting;
        // sentAt_ times the connection attempt here; once Ready, startNext() sets it anew for each
        // request.
        sentAt_ = now;
    }
    if (state_ == Connecting) {
        std::string error;
        const int outcome = conn_->connectOutcome(error);
        if (outcome < 0) {
            fail(error, now);
            return;
        }
        if (outcome == 0) {
            if (now - sentAt_ > kReplyTimeoutS) fail("NO CONNECTION WITHIN 3 S", now);
            return;
        }
        state_ = Ready;
        limitsAsked_ = false;
        positionTried_ = false;
        lastRead_ = -1e18;
    }
    // Ready: read what came, answer by answer.
    char buf[2048];
    for (;;) {
        const long n = conn_->receive(buf, sizeof buf);
        if (n == Connection::kNothingNow) break;
        if (n <= 0) {
            fail(n == 0 ? "THE DAEMON CLOSED THE CONNECTION" : "THE CONNECTION BROKE", now);
            return;
        }
        in_.append(buf, static_cast<size_t>(n));
        // onLine() may end in fail(), which empties in_ and drops conn_, so state_ is tested
        // before each further line and again before the next receive().
        for (size_t nl; state_ == Ready && (nl = in_.find('\n')) != std::string::npos;) {
            std::string line = in_.substr(0, nl);
            in_.erase(0, nl + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            onLine(line, now);
        }
        if (state_ != Ready) return;
        if (in_.size() > kMaxLine) {
            fail("A LINE TOO LONG", now);
            return;
        }
    }
    // Checked after reading, so an answer that has already arrived is not counted as missing.
    // startNext() follows, so the next request can leave in the same call that took the last
    // answer.
    if (inFlight_ != Request::None && now - sentAt_ > kReplyTimeoutS) {
        fail("NO ANSWER WITHIN 3 S", now);
        return;
    }
    startNext(now);
    flush(now);
}

}  // namespace rp::satellite
