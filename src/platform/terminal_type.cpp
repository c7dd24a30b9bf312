// Whether the terminal named by TERM can show the screen.
#include <cstdlib>
#include <string>

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include "platform/curses_console.h"

namespace rp {

namespace {

const char* const kTerminalsThatWork =
    "rigpilot needs one that can: xterm and its kin, the Linux console, tmux or screen";

}  // namespace

// Refuses, before anything is drawn, a terminal whose description cannot address the cursor:
// ncurses would otherwise print the screen as a stream of lines.
void checkTerminalType() {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
        throw ConsoleUnavailable{std::string("TERM is not set, so the terminal cannot be used; ") + kTerminalsThatWork + "."};
    }
    int err = 0;
    if (setupterm(term, STDOUT_FILENO, &err) != OK) {
        throw ConsoleUnavailable{std::string("TERM=") + term + " names no terminal described on this system; " +
                                 kTerminalsThatWork + "."};
    }
    const char* cup = tigetstr(const_cast<char*>("cup"));
    const bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1) &&
                             tigetflag(const_cast<char*>("gn")) != 1 && tigetflag(const_cast<char*>("hc")) != 1;
    del_curterm(cur_term);
    cur_term = nullptr;
    if (!addressable) {
        throw ConsoleUnavailable{std::string("TERM=") + term + " cannot move the cursor; " +
                                 kTerminalsThatWork + "."};
    }
}

}  // namespace rp
