// An flrig client's bytes, arbitrary, into the flrig endpoint's HTTP and XML-RPC reader and
// on through the rigctld requests, as the server drives them: every reply is a whole HTTP
// reply whose body is one XML-RPC response or fault, a stream beyond use stops the replies,
// nothing goes to a radio that has not reported or for a client that may only read, and
// cutting the bytes into reads differently must not change what comes out.
//
// Input: a first byte choosing the radio's state (bit 0: reported at all, bit 4: a client that
// may only read), then reads, each a length byte and that many bytes.
#include <string>
#include <vector>

#include "fuzz_radio.h"
#include "fuzz_rig.h"
#include "rigctl/flrig.h"
#include "rigctl/protocol.h"

namespace {

using namespace rp;
using rp::fuzz::check;
using rp::fuzz::kNow;

// The radio on VFO A with an S-meter reading; bit 0 of the first byte: reported at all.
rigctl::RadioState stateFor(uint8_t choice) { return fuzz::radioState((choice & 1) != 0, '0', true); }

struct Run {
    std::string out;
    std::vector<std::string> commands;
    bool bad = false;
};

// The server's loop for one client: requests while none waits, each answered at once (a
// reading the radio is asked for times out).
void pump(rigctl::FlrigConnection& c, rigctl::Session& session, rigctl::RadioState& radio, Run& run) {
    std::string line;
    while (!c.inHand() && c.next(line, run.out)) {
        rigctl::Outcome out;
        session.feed(line + "\n", radio, out, kNow);
        if (session.parked()) session.resume(radio, out, kNow + rigctl::kQuestionTimeout);
        check(!session.parked(), "a request still waits after its time-out");
        c.collect(out.reply);
        c.answered(run.out);
        run.commands.insert(run.commands.end(), out.commands.begin(), out.commands.end());
    }
    run.bad = run.bad || c.bad();
}

// Checks that `out` is whole HTTP replies, each with one XML-RPC response or fault.
void checkReplies(const std::string& out) {
    size_t at = 0;
    while (at < out.size()) {
        check(out.compare(at, 17, "HTTP/1.1 200 OK\r\n") == 0, "a reply that is not HTTP");
        const size_t head = out.find("\r\n\r\n", at);
        check(head != std::string::npos, "a reply header without its end");
        const size_t len = out.find("Content-length: ", at);
        check(len != std::string::npos && len < head, "a reply without its length");
        const size_t n = std::stoul(out.substr(len + 16));
        check(head + 4 + n <= out.size(), "a reply shorter than its length");
        const std::string body = out.substr(head + 4, n);
        check(body.rfind("<?xml version=\"1.0\"?>\r\n<methodResponse>", 0) == 0, "a body that is not a response");
        check(body.size() > 20 && body.compare(body.size() - 19, 19, "</methodResponse>\r\n") == 0,
              "a response without its end");
        at = head + 4 + n;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t choice = in.byte();
    const bool readOnly = (choice & 16) != 0;

    rigctl::RadioState chunked = stateFor(choice);
    rigctl::FlrigConnection conn;
    rigctl::Session session;
    session.options.readOnly = readOnly;
    Run cut;
    std::string all;
    while (!in.done() && !cut.bad) {
        const std::string read = in.text(in.byte());
        all += read;
        conn.feed(read, kNow);
        pump(conn, session, chunked, cut);
    }
    checkReplies(cut.out);
    if (!(choice & 1)) check(cut.commands.empty(), "a command for a radio that has not reported");
    if (readOnly) check(cut.commands.empty(), "a set of a client that may only read reached the radio");

    // The same bytes in one read give the same replies.
    rigctl::RadioState whole = stateFor(choice);
    rigctl::FlrigConnection once;
    rigctl::Session oneSession;
    oneSession.options.readOnly = readOnly;
    Run one;
    once.feed(all, kNow);
    pump(once, oneSession, whole, one);
    if (!cut.bad) {
        check(one.out == cut.out, "the replies depend on how the bytes were cut");
        check(one.commands == cut.commands, "the commands depend on how the bytes were cut");
    }

    // The document reader alone, on the raw bytes.
    std::string error;
    const auto call = xmlrpc::ParseCall(all, error);
    check(call.has_value() == error.empty(), "a document both read and refused");
    if (call) check(!call->method.empty(), "a call without its method");
    return 0;
}
