// The intake of the radio's replies: the receive handler cuts what it reads into chunks, which
// are joined into the reply in progress, filed by its two-letter code as it grows; a lone ";"
// ends the reply.
//
// Where a reply starts: at its code, two upper-case letters; none of the radio's replies has a
// letter behind its code. Noise picked up by the line (control characters, bytes beyond ASCII:
// a loose plug, the radio powering up) begins no reply and is dropped while no reply is in
// progress. Two upper-case letters behind the start of the reply in progress begin the next
// reply: what stood before them was cut off (or noise) and is dropped, so that it is never
// read as part of the reply that follows.
#include "display/display.h"

#include <string_view>

namespace rp {

namespace {

bool isNoise(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u >= 0x7f;
}

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

// The start of the last code behind the first character of `reply`, looked for from `from`
// on; 0 when there is none.
size_t nextReplyAt(const std::string& reply, size_t from) {
    size_t at = 0;
    for (size_t i = from < 1 ? 1 : from; i + 1 < reply.size(); ++i) {
        if (isUpper(reply[i]) && isUpper(reply[i + 1])) at = i;
    }
    return at;
}

// An information reply ended while the rigctld server looks at another VFO: a report of that
// VFO is filed with the look, and the caller gives it no pass; a report of the function the
// radio went back to, after one of that VFO, ends the look (one on its way before the switch
// is the radio's own). True for a report kept with the look.
bool keptForLook(ProgramState& st, const std::string& reply) {
    VfoLook& look = st.look;
    if (!look.open || reply.compare(0, 2, "IF") != 0) return false;
    if (reply.size() > 30 && reply[30] == look.function) {
        look.reply = reply;
        ++look.replies;
        look.answered = true;
        return true;
    }
    st.status.lastInfoReply = reply;  // a short one was held back while it grew
    if (look.answered && reply.size() > 30 && reply[30] == look.back) look.open = false;
    return false;
}

}  // namespace

void AcceptChunk(Program& p, const std::string& chunk) {
    p.st.trap = Trap::Program;
    if (chunk == ";") {
        CompleteReply(p);
        return;
    }
    RadioStatus& s = p.st.status;
    std::string& reply = s.replyInProgress;
    // A blank that arrives alone is kept as "*".
    static const std::string kLoneBlank = "*";
    std::string_view piece = chunk == " " ? kLoneBlank : chunk;
    if (reply.empty()) {
        while (!piece.empty() && isNoise(piece.front())) piece.remove_prefix(1);
        if (piece.empty()) return;
    }
    if (reply.size() + piece.size() > kReplyLimit) reply.clear();
    const size_t before = reply.size();
    if (piece.size() > kReplyLimit) {
        reply.assign(piece.substr(piece.size() - kReplyLimit));
    } else {
        reply += piece;
    }
    // A code may straddle the old end and the new piece.
    if (const size_t next = nextReplyAt(reply, before == 0 ? 1 : before - 1); next > 0) reply.erase(0, next);

    if (reply.size() < 2) return;
    const char a = reply[0];
    const char b = reply[1];
    if (a == 'I' && b == 'F') {
        // During a look at another VFO a reply is filed once its function digit shows it is
        // not of that VFO.
        const VfoLook& look = p.st.look;
        if (!look.open || (reply.size() > 30 && reply[30] != look.function)) s.lastInfoReply = reply;
    } else if (a == 'B' && b == 'Y') {
        s.lastBusyReply = reply;
    } else if (a == 'S' && b == 'M') {
        s.lastMeterReply = reply;
    } else if (a == 'C' && b == 'N') {
        s.lastToneReply = reply;
    }
}

void OnSerialReceive(Program& p) {
    const int n = p.link.waiting();
    if (n < 1) return;
    const std::string chunk = p.link.read(n);
    // Several characters usually arrive in one read: every ";" in them ends a reply, so the
    // read is cut there and the ";" goes to the intake alone. A read that holds several whole
    // replies means the radio (or noise on the line) is ahead of the program: each reply is
    // filed, but only the last one, and a model identification, gets a completion pass of its
    // own; every pass repaints from the last information reply anyway. So a read costs one
    // pass, not one per ";", and the display catches up instead of falling ever further behind.
    // A report kept with a look at another VFO gets no pass: when the read ends with one, the
    // last reply before it gets the pass instead.
    const size_t lastSemi = chunk.rfind(';');
    std::string& reply = p.st.status.replyInProgress;
    std::string unpassed;
    bool passOwed = false;
    size_t start = 0;
    for (;;) {
        const size_t semi = chunk.find(';', start);
        if (semi == std::string::npos) {
            if (start < chunk.size()) AcceptChunk(p, chunk.substr(start));
            return;
        }
        if (semi > start) AcceptChunk(p, chunk.substr(start, semi - start));
        p.st.tally.ended(reply);
        p.heardReply(reply);
        const bool kept = keptForLook(p.st, reply);
        if (!kept && ReplyTally::wholeInfo(reply)) p.st.tally.lastInfo = reply;
        if (kept) {
            reply.clear();
        } else if (semi == lastSemi || reply.compare(0, 2, "ID") == 0) {
            AcceptChunk(p, ";");
            passOwed = false;
        } else {
            unpassed.swap(reply);
            reply.clear();
            passOwed = true;
        }
        if (semi == lastSemi && passOwed) {
            reply.swap(unpassed);
            AcceptChunk(p, ";");
        }
        start = semi + 1;
    }
}

}  // namespace rp
