// Placeholder: the radio panel and the reply decoder come with the display work.
#include "display/display.h"

namespace rp {

void DrawRadioPanel(Program&) {}

void AcceptChunk(Program& p, const std::string& chunk) {
    p.st.trap = Trap::Program;
    if (chunk == ";") {
        CompleteReply(p);
        return;
    }
    p.st.status.replyInProgress += chunk;
}

void CompleteReply(Program& p) { p.st.status.replyInProgress.clear(); }

}  // namespace rp
