// The text screen and keyboard. Colours are the PC's text colours by number: foreground 0-15
// (16 added = blinking), background 0-7. Characters beyond ASCII are code page 437 bytes
// (16 right triangle, 24/25 up/down arrows, 196 horizontal line, 249 centred dot).
//
// Keys come as the PC's key texts: one character for an ordinary key, or a zero character
// followed by the character whose code is the key's scan code (F1 = 59 ... F10 = 68, Up 72,
// Down 80, Left 75, Right 77, PgUp 73, PgDn 81, Home 71, End 79, Alt-letters 16-50).
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/screen_model.h"

namespace rp {

// Thrown by a console whose keyboard has nothing more to give (the virtual console of tests,
// when its script has run out).
struct ScriptEnded {};

// A wait for input without a time limit.
inline constexpr std::chrono::microseconds kNoTimeLimit{-1};

class Console {
public:
    virtual ~Console() = default;

    // Screen: every write goes through the model, then reaches the device on flush().
    void clear() { model_.clear(); }
    void locate(int row, int col) { model_.locate(row, col); }
    void color(int fg, int bg) { model_.color(fg, bg); }
    void print(const std::string& text) { model_.print(text); }
    void printLine(const std::string& text) {
        model_.print(text);
        model_.lineEnd();
    }
    int row() const { return model_.row(); }
    int col() const { return model_.col(); }
    int fg() const { return model_.fgCode(); }
    int bg() const { return model_.bg(); }
    const ScreenModel& screen() const { return model_; }

    virtual void beep() = 0;
    // Brings the device up to date with the model (called before every wait).
    virtual void flush() = 0;
    // One key without waiting; empty when none is there.
    virtual std::string inkey() = 0;
    // Blocks until one of `otherFds` is readable, or `timeout` has passed (kNoTimeLimit: none),
    // or, with `watchKeys`, a key may be there (at once when one is already buffered). Waits
    // shorter than a millisecond keep their length. A signal that asks the program to end is
    // raised from here as Terminated.
    virtual void waitForInput(const std::vector<int>& otherFds, std::chrono::microseconds timeout,
                              bool watchKeys) = 0;

    // Hands the terminal to another program and takes it back (the command shell).
    virtual void suspend() {}
    virtual void resume() {}

    // The terminal's cursor is shown only while a prompt waits for typed text that it echoes,
    // where the next character will go. While the receive handler repaints the panel the
    // cursor is held where it stood when the handler began: the drawing moves the screen's
    // cursor about (the busy mark, the pauses of the pass flush), the one shown stays put.
    void showCursor(bool on) { cursorOn_ = on; }
    bool cursorShown() const { return cursorOn_; }
    void holdCursor(bool held) {
        if (held && !held_) {
            heldRow_ = model_.row();
            heldCol_ = model_.col();
        }
        held_ = held;
    }
    // What the device shows at a flush.
    struct ShownCursor {
        bool visible;
        int row, col;
        bool operator==(const ShownCursor& o) const {
            return visible == o.visible && row == o.row && col == o.col;
        }
    };
    ShownCursor shownCursor() const {
        return {cursorOn_, held_ ? heldRow_ : model_.row(), held_ ? heldCol_ : model_.col()};
    }

protected:
    ScreenModel model_;

private:
    bool cursorOn_ = false;
    bool held_ = false;
    int heldRow_ = 1;
    int heldCol_ = 1;
};

// Shows the cursor for as long as it lives: a prompt waiting for typed text that it echoes.
// An abandoned prompt (a restart, a broken reply) hides it again on the way out.
class TypingCursor {
public:
    explicit TypingCursor(Console& con) : con_(con), before_(con.cursorShown()) { con_.showCursor(true); }
    ~TypingCursor() { con_.showCursor(before_); }
    TypingCursor(const TypingCursor&) = delete;
    TypingCursor& operator=(const TypingCursor&) = delete;

private:
    Console& con_;
    bool before_;
};

// A signal from outside (SIGTERM, SIGHUP, SIGINT) asked the program to end.
struct Terminated {
    int signal;
};

}  // namespace rp
