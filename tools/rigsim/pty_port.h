// The pseudo-terminal that stands in for the radio's serial port.
#pragma once

#include <string>

namespace rigsim {

class PtyPort {
public:
    PtyPort() = default;
    PtyPort(const PtyPort&) = delete;
    PtyPort& operator=(const PtyPort&) = delete;
    ~PtyPort() { close(); }

    // Opens a master (non-blocking, raw, 4800 baud 8N2 as far as a pty keeps settings) and
    // unlocks its slave. False with `error` set when the system refuses.
    bool open(std::string& error);
    void close();
    int master() const { return master_; }
    const std::string& slavePath() const { return slave_; }

private:
    int master_ = -1;
    std::string slave_;
};

// Makes `link` a symbolic link to `target`, replacing an older link in one step.
bool MakeLink(const std::string& target, const std::string& link, std::string& error);
// Writes `text` to `path` whole (through a temporary file), so a reader never sees half.
bool WriteWhole(const std::string& path, const std::string& text, std::string& error);

}  // namespace rigsim
