// The radio's text, arbitrary, into the running program: every read of the link goes through
// the receive handler to the reply intake and the completion pass. Afterwards a proper
// information reply must still be shown as it should. Throughout, what the rigctld clients are
// told of the radio is a whole information reply of the radio's: "IF" and 35 characters right
// before a ";" somewhere in the text that came (noise before it, a reply cut off, replies to
// other commands give nothing).
//
// Input: reads one after another, each a length byte and that many bytes (a length of zero is
// a step boundary with nothing waiting). A length byte of 255 is no read: the rigctld server
// opens a look at a VFO (the next byte chooses which, and the function it goes back to), and
// while it is open no report of that VFO may reach the reply store.
#include "core/wire.h"
#include "display/display.h"
#include "fuzz_rig.h"
#include "rigctl/server.h"

namespace {

using namespace rp;
using rp::fuzz::check;

// VFO A on 144.390.0 MHz in FM, tone 08 on, simplex, receiving.
const std::string kInfo = "IF0014439000005000+000000000040001080";
// The reply store as a look began: it may hold what came before.
std::string lookFrom;
// What the clients are told, and everything the radio sent.
rigctl::RadioState clients;
std::string sent;

// Whether `report` stands in what was sent as a whole information reply (a blank that came
// alone is kept as "*").
bool wasSentWhole(const std::string& report) {
    for (size_t semi = sent.find(';'); semi != std::string::npos; semi = sent.find(';', semi + 1)) {
        if (semi < report.size()) continue;
        const size_t at = semi - report.size();
        bool same = true;
        for (size_t i = 0; i < report.size() && same; ++i) {
            same = sent[at + i] == report[i] || (report[i] == '*' && sent[at + i] == ' ');
        }
        if (same) return true;
    }
    return false;
}

// A step boundary; a broken information reply is recovered from as the main loop does.
void serve(fuzz::Rig& rig) {
    try {
        rig.prog->serve();
    } catch (LinkRecovery&) {
        rig.prog->st.status.replyInProgress.clear();
        rig.prog->send(wire::kInfoRequestSmall);
    }
    const ProgramState& st = rig.prog->st;
    const RadioStatus& s = st.status;
    check(!st.eventHeld, "the receive event is still held");
    check(s.replyInProgress.size() <= kReplyLimit, "the reply in progress outgrew its limit");
    for (const std::string* filed : {&s.lastInfoReply, &s.lastBusyReply, &s.lastMeterReply, &s.lastToneReply}) {
        check(filed->size() <= kReplyLimit, "a filed reply outgrew the limit");
    }
    const VfoLook& look = st.look;
    check(!(look.open && s.lastInfoReply != lookFrom && s.lastInfoReply.size() > 30 &&
            s.lastInfoReply[30] == look.function),
          "a report of the VFO looked at reached the reply store");
    check(rig.con.row() >= 1 && rig.con.row() <= kRows && rig.con.col() >= 1 && rig.con.col() <= kCols,
          "the cursor left the screen");
    for (const std::string& w : rig.link.writes) check(w == wire::kInfoRequestSmall, "the intake sent something else");
    rig.link.writes.clear();
    clients.update(ReplyStoreView(*rig.prog));
    const std::string& told = clients.reported();
    check(told.empty() || (told.size() == ReplyTally::kInfoLength && wasSentWhole(told)),
          "the clients were told a report the radio never sent whole");
}

// Text from the radio.
void arrive(fuzz::Rig& rig, const std::string& text) {
    sent += text;
    rig.link.arrive(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Rig rig;
    rig.startOnCom1FromCopy();
    clients = rigctl::RadioState{};
    sent = rig.prog->st.tally.lastInfo + ";";  // what the start-up took in
    fuzz::Input in(data, size);
    while (!in.done()) {
        const size_t n = in.byte();
        if (n == 255) {
            const uint8_t choice = static_cast<uint8_t>(in.byte());
            VfoLook& look = rig.prog->st.look;
            look.open = true;
            look.answered = false;
            look.function = static_cast<char>('0' + (choice & 1));
            look.back = static_cast<char>('0' + (choice >> 1) % 3);
            if (look.back == look.function) look.back = '2';
            lookFrom = rig.prog->st.status.lastInfoReply;
            continue;
        }
        arrive(rig, in.text(n));
        serve(rig);
    }
    rig.prog->st.look.open = false;  // the server gives a look up after a second at the latest
    // Whatever came before, a lone ";" ends it, and the next information reply is shown.
    arrive(rig, ";");
    serve(rig);
    arrive(rig, kInfo.substr(0, 7));
    serve(rig);
    arrive(rig, kInfo.substr(7));
    serve(rig);
    arrive(rig, ";");
    serve(rig);
    check(clients.reported() == kInfo, "the clients were not told the last whole report");
    check(rig.con.text(4, 32, 25) == "FM   \x10 VFO A  - 144.390.0", "the information reply is not shown");
    check(rig.prog->st.status.replyInProgress.empty(), "the reply in progress was not emptied");
    return 0;
}
