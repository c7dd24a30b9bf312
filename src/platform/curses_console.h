// The console on a real terminal, through ncursesw.
#pragma once

#include <deque>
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
    void waitForInput(int otherFd, int timeoutMs, bool watchKeys) override;
    void suspend() override;
    void resume() override;

private:
    std::string translateKey(bool& gotInput);
    void checkSize();
    void render(bool all);
    void checkSignals();

    bool utf8_ = false;
    bool colors16_ = false;
    bool colorOk_ = false;
    bool tooSmall_ = false;
    bool suspended_ = false;
    std::deque<std::string> queued_;
};

}  // namespace rp
