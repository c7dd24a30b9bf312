// The intake of the radio's replies: chunks are joined into the reply in progress, which is
// filed by its two-letter code as it grows; a lone ";" ends the reply.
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

}  // namespace rp
