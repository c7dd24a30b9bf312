// The keyboard of the real terminal console: byte sequences as xterm, tmux and the Linux
// console send them, written to a pseudo-terminal on which a CursesConsole runs in a child
// process, and the key texts that console gives the program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/curses_console.h"
#include "platform/key_codes.h"

namespace rp::test {
namespace {

using keys::ext;

// The bytes written after each case, once the console has had time to read the case alone.
constexpr char kCaseEnd = '#';

// A CursesConsole on a pseudo-terminal of 80x25 with TERM and the locale given; the child
// sends back, for each case, the key texts it read (a length byte and the text each, a zero
// length at the end of the case).
class TerminalKeyboard {
public:
    TerminalKeyboard(const std::string& term, const std::string& locale) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        const std::string slave = ptsname(master_);
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        ioctl(master_, TIOCSWINSZ, &ws);
        int results[2];
        if (pipe(results) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            ::close(results[0]);
            setsid();
            const int s = ::open(slave.c_str(), O_RDWR);
            if (s < 0) _exit(2);
            ioctl(s, TIOCSCTTY, 0);
            dup2(s, 0);
            dup2(s, 1);
            ::close(s);
            setenv("TERM", term.c_str(), 1);
            setenv("LC_ALL", locale.c_str(), 1);
            setenv("ESCDELAY", "25", 1);
            runChild(results[1]);
        }
        ::close(results[1]);
        results_ = results[0];
    }

    ~TerminalKeyboard() {
        if (child_ > 0) {
            ::kill(child_, SIGTERM);
            int status = 0;
            waitpid(child_, &status, 0);
        }
        if (results_ >= 0) ::close(results_);
        if (master_ >= 0) ::close(master_);
    }

    bool ok() const { return child_ > 0 && results_ >= 0; }

    // Writes `bytes` as the terminal would send them (`pieces` apart by `gapMs`), then the
    // end mark after a moment, and returns the key texts the console gave in between.
    std::vector<std::string> keysFor(const std::vector<std::string>& pieces, int gapMs = 0) {
        for (const std::string& piece : pieces) {
            writeAll(piece);
            drainFor(gapMs);
        }
        drainFor(80);  // longer than the escape delay: the case stands alone
        writeAll(std::string(1, kCaseEnd));
        std::vector<std::string> out;
        for (;;) {
            const int len = readByte();
            if (len <= 0) return out;
            std::string key;
            for (int i = 0; i < len; ++i) key += static_cast<char>(readByte());
            out.push_back(key);
        }
    }

private:
    [[noreturn]] static void runChild(int resultFd) {
        try {
            CursesConsole con;
            con.flush();
            std::string reply;
            for (;;) {
                con.waitForInput({}, kNoTimeLimit, true);
                for (std::string k = con.inkey(); !k.empty(); k = con.inkey()) {
                    if (k == std::string(1, kCaseEnd)) {
                        reply += '\0';
                        if (::write(resultFd, reply.data(), reply.size()) < 0) _exit(3);
                        reply.clear();
                    } else {
                        reply += static_cast<char>(k.size());
                        reply += k;
                    }
                }
                con.flush();
            }
        } catch (...) {
            _exit(4);
        }
    }

    void writeAll(const std::string& s) {
        if (!s.empty() && ::write(master_, s.data(), s.size()) != static_cast<ssize_t>(s.size())) {
            ADD_FAILURE() << "cannot write to the terminal";
        }
    }

    // Reads (and forgets) what the console draws, for `ms`, so that its writes never block.
    void drainFor(int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return;
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) > 0) {
                char buf[4096];
                if (::read(master_, buf, sizeof buf) <= 0) return;
            }
        }
    }

    // One byte of the results, draining the terminal meanwhile; -1 after 3 s without one.
    int readByte() {
        for (int waited = 0; waited < 3000; waited += 10) {
            pollfd p[2] = {{results_, POLLIN, 0}, {master_, POLLIN, 0}};
            if (poll(p, 2, 10) <= 0) continue;
            if (p[1].revents & POLLIN) {
                char buf[4096];
                (void)::read(master_, buf, sizeof buf);
            }
            if (p[0].revents & (POLLIN | POLLHUP)) {
                unsigned char b = 0;
                return ::read(results_, &b, 1) == 1 ? b : -1;
            }
        }
        return -1;
    }

    int master_ = -1;
    int results_ = -1;
    pid_t child_ = -1;
};

struct KeyCase {
    std::string name;
    std::vector<std::string> bytes;  // as the terminal sends them, in pieces
    std::vector<std::string> keys;   // what the program gets
};

std::string utf8(const char* s) { return s; }

void runCases(const std::string& term, const std::string& locale, const std::vector<KeyCase>& cases) {
    TerminalKeyboard kb(term, locale);
    ASSERT_TRUE(kb.ok());
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(term + " " + locale + ": " + c.name);
        EXPECT_EQ(kb.keysFor(c.bytes), c.keys);
    }
}

const std::string E = "\x1b";

// Accented letters in a UTF-8 locale are letters of the PC's code page, never Alt chords.
const std::vector<KeyCase> kUtf8Letters = {
    {"a umlaut", {utf8("\u00e4")}, {"\x84"}},
    {"e acute", {utf8("\u00e9")}, {"\x82"}},
    {"a ring", {utf8("\u00e5")}, {"\x86"}},
    {"a acute", {utf8("\u00e1")}, {"\xa0"}},
    {"o acute", {utf8("\u00f3")}, {"\xa2"}},
    {"o circumflex", {utf8("\u00f4")}, {"\x93"}},
    {"o umlaut", {utf8("\u00f6")}, {"\x94"}},
    {"pound", {utf8("\u00a3")}, {"\x9c"}},
    {"euro, which the PC has not", {utf8("\u20ac")}, {}},
    {"a word", {utf8("Z\u00fcrich")}, {"Z", "\x81", "r", "i", "c", "h"}},
};

TEST(TerminalKeys, XtermInAUtf8Locale) {
    std::vector<KeyCase> cases = kUtf8Letters;
    const std::vector<KeyCase> more = {
        {"Escape alone", {E}, {keys::kEscape}},
        {"Alt-a", {E + "a"}, {ext(30)}},
        {"Alt-Shift-D", {E + "D"}, {ext(32)}},
        {"Alt-1", {E + "1"}, {ext(120)}},
        {"Alt-0", {E + "0"}, {ext(129)}},
        {"Alt--", {E + "-"}, {ext(130)}},
        {"Alt-=", {E + "="}, {ext(131)}},
        {"Alt-[ alone", {E + "["}, {ext(26)}},
        {"Alt-O alone", {E + "O"}, {ext(24)}},
        {"Alt-Enter", {E + "\r"}, {ext(28)}},
        {"Up", {E + "OA"}, {ext(keys::kUp)}},
        {"Home", {E + "OH"}, {ext(keys::kHome)}},
        {"End", {E + "OF"}, {ext(keys::kEnd)}},
        {"PgDn", {E + "[6~"}, {ext(keys::kPgDn)}},
        {"Delete", {E + "[3~"}, {ext(keys::kDelete)}},
        {"F1", {E + "OP"}, {keys::F(1)}},
        {"F5", {E + "[15~"}, {keys::F(5)}},
        {"F10", {E + "[21~"}, {keys::F(10)}},
        {"F11", {E + "[23~"}, {ext(133)}},
        {"F12", {E + "[24~"}, {ext(134)}},
        {"Shift-Tab", {E + "[Z"}, {ext(15)}},
        {"Shift-F1", {E + "[1;2P"}, {ext(84)}},
        {"Shift-F10", {E + "[21;2~"}, {ext(93)}},
        {"Ctrl-F1", {E + "[1;5P"}, {ext(94)}},
        {"Alt-F1", {E + "[1;3P"}, {ext(104)}},
        {"Ctrl-Left", {E + "[1;5D"}, {ext(115)}},
        {"Ctrl-Right", {E + "[1;5C"}, {ext(116)}},
        {"Ctrl-End", {E + "[1;5F"}, {ext(117)}},
        {"Ctrl-PgDn", {E + "[6;5~"}, {ext(118)}},
        {"Ctrl-Home", {E + "[1;5H"}, {ext(119)}},
        {"Ctrl-PgUp", {E + "[5;5~"}, {ext(132)}},
        {"Shift-Up", {E + "[1;2A"}, {ext(keys::kUp)}},
        {"Alt-Up", {E + "[1;3A"}, {ext(152)}},
        {"Backspace", {"\x7f"}, {"\b"}},
        {"Enter", {"\r"}, {"\r"}},
        // Sequences of another terminal: read whole and dropped, the key after them kept.
        {"Home of tmux", {E + "[1~"}, {}},
        {"End of tmux, then x", {E + "[4~x"}, {"x"}},
        {"F1 of the Linux console", {E + "[[A"}, {}},
        {"Up in cursor mode", {E + "[A"}, {}},
        {"an unknown sequence with an accent after it", {E + "[99;9z" + utf8("\u00e9")}, {"\x82"}},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    runCases("xterm", "C.UTF-8", cases);
}

TEST(TerminalKeys, TmuxInAUtf8Locale) {
    std::vector<KeyCase> cases = kUtf8Letters;
    const std::vector<KeyCase> more = {
        {"Escape alone", {E}, {keys::kEscape}},
        {"Alt-e", {E + "e"}, {ext(18)}},
        {"Alt-1", {E + "1"}, {ext(120)}},
        {"Home", {E + "[1~"}, {ext(keys::kHome)}},
        {"End", {E + "[4~"}, {ext(keys::kEnd)}},
        {"Up", {E + "OA"}, {ext(keys::kUp)}},
        {"PgUp", {E + "[5~"}, {ext(keys::kPgUp)}},
        {"F1", {E + "OP"}, {keys::F(1)}},
        {"F10", {E + "[21~"}, {keys::F(10)}},
        {"Shift-Tab", {E + "[Z"}, {ext(15)}},
        {"Shift-F1", {E + "[1;2P"}, {ext(84)}},
        {"Ctrl-Left", {E + "[1;5D"}, {ext(115)}},
        {"Shift-Up", {E + "[1;2A"}, {ext(keys::kUp)}},
        {"Home of xterm", {E + "OH"}, {}},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    runCases("tmux-256color", "C.UTF-8", cases);
}

TEST(TerminalKeys, LinuxConsoleInAUtf8Locale) {
    runCases("linux", "C.UTF-8",
             {
                 {"e acute", {utf8("\u00e9")}, {"\x82"}},
                 {"Escape alone", {E}, {keys::kEscape}},
                 {"Alt-d", {E + "d"}, {ext(32)}},
                 {"Alt-=", {E + "="}, {ext(131)}},
                 {"F1", {E + "[[A"}, {keys::F(1)}},
                 {"F5", {E + "[[E"}, {keys::F(5)}},
                 {"Home", {E + "[1~"}, {ext(keys::kHome)}},
                 {"End", {E + "[4~"}, {ext(keys::kEnd)}},
                 {"Up", {E + "[A"}, {ext(keys::kUp)}},
                 {"Shift-Tab", {E + "\t"}, {ext(15)}},
                 {"Ctrl-Left of xterm", {E + "[1;5D"}, {}},
             });
}

TEST(TerminalKeys, AnEighthBitIsAltOnlyOutsideUtf8) {
    // xterm says it has a meta key that sets the eighth bit; in the C locale that bit is Alt.
    runCases("xterm", "C",
             {
                 {"Alt-a", {"\xe1"}, {ext(30)}},
                 {"Alt-D", {"\xc4"}, {ext(32)}},
                 {"Alt-1", {"\xb1"}, {ext(120)}},
                 {"a", {"a"}, {"a"}},
                 {"Escape alone", {E}, {keys::kEscape}},
             });
}

TEST(TerminalKeys, EscapeAloneAndEscapeBeforeAKeyTypedLater) {
    TerminalKeyboard kb("tmux-256color", "C.UTF-8");
    ASSERT_TRUE(kb.ok());
    // Escape, then a digit after the escape delay: two keys, not Alt-1.
    EXPECT_EQ(kb.keysFor({E, "1"}, 80), (std::vector<std::string>{keys::kEscape, "1"}));
}

}  // namespace
}  // namespace rp::test
