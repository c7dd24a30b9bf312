// The console on a real terminal, through ncursesw.
#pragma once

#include <poll.h>

#include <cwchar>
#include <map>
#include <string>

#include "platform/console.h"

namespace rp {

// The terminal could not be taken over (standard input is not a terminal, say).
struct ConsoleUnavailable {
    std::string what;
};

// Throws ConsoleUnavailable, naming TERM and the terminals that work, when the terminal's
// description is missing or cannot address the cursor.
void checkTerminalType();

class CursesConsole : public Console {
public:
    CursesConsole();
    ~CursesConsole() override;
    CursesConsole(const CursesConsole&) = delete;
    CursesConsole& operator=(const CursesConsole&) = delete;

    void beep() override;
    void flush() override;
    std::string inkey() override;
    void waitForInput(const std::vector<int>& otherFds, std::chrono::microseconds timeout, bool watchKeys) override;
    void suspend() override;
    void resume() override;

private:
    std::string translateKey(bool& gotInput);
    // ncurses key codes to the PC's scan codes, from the terminal description.
    void mapKeys();
    // The key text of an ncurses key code (with Alt: Escape came before it); empty for none.
    std::string namedKey(wint_t code, bool withAlt);
    // What follows Escape; empty when it was a sequence that is dropped.
    std::string afterEscape();
    // One key as get_wch() gives it (OK with a character, KEY_CODE_YES with a key code, ERR),
    // in any locale; and the same given back to be read again.
    int readKey(wint_t* wc);
    void unreadKey(int how, wint_t c);
    // Reads the rest of an escape sequence after ESC and `introducer` ("[" or "O").
    void dropSequence(wint_t introducer);
    void checkSize();
    void render(bool all);
    void checkSignals();
    void applyCursor(bool visible);

    bool utf8_ = false;
    bool colors16_ = false;
    bool colorOk_ = false;
    bool tooSmall_ = false;
    bool suspended_ = false;
    bool wideInput_ = true;  // the locale has characters of several bytes (UTF-8)
    bool metaBit_ = false;   // Alt comes as a set eighth bit
    std::map<int, int> keyMap_;
    int cursorApplied_ = -1;  // the terminal's cursor as last set: 0 hidden, 1 shown, -1 not known
    std::vector<pollfd> pollFds_;  // the descriptors of a wait, kept to spare the allocation
};

}  // namespace rp
