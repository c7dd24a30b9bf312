// A console for tests: the 80x25 model with no device behind it, and a scripted keyboard.
//
// The script is a queue of entries: keys, "gaps" (a read that finds no key), and actions (run
// when the keyboard reaches them, e.g. to let text arrive from the radio). `type()` queues a
// gap before the key, as for a key pressed after the program has started waiting; `typeAhead()`
// queues the key alone, as for a key pressed while the program was busy. When the script has
// run out, waiting for a key throws ScriptEnded.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"

namespace rp {

class VirtualConsole : public Console {
public:
    void beep() override { ++beeps; }
    void flush() override {
        ++flushes;
        flushedCursor = shownCursor();
    }
    std::string inkey() override;
    void waitForInput(const std::vector<int>& otherFds, std::chrono::microseconds timeout, bool watchKeys) override;

    void type(const std::string& key);               // a gap, then the key
    void type(std::initializer_list<std::string> ks) {
        for (const auto& k : ks) type(k);
    }
    void typeText(const std::string& text);          // each character as a typed key
    void typeAhead(const std::string& key);           // the key with no gap before it
    void gap();
    void then(std::function<void()> action);          // runs when the keyboard reaches it
    bool scriptDone() const { return script_.empty(); }

    // Screen reading helpers.
    std::string text(int row, int col = 1, int len = kCols) const { return model_.text(row, col, len); }
    const Cell& at(int row, int col) const { return model_.cell(row, col); }

    int beeps = 0;
    int flushes = 0;
    // The cursor as the last flush left it on the "device": what the operator sees.
    ShownCursor flushedCursor{false, 1, 1};

private:
    struct Entry {
        enum Kind { Key, Gap, Action } kind;
        std::string key;
        std::function<void()> action;
    };
    std::deque<Entry> script_;
};

}  // namespace rp
