// A program's bytes on the virtual radio port, arbitrary, into its command reader: every reply
// must be one of the radio's (ending in ";"), every command for the radio a whole command with
// ";", none while the program may only read or the radio has not reported, and cutting the
// bytes into reads differently must not change what comes out.
//
// Input: a first byte choosing the radio's state (bit 0: reported at all, bits 1-2: VFO A, VFO B
// or memory, bit 3: an S-meter reading, bit 4: a program that may only read), then reads, each
// a length byte and that many bytes.
#include <string>
#include <vector>

#include "fuzz_radio.h"
#include "fuzz_rig.h"
#include "rigctl/cat_port.h"

namespace {

using namespace rp;
using rp::fuzz::check;
using rp::fuzz::kNow;

struct Result {
    std::string replies;
    std::vector<std::string> commands;
};

Result runCuts(uint8_t choice, const std::vector<std::string>& reads) {
    rigctl::RadioState radio = fuzz::radioStateOf(choice);
    rigctl::CatPort port;
    port.readOnly = choice & 16;
    Result r;
    // The step boundary comes once, after the last read: the information reply sent of the
    // program's own auto-information ("AI1;") follows the moments of the step boundaries, as
    // the radio's reports follow its changes, and is not a matter of how the bytes were cut.
    rigctl::Outcome out;
    for (const std::string& bytes : reads) port.feed(bytes, radio, out, kNow);
    port.resume(radio, out, kNow);
    r.replies = out.reply;
    r.commands = out.commands;
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::Input in(data, size);
    const uint8_t choice = in.byte();
    std::vector<std::string> reads;
    std::string whole;
    while (!in.done()) {
        reads.push_back(in.text(in.byte()));
        whole += reads.back();
    }
    const Result cut = runCuts(choice, reads);
    const Result once = runCuts(choice, {whole});
    check(cut.replies == once.replies, "the replies depend on how the bytes were cut");
    check(cut.commands == once.commands, "the commands depend on how the bytes were cut");
    check(cut.replies.empty() || cut.replies.back() == ';', "a reply is not whole");
    for (size_t at = 0; at < cut.replies.size();) {
        const size_t end = cut.replies.find(';', at);
        check(end != std::string::npos && end - at <= 40, "a reply longer than the radio's longest");
        at = end + 1;
    }
    const bool known = choice & 1;
    const bool readOnly = choice & 16;
    check(known || (cut.replies.empty() && cut.commands.empty()), "an answer before the radio reported");
    check(!readOnly || cut.commands.empty(), "a set from a program that may only read");
    for (const std::string& c : cut.commands) {
        check(c.size() >= 3 && c.size() <= rigctl::CatPort::kMaxCommand + 1 && c.back() == ';', "a command is not whole");
        check(c.find(';') == c.size() - 1, "two commands in one");
    }
    return 0;
}
