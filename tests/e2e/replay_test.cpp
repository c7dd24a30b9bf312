// Sessions of real station programs with Hamlib's own daemon (rigctld -m 2007), replayed
// against rigpilot's rigctld server on rigsim: the same requests over one connection, paced
// as they were sent. The answers are compared by their form, not their values (the radio's
// state differs): the same number of lines, and line by line a report where the reference
// has a report ("RPRT 0" where it has "RPRT 0"), a number where it has a number, a word
// (a VFO, a mode) where it has one. No request may be refused where Hamlib's daemon took
// it, and a read right after a set that was taken answers the value just set.
#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <map>
#include <set>
#include <thread>

#include "rigctld_peer.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Requests that the server does not serve yet: it answers them "RPRT -11" (not available)
// where Hamlib's daemon answered. They are printed when they come, and may not fail the
// replay; once the server answers one, take it off this list.
struct KnownGap {
    const char* request;  // the request's first words
    const char* what;
};
const std::vector<KnownGap> kKnownGaps = {
    // None left: every request Hamlib's daemon answered is answered.
};

// The transcripts, one test each; every file of the directory must be named here.
const char* const kTranscripts[] = {
    "fldigi-4.1.23-hamlib-4.7.2.txt",
    "fldigi-4.1.23.txt",
    "gpredict-2.3.txt",
    "grig-0.9.0.txt",
    "loggers-hamlib-4.7.2-vfo-mode.txt",
    "loggers-hamlib-4.7.2.txt",
    "tlf-1.4.1.txt",
    "wsjtx-2.6.1-hamlib-4.7.2-split-none.txt",
    "wsjtx-2.6.1-hamlib-4.7.2-split-rig-mode-usb.txt",
    "wsjtx-2.6.1-hamlib-4.7.2-split-rig.txt",
    "wsjtx-2.6.1-split-none.txt",
    "wsjtx-2.6.1-split-rig-mode-usb.txt",
    "wsjtx-2.6.1-split-rig.txt",
};

// A gap longer than this in a transcript is shortened to it.
constexpr double kLongestGapSeconds = 0.3;

// One request and the answer Hamlib's daemon gave it.
struct Exchange {
    int lineNumber = 0;  // in the transcript, from 1
    double seconds = 0;
    std::string request;
    std::vector<std::string> answer;
};

std::string transcriptPath(const std::string& name) { return std::string(CLIENT_TRANSCRIPTS) + "/" + name; }

// "SECONDS > REQUEST" and "SECONDS < ANSWER LINE"; "#" lines and blank lines are comments.
std::vector<Exchange> readTranscript(const std::string& path) {
    std::vector<Exchange> out;
    int number = 0;
    for (const std::string& l : linesOf(readFile(path))) {
        ++number;
        if (l.empty() || l[0] == '#') continue;
        const size_t blank = l.find(' ');
        if (blank == std::string::npos || blank + 2 > l.size() || (l[blank + 1] != '>' && l[blank + 1] != '<')) {
            ADD_FAILURE() << path << ":" << number << ": not a transcript line: " << l;
            continue;
        }
        const std::string text = l.size() > blank + 3 ? l.substr(blank + 3) : "";
        if (l[blank + 1] == '>') {
            out.push_back({number, std::stod(l.substr(0, blank)), text, {}});
        } else if (out.empty()) {
            ADD_FAILURE() << path << ":" << number << ": an answer before any request";
        } else {
            out.back().answer.push_back(text);
        }
    }
    return out;
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> w;
    std::istringstream in(s);
    for (std::string t; in >> t;) w.push_back(t);
    return w;
}

bool sameWord(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

const KnownGap* knownGap(const std::string& request) {
    const std::vector<std::string> r = words(request);
    for (const KnownGap& g : kKnownGaps) {
        const std::vector<std::string> w = words(g.request);
        if (w.size() <= r.size() && std::equal(w.begin(), w.end(), r.begin())) return &g;
    }
    return nullptr;
}

bool isReport(const std::string& l) { return l.rfind("RPRT ", 0) == 0; }
bool isNumber(const std::string& l) {
    if (l.empty()) return false;
    char* end = nullptr;
    std::strtod(l.c_str(), &end);
    return *end == '\0' && l.find_first_of("0123456789") != std::string::npos && l.find("0x") == std::string::npos;
}
bool isVfoName(const std::string& l) {
    for (const char* v : {"VFOA", "VFOB", "MEM", "Main", "Sub", "currVFO", "VFO"}) {
        if (l == v) return true;
    }
    return false;
}
bool isModeName(const std::string& l) {
    for (const char* m : {"USB", "LSB", "CW", "CWR", "FM", "AM", "RTTY", "RTTYR", "PKTUSB", "PKTLSB", "PKTFM"}) {
        if (l == m) return true;
    }
    return false;
}

// What a line of the reference asks of the line in its place; empty when it holds.
std::string compareLine(const std::string& ref, const std::string& got) {
    if (isReport(ref)) {
        // A value where Hamlib's daemon failed (its TS-790 driver cannot read MUTE) is the
        // radio doing more; where the reference has one line, so does the answer.
        if (!isReport(got)) return ref == "RPRT 0" ? "a value where the reference has \"" + ref + "\"" : "";
        if (ref == "RPRT 0" && got != "RPRT 0") return "an error where the reference has none";
        return "";
    }
    if (isReport(got)) return "an error where the reference has none";
    if (isNumber(ref)) return isNumber(got) ? "" : "not a number";
    if (isVfoName(ref)) return isVfoName(got) ? "" : "not a VFO";
    if (isModeName(ref)) return isModeName(got) ? "" : "not a mode";
    if (ref.empty()) return got.empty() ? "" : "not an empty line";
    return got.empty() || isNumber(got) ? "not a word" : "";
}

long long hertz(const std::string& s) { return std::llround(std::strtod(s.c_str(), nullptr)); }

// A set taken, waiting for the read that must answer it.
struct ValueSet {
    std::vector<std::string> args;
    int lineNumber;
};

// Whether the answer `got` to a read is the value that `set` set; empty when it is.
std::string readBack(char read, const ValueSet& set, const std::vector<std::string>& got) {
    const std::string& a0 = set.args.empty() ? std::string() : set.args[0];
    const std::string g0 = got.empty() ? "" : got[0];
    bool same = true;
    switch (read) {
        case 'f':
        case 'i':
        case 'e': same = isNumber(g0) && hertz(g0) == hertz(set.args.back()); break;
        case 'm':
        case 'v': same = sameWord(g0, a0); break;
        case 't': same = g0 == a0 || (a0 != "0" && g0 == "1"); break;  // data or mic PTT reads as on
        case 's':
            same = g0 == a0 && (set.args.size() < 2 || (got.size() > 1 && sameWord(got[1], set.args[1])));
            break;
        default: break;
    }
    if (same) return "";
    std::string want;
    for (const std::string& a : set.args) want += " " + a;
    std::string answer;
    for (const std::string& l : got) answer += " " + l;
    return "answers" + answer + " after the set of line " + std::to_string(set.lineNumber) + " to" + want;
}

// A request of one line as Hamlib's client sends it in the VFO form, which "\chk_vfo" asks for
// once the connection has the VFO form: the VFO named before the arguments of every request
// that takes one.
std::string inVfoForm(const std::string& request) {
    static const std::set<std::string> kTakeVfo = {
        "f", "F", "m", "M", "t", "T", "s", "S", "i", "I", "x", "X", "k", "K", "e", "E", "j", "J",
        "l", "L", "u", "U", "c", "C", "r", "R", "G", "\\get_dcd", "\\get_freq", "\\set_freq"};
    const std::vector<std::string> w = words(request);
    if (w.empty() || !kTakeVfo.count(w[0]) || (w.size() > 1 && isVfoName(w[1]))) return request;
    std::string out = w[0] + " currVFO";
    for (size_t i = 1; i < w.size(); ++i) out += " " + w[i];
    return out;
}

class Replay : public SharedRadio, public ::testing::WithParamInterface<const char*> {
protected:
    void replay(bool vfoForm);
};

TEST_P(Replay, EveryRequestIsAnsweredInTheReferencesForm) { replay(false); }

// The plain-form sessions as their programs send them to a server in the VFO form (after
// "\set_vfo_opt 1", or with --rigctld-vfo-mode): the VFO named in every request, the same answers.
class ReplayInVfoForm : public Replay {};
TEST_P(ReplayInVfoForm, AsTheirClientsSendItToRigpilot) { replay(true); }

void Replay::replay(bool vfoForm) {
    const std::string path = transcriptPath(GetParam());
    ASSERT_EQ(access(path.c_str(), R_OK), 0)
        << path << " is missing: the client transcripts come from shared/clients beside the repository";
    std::vector<Exchange> session = readTranscript(path);
    ASSERT_FALSE(session.empty()) << path;
    if (vfoForm) {
        for (Exchange& e : session) e.request = inVfoForm(e.request);
    }
    startShared();

    Client c(port);
    // The session recorded with the daemon in VFO mode (rigctld -o) and the plain ones turned
    // into that form: the connection asks for it first, as a client of such a server would.
    const bool vfoModeFile = std::string(GetParam()).find("vfo-mode") != std::string::npos;
    if (vfoForm || vfoModeFile) {
        EXPECT_EQ(c.ask("\\set_vfo_opt 1\n"), "RPRT 0\n");
    }
    std::vector<std::string> problems;
    auto problem = [&](const Exchange& e, const std::string& what) {
        problems.push_back(std::string(GetParam()) + ":" + std::to_string(e.lineNumber) + ": \"" + e.request + "\" " +
                           what);
    };
    std::map<char, ValueSet> waiting;  // by the read that must answer the set
    const auto begin = Clock::now();
    double at = 0, previous = 0;
    int gaps = 0;
    bool closed = false;
    for (const Exchange& e : session) {
        at += std::min(e.seconds - previous, kLongestGapSeconds);
        previous = e.seconds;
        std::this_thread::sleep_until(begin + std::chrono::microseconds(static_cast<long long>(at * 1e6)));
        if (closed) {
            problem(e, "comes after the server closed the connection");
            break;
        }
        // What came since the last answer belongs to none.
        c.receive(0);
        if (!c.pending.empty()) {
            problems.push_back(std::string(GetParam()) + ": lines beyond the last answer: " + c.pending);
            c.pending.clear();
        }
        c.send(e.request + "\n");

        const std::vector<std::string> req = words(e.request);
        const std::string name = req.empty() ? "" : req[0];
        std::vector<std::string> ref = e.answer;
        // Hamlib's daemon, in the VFO form, takes no VFO for v and reads the "currVFO" behind
        // it as the request c with the VFO "urrVFO": its last "RPRT -1" answers nothing sent.
        if (e.request.size() >= 9 && e.request.compare(e.request.size() - 9, 9, "v currVFO") == 0 && !ref.empty() &&
            ref.back() == "RPRT -1") {
            ref.pop_back();
        }

        std::vector<std::string> got;
        if (name == "\\dump_caps" || name == "+\\dump_caps" || name == "\\get_modes") {
            // Each server describes its own radio (rigpilot's has the 23 cm band and no CW-R):
            // the frame is what clients read. The answer is all that comes.
            for (std::string l = c.line(); l != "<none>" && l != "<closed>"; l = c.line(300)) got.push_back(l);
            const auto has = [&](const std::vector<std::string>& lines, size_t i) { return lines.size() > i; };
            bool same = has(got, 1) && has(ref, 1) && got[0].empty() == ref[0].empty() && got[1] == ref[1];
            if (name != "\\get_modes") {
                same = same && got.back() == ref.back() &&
                       got[got.size() - 2].rfind("Overall backend warnings:", 0) == 0 &&
                       std::count_if(got.begin(), got.end(), [](const std::string& l) {
                           return l.rfind("Can get VFO:", 0) == 0;
                       }) == 1;
            }
            if (!same) problem(e, "answers without the reference's frame (" + std::to_string(got.size()) + " lines)");
            continue;
        }
        if (name == "\\dump_state") {
            // Its contents describe each server's own radio; its frame is what clients read.
            for (std::string l = c.line(); ; l = c.line()) {
                got.push_back(l);
                if (l == "done" || l == "<none>" || l == "<closed>" || isReport(l)) break;
            }
            if (got.size() < 3 || got.back() != "done" || got[0] != ref.at(0) || !isNumber(got[1])) {
                problem(e, "answers a state dump without its frame (version, model, ..., \"done\"): " + got.back());
            }
            continue;
        }
        if (ref.empty()) {
            // The reference holds no answer: any well-formed one line will do.
            const std::string l = c.line(300);
            if (l != "<none>" && l != "RPRT 0" && !isNumber(l)) problem(e, "answers \"" + l + "\"");
            continue;
        }
        // A line of several requests has an answer of several reports: read until as many
        // have come as the reference has (a report ends a plain answer), or its lines.
        const auto reports = [](const std::vector<std::string>& lines) {
            return std::count_if(lines.begin(), lines.end(), isReport);
        };
        const long wantReports = std::max<long>(1, reports(ref));
        while (got.size() < ref.size()) {
            const std::string l = c.line(2500);
            if (l == "<none>" || l == "<closed>") {
                problem(e, "gets " + l + " after " + std::to_string(got.size()) + " of " +
                               std::to_string(ref.size()) + " lines");
                closed = l == "<closed>";
                break;
            }
            got.push_back(l);
            if (isReport(l) && reports(got) >= wantReports) break;
        }
        if (got.empty()) continue;
        // The form is what the client reads everything else by: it is the one recorded.
        if (name == "\\chk_vfo" && got[0] != (vfoForm ? "1" : ref[0])) problem(e, "answers \"" + got[0] + "\"");

        const KnownGap* gap = knownGap(e.request);
        const bool refused = std::any_of(ref.begin(), ref.end(), [](const std::string& l) { return isReport(l) && l != "RPRT 0"; });
        if (gap && got.size() == 1 && got[0] == "RPRT -11" && !refused) {
            std::printf("known gap: %s:%d: \"%s\" answers RPRT -11 (%s)\n", GetParam(), e.lineNumber,
                        e.request.c_str(), gap->what);
            ++gaps;
            continue;
        }
        if (gap) problem(e, std::string("is answered now: take \"") + gap->request + "\" off kKnownGaps");
        std::string mismatch = got.size() != ref.size() ? "answers " + std::to_string(got.size()) + " lines, the reference " +
                                                               std::to_string(ref.size())
                                                         : "";
        for (size_t i = 0; i < got.size() && i < ref.size() && mismatch.empty(); ++i) {
            const std::string m = compareLine(ref[i], got[i]);
            if (!m.empty()) mismatch = "line " + std::to_string(i + 1) + " \"" + got[i] + "\": " + m;
        }
        if (!mismatch.empty()) problem(e, mismatch + " (reference: \"" + ref[0] + "\"" + (ref.size() > 1 ? " ..." : "") + ")");

        // Sets taken and the reads that follow them.
        if (name.size() == 1 && std::string("FMVTSIE").find(name[0]) != std::string::npos && got[0] == "RPRT 0") {
            const char read = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
            if (name == "V" || name == "E") waiting.clear();  // another VFO or channel: other values
            // In the VFO form the VFO comes first ("S VFOA 1 VFOB"): the values follow it.
            const size_t first = name != "V" && req.size() > 2 && isVfoName(req[1]) ? 2 : 1;
            waiting[read] = {std::vector<std::string>(req.begin() + static_cast<std::ptrdiff_t>(first), req.end()),
                             e.lineNumber};
        } else if (name.size() == 1 && waiting.count(name[0])) {
            const std::string m = readBack(name[0], waiting.at(name[0]), got);
            if (!m.empty()) problem(e, m);
            waiting.erase(name[0]);
        }
        if (name == "q" || name == "Q") {
            if (c.line(1000) != "<closed>") problem(e, "leaves the connection open");
            closed = true;
        }
    }
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " answers differ from the reference:\n" << all;
    std::printf("%s: %zu requests, %d known gaps\n", GetParam(), session.size(), gaps);
}

std::string testName(const ::testing::TestParamInfo<const char*>& info) {
    std::string n = info.param;
    n = n.substr(0, n.rfind(".txt"));
    for (char& ch : n) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return n;
}

INSTANTIATE_TEST_SUITE_P(Transcripts, Replay, ::testing::ValuesIn(kTranscripts), testName);

// The sessions recorded in the plain form (the loggers' hold both forms already).
std::vector<const char*> plainFormTranscripts() {
    std::vector<const char*> plain;
    for (const char* t : kTranscripts) {
        if (std::string(t).rfind("loggers", 0) != 0) plain.push_back(t);
    }
    return plain;
}
INSTANTIATE_TEST_SUITE_P(Transcripts, ReplayInVfoForm, ::testing::ValuesIn(plainFormTranscripts()), testName);

TEST(ReplayTranscripts, EveryTranscriptOfTheDirectoryIsReplayed) {
    DIR* d = ::opendir(CLIENT_TRANSCRIPTS);
    ASSERT_NE(d, nullptr) << CLIENT_TRANSCRIPTS
                          << " is missing: the client transcripts come from shared/clients beside the repository";
    std::set<std::string> named(std::begin(kTranscripts), std::end(kTranscripts));
    for (dirent* f = ::readdir(d); f; f = ::readdir(d)) {
        const std::string n = f->d_name;
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".txt") == 0) {
            EXPECT_TRUE(named.count(n)) << n << " is not replayed: add it to kTranscripts";
        }
    }
    ::closedir(d);
}

}  // namespace
}  // namespace e2e
