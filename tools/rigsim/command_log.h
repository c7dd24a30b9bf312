// The log of what the computer sent: one command a line, cut where the radio cuts the
// stream (at ";", with the line ends that follow it), and every byte that is not printable
// written as an escape, so that a test can compare a line with the exact text it expects.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rigsim {

// Printable ASCII as it is; backslash as "\\"; CR, LF and TAB as "\r", "\n", "\t"; any other
// byte as "\x" and two lower-case hex digits ("\x00", "\xff").
std::string Escape(std::string_view bytes);

class CommandCutter {
public:
    // Returns the commands that these bytes completed. A command stays open after its ";"
    // until the next byte that is not a line end, so that "CN08;\r" comes out as one line.
    std::vector<std::string> feed(std::string_view bytes);
    // Closes the command that is still open (call when the line has gone quiet, or at exit).
    // With `partial`, also gives bytes that no ";" has ended yet.
    std::vector<std::string> flush(bool partial = false);
    // True when there is something that flush() would give without `partial`.
    bool open() const { return ended_; }

private:
    std::string current_;
    bool ended_ = false;  // current_ holds a whole command, and perhaps its line ends
};

}  // namespace rigsim
