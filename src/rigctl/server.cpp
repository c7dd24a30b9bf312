#include "rigctl/server.h"

#include "core/line_pace.h"
#include "core/program.h"
#include "core/wire.h"
#include "platform/deadline.h"
#include "platform/digits.h"

#include <algorithm>

namespace rp {

namespace {

using line::kInfoReplyChars;
// Replies on the line beside the information reply: the S-meter reading ("SM", four digits,
// ";") and the busy reply ("BY", a digit, ";").
constexpr size_t kMeterReplyChars = 7;
constexpr size_t kBusyReplyChars = 4;
// While a client's answers wait for it to read, the program looks again this often.
constexpr int kOutputRetryMs = 10;
// While no program holds the virtual port, it is looked at this often for one that opens it.
constexpr int kPortLookMs = 100;

Listener listenOn(const ListenAddress& where, int backlog, const char* whom = "rigctld") {
    try {
        return Listener(where.host, where.port, backlog);
    } catch (SocketFailure& f) {
        throw ListenFailure{std::string("cannot listen for ") + whom + " clients on address " + where.host +
                            " port " + where.port + ": " + f.reason};
    }
}

// Commands that switch the radio to a VFO and back again ("fn1;IF;fn0;IF;" to ask it,
// "fn1;md2;fn0;" to set its mode): the VFO switched to, and the function it goes back to.
// Commands that also change the band, or stay where they switched, are none.
bool SwitchesThereAndBack(const std::string& text, char& there, char& back) {
    there = back = '\0';
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find(';', at);
        if (end == std::string::npos) end = text.size();
        const std::string_view command(text.data() + at, end - at);
        if (command.size() >= 2 && command.substr(0, 2) == "dc") return false;
        if (command.size() == 3 && command.substr(0, 2) == "fn" && command[2] >= '0' && command[2] <= '2') {
            if (there == '\0') {
                there = command[2];
            } else {
                back = command[2];
            }
        }
        at = end + 1;
    }
    return (there == '0' || there == '1') && back != '\0' && back != there;
}

}  // namespace

std::optional<ListenAddress> ParseListenAddress(const std::string& text, std::string& error) {
    ListenAddress a;
    if (text.empty()) return a;
    std::string port;
    if (allDigits(text)) {
        port = text;
    } else if (text[0] == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos || text.compare(close, 2, "]:") != 0) {
            error = "'" + text + "' is not [ADDRESS]:PORT";
            return std::nullopt;
        }
        a.host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        const size_t colon = text.rfind(':');
        if (colon == std::string::npos || text.find(':') != colon) {
            error = "'" + text + "' is not PORT, ADDRESS:PORT or [IPV6-ADDRESS]:PORT";
            return std::nullopt;
        }
        a.host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    if (!allDigits(port) || port.size() > 5 || std::stol(port) > 65535 || a.host.empty()) {
        error = "'" + text + "' does not name an address and a port from 0 to 65535";
        return std::nullopt;
    }
    a.port = port;
    return a;
}

RigctldServer::RigctldServer(const ListenAddress& where)
    : listener_(listenOn(where, static_cast<int>(kMaxClients))) {}

RigctldServer::RigctldServer() = default;

void RigctldServer::listenFlrig(const ListenAddress& where) {
    flrigListener_.emplace(listenOn(where, static_cast<int>(kMaxClients), "flrig"));
}

RigctldServer::~RigctldServer() { closeAll(); }

void RigctldServer::watch(std::vector<int>& fds) const {
    if (Clock::now() >= acceptPausedUntil_) {
        if (listener_) fds.push_back(listener_->fd());
        if (flrigListener_) fds.push_back(flrigListener_->fd());
    }
    for (const auto& c : clients_) {
        if (!c->sentAll) fds.push_back(c->conn.fd());
    }
    // Nobody on the virtual port: its master reports a hang-up all the time, so it is looked
    // at now and then instead of waited on.
    if (port_ && portHeld_) fds.push_back(port_->fd());
}

int RigctldServer::msUntilDue() const {
    const auto now = Clock::now();
    int ms = -1;
    auto atMost = [&](int due) {
        if (due >= 0 && (ms < 0 || due < ms)) ms = due;
    };
    auto until = [&](Clock::time_point t) { atMost(msLeft(t - now)); };
    // The next write of the sets and questions, a parked line's time-out, the transmit time-out,
    // the listening socket watched again.
    if (!sets_.empty() || radio_.questionsWaiting()) until(nextWrite_);
    if (now < acceptPausedUntil_) until(acceptPausedUntil_);
    for (const auto& c : clients_) {
        if (c->session.parked()) until(c->session.deadline());
        if (c->session.options.ownVfo && !c->session.parked()) {
            until(c->session.lastAnswered() + rigctl::kOwnVfoStandsAfter);
        }
        if (c->flrig) {
            if (const auto d = c->flrig->deadline()) until(*d);
        }
    }
    atMost(guard_.msUntilDue(now));
    // A client behind with its requests is served again at once.
    if (std::any_of(clients_.begin(), clients_.end(), [](const auto& c) { return c->session.behind(); })) atMost(0);
    // Answers waiting for a client to read them are tried again shortly.
    const bool waiting = std::any_of(clients_.begin(), clients_.end(), [](const auto& c) { return !c->output.empty(); });
    if (waiting || !portOutput_.empty()) atMost(kOutputRetryMs);
    if (port_ && !portHeld_) atMost(kPortLookMs);
    if (port_ && cat_.waiting()) until(cat_.deadline());
    if (port_ && cat_.ownVfo() != '\0') until(cat_.ownVfoStandsAt());
    if (port_ && cat_.autoInfo()) atMost(kOutputRetryMs * 5);
    return ms;
}

void RigctldServer::accept(Listener& listener, bool flrig) {
    // Until none is left waiting (or accepting fails: it is tried again next time).
    while (std::optional<Connection> conn = listener.accept()) {
        // One not allowed is closed before anything is read, as is one over the limit.
        const auto refuse = [&](const char* why) {
            if (events_) events_->client({ClientEvent::Refused, 0, PeerText(conn->peer()), false, why});
        };
        if (!rules_.admits(conn->peer())) {
            refuse("not on the allow list");
            continue;
        }
        if (clients_.size() >= kMaxClients) {
            refuse("32 clients are served already");
            continue;
        }
        auto c = std::make_unique<Client>(std::move(*conn));
        c->id = ++nextId_;
        c->session.options.readOnly = rules_.readsOnly(c->conn.peer());
        c->session.options.vfoFirst = vfoForm_;
        if (flrig) c->flrig = std::make_unique<rigctl::FlrigConnection>();
        if (events_) {
            events_->client({ClientEvent::Connected, c->id, PeerText(c->conn.peer()), c->session.options.readOnly, ""});
        }
        clients_.push_back(std::move(c));
    }
    // Out of descriptors: the waiting connection keeps the listening socket readable, so it is
    // left out of the wait for a while instead of waking the program at once, again and again.
    if (listener.exhausted()) acceptPausedUntil_ = Clock::now() + kAcceptPause;
}

void RigctldServer::take(Client& c, const rigctl::Outcome& out) {
    if (c.flrig) {
        c.flrig->collect(out.reply);
    } else {
        c.output += out.reply;
    }
    for (const std::string& command : out.commands) {
        if (command == wire::kTransmit || command == wire::kReceive) {
            guard_.clientPtt(c.id, command == wire::kTransmit, Clock::now());
        }
        sets_.add(command);
        asked_ = true;
    }
    if (out.close) c.closing = true;
    if (c.flrig && !c.session.parked()) c.flrig->answered(c.output);
}

bool RigctldServer::pumpFlrig(Client& c, Clock::time_point now) {
    std::string line;
    while (!c.session.parked() && !c.flrig->inHand() && c.output.size() <= kMaxOutput) {
        if (!c.flrig->next(line, c.output)) break;
        rigctl::Outcome out;
        c.session.feed(line + "\n", radio_, out, now);
        take(c, out);
    }
    if (c.flrig->bad()) {
        c.ended = c.flrig->error();
        return false;
    }
    if (c.flrig->closeAfter() && !c.flrig->inHand()) c.closing = true;
    return true;
}

bool RigctldServer::readFrom(Client& c, Clock::time_point now) {
    char buf[4096];
    size_t total = 0;
    // A client behind with its requests is read from again once it has caught up: meanwhile
    // what it sends waits in its socket.
    while (total < kReadPerServe && !c.closing && !c.sentAll && !c.session.behind() && c.output.size() <= kMaxOutput) {
        const long n = c.conn.receive(buf, sizeof buf);
        if (n == 0) {
            // Gone; a line it left unfinished is dropped, whole ones waiting are answered.
            c.ended = "closed by the client";
            c.sentAll = c.session.parked();
            return c.sentAll;
        }
        if (n < 0) {
            if (n == Connection::kNothingNow) return true;
            c.ended = "the connection failed";
            return false;
        }
        total += static_cast<size_t>(n);
        if (c.flrig) {
            c.flrig->feed(std::string_view(buf, static_cast<size_t>(n)), now);
            if (!pumpFlrig(c, now)) return false;
            continue;
        }
        rigctl::Outcome out;
        const bool fits = c.session.feed(std::string_view(buf, static_cast<size_t>(n)), radio_, out, now);
        take(c, out);
        if (!fits) {
            c.ended = "a line over 4 KiB, over 256 KiB of answers asked at once, or too much sent behind a waiting one";
            return false;
        }
    }
    return true;
}

bool RigctldServer::writeTo(Client& c) {
    while (!c.output.empty()) {
        const long n = c.conn.sendSome(c.output);
        if (n < 0) {
            if (n == Connection::kNothingNow) break;
            if (c.ended.empty()) c.ended = "the connection failed";
            return false;
        }
        c.output.erase(0, static_cast<size_t>(n));
    }
    if (c.output.size() > kMaxOutput) {  // it stopped reading
        c.ended = "256 KiB of answers unread";
        return false;
    }
    return !(c.closing && c.output.empty());
}

void RigctldServer::flushSets(const std::function<void(const std::string&)>& send, Clock::time_point now) {
    if (sets_.empty() && !radio_.questionsWaiting()) return;
    if (!radio_.known() || radio_.silent()) {  // the link went down under them, or the radio is silent
        sets_.take();
        asked_ = false;
        radio_.takeQuestions(now);
        return;
    }
    // The sets wait until the line is free; a question goes out at once, right behind the write
    // before it, so that the request waiting for it is answered as soon as the radio can.
    const bool due = now >= nextWrite_ || sets_.size() >= rigctl::SetQueue::kMaxCommands;
    if (!due && !radio_.questionsWaiting()) return;
    // The questions first, so that their short answers come before the information reply.
    const std::string questions = radio_.takeQuestions(now);
    const std::string sets = due ? sets_.take() : "";
    // The clients' sets ask for the information reply behind them; the program's own need not,
    // as the radio reports every change of its own accord (auto-information), which comes back
    // as long all the same.
    const bool ask = asked_ && !sets.empty();
    const std::string text = questions + sets + (ask ? "IF;" : "");
    if (text.empty()) return;
    if (due) asked_ = false;
    size_t answers = 0;  // an information reply for each "IF;", the sets' and a VFO question's
    for (size_t at = text.find("IF;"); at != std::string::npos; at = text.find("IF;", at + 3)) answers += kInfoReplyChars;
    if (!sets.empty() && !ask) answers += kInfoReplyChars;  // the radio's own report of the change
    if (questions.find("sm;") != std::string::npos) answers += kMeterReplyChars;
    if (questions.find("by;") != std::string::npos) answers += kBusyReplyChars;
    // The next write waits until this one and the replies it asks for have passed the line
    // (after the one before it, for a question that went out early).
    nextWrite_ = line::freeAfter(due ? now : nextWrite_, text.size(), answers);
    // The questions and the sets are looked at apart: the VFO question goes first, and sets
    // behind it may switch the radio on.
    if (SwitchesThereAndBack(questions, lookThere_, lookBack_) || SwitchesThereAndBack(sets, lookThere_, lookBack_)) {
        lookSince_ = now;
    } else {
        lookThere_ = '\0';
    }
    send(text);
    radio_.written(text, now);
}

void RigctldServer::serve(const rigctl::RadioView& radio, const std::function<void(const std::string&)>& send) {
    const auto now = Clock::now();
    radio_.update(radio, now);
    for (auto& c : clients_) c->session.newTurn();
    ready_.clear();
    for (const auto& c : clients_) ready_.add(c->conn.fd(), !c->sentAll);
    const size_t listeners = clients_.size();
    if (listener_) ready_.add(listener_->fd());
    if (flrigListener_) ready_.add(flrigListener_->fd());
    if (ready_.poll()) {
        for (size_t i = 0; i < clients_.size(); ++i) {
            Client& c = *clients_[i];
            bool keep = true;
            if (ready_.ready(i)) keep = readFrom(c, now);
            if (!keep) {
                // Whatever it was still owed goes with it if the socket takes it.
                writeTo(c);
                drop(c);
            }
        }
        if (now >= acceptPausedUntil_) {
            size_t at = listeners;
            if (listener_ && ready_.readable(at++)) accept(*listener_, false);
            if (flrigListener_ && ready_.readable(at)) accept(*flrigListener_, true);
        }
    }
    // Lines parked for a reading go on once it has come, or has not in time; lines of a client
    // behind go on with this turn's work.
    for (auto& c : clients_) {
        if (!c->conn.isOpen() || !c->session.parked()) continue;
        rigctl::Outcome out;
        if (!c->session.resume(radio_, out, now)) {
            drop(*c);
            continue;
        }
        take(*c, out);
        if (c->flrig && !pumpFlrig(*c, now)) drop(*c);
    }
    // An flrig client that began a request and has not finished it in time is closed.
    for (auto& c : clients_) {
        if (!c->conn.isOpen() || !c->flrig) continue;
        const auto d = c->flrig->deadline();
        if (d && now >= *d && !c->flrig->inHand()) {
            c->ended = "a request not whole within 10 s";
            drop(*c);
        }
    }
    // A client's own VFO stands once the client has been quiet for a while.
    for (auto& c : clients_) {
        if (c->conn.isOpen() && c->session.options.ownVfo && !c->session.parked() &&
            now - c->session.lastAnswered() >= rigctl::kOwnVfoStandsAfter) {
            rigctl::Outcome out;
            out.commands = rigctl::StandOwnVfo(radio_, c->session.options);
            take(*c, out);
        }
    }
    for (auto& c : clients_) {
        if (c->conn.isOpen() && (!writeTo(*c) || (c->sentAll && !c->session.parked()))) drop(*c);
    }
    clients_.erase(std::remove_if(clients_.begin(), clients_.end(), [](const auto& c) { return !c->conn.isOpen(); }),
                   clients_.end());
    // The transmitter a client left keyed: the receive command goes with the sets. What the
    // radio reports decides, not the sets just answered.
    servePort(now);
    const std::string& info = radio_.reported();
    const auto unkey = guard_.observe(radio_.known(), info.size() > 28 && info[28] == '1', now);
    if (unkey != rigctl::TransmitGuard::Unkey::None) {
        sets_.add(wire::kReceive);
        asked_ = true;
        unkeyed_ = unkey;
    }
    flushSets(send, now);
}

rigctl::RadioView ReplyStoreView(const Program& p) {
    const ProgramState& st = p.st;
    const std::string& coming = st.status.replyInProgress;
    return {st.eventArmed && p.link.isOpen(), st.tally.lastInfo,
            st.status.lastMeterReply,          st.tally.info,
            st.tally.meter,                    st.tally.busy,
            st.tally.busyDigit,                coming.compare(0, 2, "IF") == 0,
            st.silence.silent(),               st.look.reply,
            st.look.replies};
}

void RigctldServer::serve(Program& p) {
    ProgramState& st = p.st;
    const rigctl::RadioView view = ReplyStoreView(p);
    serve(view, [&p](const std::string& text) { p.write(text); });
    // A look at another VFO went out: the radio's reports of it stay off the panel until the
    // radio is back, or for as long as a question may take.
    if (lookThere_ != '\0') {
        VfoLook& look = p.st.look;
        look.open = true;
        look.answered = false;
        look.function = lookThere_;
        look.back = lookBack_;
        lookThere_ = '\0';
    }
    if (st.look.open && Clock::now() - lookSince_ >= rigctl::kQuestionTimeout) st.look.open = false;
    if (const auto why = takeUnkeyed(); why != rigctl::TransmitGuard::Unkey::None) {
        p.postNotice(rigctl::UnkeyNotice(why, txTimeout()), Program::Notice::Stamped);
        if (events_) events_->unkeyed(rigctl::UnkeyReason(why, txTimeout()));
    }
}

void RigctldServer::drop(Client& c) {
    c.conn.close();
    // A client's own VFO stands when it leaves, as its switch would have with Hamlib's daemon.
    rigctl::Outcome out;
    out.commands = rigctl::StandOwnVfo(radio_, c.session.options);
    take(c, out);
    guard_.clientEnded(c.id, c.closing);
    if (events_) events_->client({ClientEvent::Closed, c.id, "", false, c.closing ? "quit" : c.ended.empty() ? "closed" : c.ended});
}

rigctl::TransmitGuard::Unkey RigctldServer::takeUnkeyed() {
    const auto why = unkeyed_;
    unkeyed_ = rigctl::TransmitGuard::Unkey::None;
    return why;
}

void RigctldServer::openVirtualPort(const std::string& path, bool readOnly) {
    port_ = std::make_unique<PseudoTerminal>(path);
    cat_.readOnly = readOnly;
}

void RigctldServer::takeFromPort(const rigctl::Outcome& out) {
    portOutput_ += out.reply;
    for (const std::string& command : out.commands) {
        if (command == wire::kTransmit || command == wire::kReceive) {
            guard_.clientPtt(portId_, command == wire::kTransmit, Clock::now());
        }
        sets_.add(command);
        asked_ = true;
    }
}

void RigctldServer::servePort(Clock::time_point now) {
    if (!port_) return;
    const bool held = port_->held();
    if (held && !portHeld_) {
        portHeld_ = true;
        portId_ = ++nextId_;
        cat_.reset();
        portOutput_.clear();
        if (events_) events_->client({ClientEvent::Connected, portId_, port_->linkPath(), cat_.readOnly, ""});
    }
    if (!portHeld_) return;
    // What the program wrote before it went away is still carried out.
    char buf[4096];
    size_t total = 0;
    while (total < kReadPerServe) {
        const long n = port_->readSome(buf, sizeof buf);
        if (n <= 0) break;
        total += static_cast<size_t>(n);
        rigctl::Outcome out;
        cat_.feed(std::string_view(buf, static_cast<size_t>(n)), radio_, out, now);
        takeFromPort(out);
    }
    rigctl::Outcome out;
    cat_.resume(radio_, out, now);
    takeFromPort(out);
    if (!held) {
        // Gone (the slave closed): a transmitter it keyed is unkeyed, as for a vanished client.
        portHeld_ = false;
        // Its own VFO stands, as for a rigctld client whose connection ends.
        rigctl::Outcome last;
        last.commands = cat_.standOwnVfo(radio_);
        takeFromPort(last);
        portOutput_.clear();
        port_->discardOutput();
        cat_.reset();
        guard_.clientEnded(portId_, false);
        if (events_) events_->client({ClientEvent::Closed, portId_, "", false, "the virtual port was closed"});
        return;
    }
    portOutput_.erase(0, port_->writeSome(portOutput_));
    // A program that reads none of its answers loses the oldest.
    if (portOutput_.size() > kMaxOutput) portOutput_.erase(0, portOutput_.size() - kMaxOutput);
}

void RigctldServer::closeAll() {
    clients_.clear();
}

}  // namespace rp
