// A pseudo-terminal that another program opens as if it were a radio's serial port: the
// master side is ours, a symbolic link names the slave side for the other program.
#pragma once

#include <string>
#include <string_view>

namespace rp {

// The terminal could not be made or its link could not be placed; `message` says why.
struct PseudoTerminalFailure {
    std::string message;
};

class PseudoTerminal {
public:
    // Opens a master (non-blocking, raw) and links `linkPath` to its slave. A path that exists
    // and is not a link left dangling by an earlier run (a link into /dev/pts whose terminal is
    // gone) is refused: throws PseudoTerminalFailure.
    explicit PseudoTerminal(const std::string& linkPath);
    ~PseudoTerminal();  // removes the link (when it still names our slave) and closes
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int fd() const { return master_; }
    const std::string& slavePath() const { return slave_; }
    const std::string& linkPath() const { return link_; }

    // Whether a program holds the slave open now (no hang-up on the master).
    bool held() const;
    // Bytes the program wrote: the count, 0 when none wait or nobody holds the slave.
    long readSome(char* buf, size_t size);
    // Writes what the master takes now; the count written (0 when nobody holds the slave).
    size_t writeSome(std::string_view text);
    // Throws away what the program has not read yet (it went away).
    void discardOutput();

private:
    int master_ = -1;
    std::string slave_, link_;
};

}  // namespace rp
