#include "platform/virtual_console.h"

namespace rp {

std::string VirtualConsole::inkey() {
    while (!script_.empty()) {
        Entry e = std::move(script_.front());
        script_.pop_front();
        switch (e.kind) {
            case Entry::Key:
                return e.key;
            case Entry::Gap:
                return "";
            case Entry::Action:
                e.action();
                return "";
        }
    }
    return "";
}

void VirtualConsole::waitForInput(const std::vector<int>&, std::chrono::microseconds timeout, bool watchKeys) {
    // A wait with a time limit is a pause: it ends by itself. A wait for a key with nothing
    // left in the script would never end.
    if (watchKeys && timeout < std::chrono::microseconds::zero() && script_.empty()) throw ScriptEnded{};
}

void VirtualConsole::type(const std::string& key) {
    gap();
    typeAhead(key);
}

void VirtualConsole::typeText(const std::string& text) {
    for (char c : text) type(std::string(1, c));
}

void VirtualConsole::typeAhead(const std::string& key) { script_.push_back({Entry::Key, key, {}}); }

void VirtualConsole::gap() { script_.push_back({Entry::Gap, "", {}}); }

void VirtualConsole::then(std::function<void()> action) {
    script_.push_back({Entry::Action, "", std::move(action)});
}

}  // namespace rp
