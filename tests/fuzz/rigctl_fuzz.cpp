// A network client's bytes, arbitrary, into the rigctld request reader: every reply must be
// whole lines, every command for the radio one of the texts the keys send with a value the
// radio takes, nothing may go to a radio that has not reported, and cutting the bytes into
// reads differently must not change what comes out.
//
// Input: a first byte choosing the radio's state (bit 0: reported at all, bits 1-2: VFO A, VFO B
// or memory, bit 3: an S-meter reading, bit 4: a client that may only read), then reads, each a
// length byte and that many bytes.
#include <string>
#include <vector>

#include "fuzz_radio.h"
#include "fuzz_rig.h"
#include "rigctl/protocol.h"

namespace {

using namespace rp;
using rp::fuzz::check;
using rp::fuzz::kNow;

bool digits(const std::string& s, size_t from, size_t n) {
    if (s.size() < from + n) return false;
    for (size_t i = from; i < from + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
    }
    return true;
}

bool isRadioCommand(const std::string& c) {
    static const std::vector<std::string> kFixed = [] {
        std::vector<std::string> all = {"md1;", "md2;", "md3;", "md4;", "fn0;", "fn1;", "fn2;", "os0;", "os1;",
                                        "os2;", "tx;",  "rx;",  "up;",  "dn;",  "rc;",  "ru;",  "rd;",  "cn;"};
        for (const char* prefix : {"dc", "sp", "sc", "lk", "mt", "to", "ct", "rt"}) {
            for (const char* digit : {"0", "1"}) all.push_back(std::string(prefix) + digit + ";");
        }
        return all;
    }();
    for (const std::string& f : kFixed) {
        if (c == f) return true;
    }
    if (c.size() == 6 && c.rfind("CN", 0) == 0 && digits(c, 2, 2) && c.substr(4) == ";\r") {
        const int tone = std::stoi(c.substr(2, 2));
        return tone >= 1 && tone <= 38;
    }
    if ((c.rfind("FA", 0) == 0 || c.rfind("FB", 0) == 0) && c.size() == 14 && digits(c, 2, 11) && c[13] == ';') {
        const long long hz = std::stoll(c.substr(2, 11));
        return (hz >= 144000000 && hz <= 148000000) || (hz >= 430000000 && hz <= 450000000) ||
               (hz >= 1240000000 && hz <= 1300000000);
    }
    return c.size() == 6 && c.rfind("mc ", 0) == 0 && digits(c, 3, 2) && c[5] == ';';
}

// The replies with the computer's clock (\get_clock, "2026-12-21T10:15:02.123+01:00") blanked
// out: it moves between two runs of the same bytes.
std::string withoutClock(std::string reply) {
    const std::string shape = "dddd-dd-ddTdd:dd:dd.ddd+dd:dd";
    for (size_t at = 0; at + shape.size() <= reply.size(); ++at) {
        bool same = true;
        for (size_t k = 0; k < shape.size() && same; ++k) {
            const char c = reply[at + k];
            same = shape[k] == 'd' ? c >= '0' && c <= '9' : shape[k] == '+' ? c == '+' || c == '-' : c == shape[k];
        }
        if (same) reply.replace(at, shape.size(), "<clock>");
    }
    return reply;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t choice = in.byte();
    rigctl::RadioState chunked = fuzz::radioStateOf(choice);
    rigctl::RadioState whole = fuzz::radioStateOf(choice);

    const bool readOnly = (choice & 16) != 0;
    rigctl::Session reader;
    reader.options.readOnly = readOnly;
    rigctl::Outcome out;
    std::string all;
    bool fits = true;
    while (!in.done() && fits && !out.close) {
        const std::string read = in.text(in.byte());
        all += read;
        fits = reader.feed(read, chunked, out, kNow);
    }

    check(out.reply.empty() || out.reply.back() == '\n', "a reply ends inside a line");
    for (const std::string& c : out.commands) check(isRadioCommand(c), "a command the radio does not take");
    if (!(choice & 1)) check(out.commands.empty(), "a command for a radio that has not reported");
    if (readOnly) check(out.commands.empty(), "a set of a client that may only read reached the radio");
    // The questions for the radio: readings, or a look at a VFO not in use and back to the
    // function in use.
    std::string questions = chunked.takeQuestions(kNow);
    for (const char* reading : {"sm;", "by;"}) {
        if (questions.rfind(reading, 0) == 0) questions.erase(0, 3);
    }
    const bool look = questions.size() == 14 && questions.compare(0, 2, "fn") == 0 &&
                      questions.compare(3, 6, ";IF;fn") == 0 && questions.compare(10, 4, ";IF;") == 0 &&
                      (questions[2] == '0' || questions[2] == '1') && questions[9] >= '0' && questions[9] <= '2' &&
                      questions[2] != questions[9];
    check(questions.empty() || look, "a question the radio does not take, or one that does not go back");
    if (readOnly) check(questions.empty() || !look, "a client that may only read made the radio switch");

    // The same bytes in one read give the same answers, up to where the first reader stopped.
    rigctl::Session one;
    one.options.readOnly = readOnly;
    rigctl::Outcome once;
    const bool fitsOnce = one.feed(all, whole, once, kNow);
    if (fits) {
        check(fitsOnce, "a line too long in one read but not in pieces");
        check(withoutClock(once.reply) == withoutClock(out.reply), "the replies depend on how the bytes were cut");
        check(once.commands == out.commands, "the commands depend on how the bytes were cut");
        check(once.close == out.close, "the close depends on how the bytes were cut");
    }

    // A line parked for a reading the radio never gives: once the question has timed out the
    // lines behind it are answered too, each in whole lines, until none waits any more.
    auto later = kNow;
    for (int i = 0; i < 64 && reader.parked() && fits; ++i) {
        later += rigctl::kQuestionTimeout;
        chunked.update({true, (choice & 1) ? fuzz::infoFor(fuzz::functionOf(choice)) : "", "",
                        (choice & 1) ? 1u : 0u, 0, 0, '\0', false},
                       later);
        rigctl::Outcome more;
        fits = reader.resume(chunked, more, later);
        check(more.reply.empty() || more.reply.back() == '\n', "a parked reply ends inside a line");
        check(more.reply.find("RPRT -5\n") != std::string::npos || more.reply.find("RPRT -6\n") != std::string::npos,
              "a parked line not answered after its time-out");
        for (const std::string& c : more.commands) check(isRadioCommand(c), "a command the radio does not take");
        if (readOnly) check(more.commands.empty(), "a set of a client that may only read reached the radio");
    }
    // A client's own VFO stands (it went quiet, or left) as a switch to a VFO and nothing else,
    // and a client that may only read has none.
    const std::vector<std::string> stood = rigctl::StandOwnVfo(chunked, reader.options);
    check(stood.empty() || (stood.size() == 1 && (stood[0] == "fn0;" || stood[0] == "fn1;")),
          "a client's own VFO stands as something else than a switch");
    if (readOnly) check(stood.empty(), "a client that may only read switched the radio");
    return 0;
}
