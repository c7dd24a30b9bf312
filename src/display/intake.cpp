// The intake of the radio's replies: the receive handler cuts what it reads into chunks, which
// are joined into the reply in progress, filed by its two-letter code as it grows; a lone ";"
// ends the reply.
#include "display/display.h"

namespace rp {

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
    const std::string& piece = chunk == " " ? kLoneBlank : chunk;
    if (reply.size() + piece.size() > kReplyLimit) reply.clear();
    if (piece.size() > kReplyLimit) {
        reply.assign(piece, piece.size() - kReplyLimit, kReplyLimit);
    } else {
        reply += piece;
    }

    if (reply.size() < 2) return;
    const char a = reply[0];
    const char b = reply[1];
    if (a == 'I' && b == 'F') {
        s.lastInfoReply = reply;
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
    const size_t lastSemi = chunk.rfind(';');
    std::string& reply = p.st.status.replyInProgress;
    size_t start = 0;
    for (;;) {
        const size_t semi = chunk.find(';', start);
        if (semi == std::string::npos) {
            if (start < chunk.size()) AcceptChunk(p, chunk.substr(start));
            return;
        }
        if (semi > start) AcceptChunk(p, chunk.substr(start, semi - start));
        p.st.tally.ended(reply);
        p.heardReply();
        if (semi == lastSemi || reply.compare(0, 2, "ID") == 0) {
            AcceptChunk(p, ";");
        } else {
            reply.clear();
        }
        start = semi + 1;
    }
}

}  // namespace rp
