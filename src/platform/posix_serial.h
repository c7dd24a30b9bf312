// The radio's serial port on a POSIX system (termios). Also works on a pseudo-terminal.
#pragma once

#include <string>

#include "platform/serial_link.h"

namespace rp {

// The line settings named by an option text such as "com1:4800,n,8,2,ds,cs,pe".
struct LineOptions {
    int baud = 4800;
    char parity = 'n';
    int dataBits = 8;
    int stopBits = 2;
    bool parityCheck = false;  // "pe"
    bool waitForCts = true;    // without "cs" a write may wait for Clear To Send
};
// Throws PortFailure for a text it cannot honour.
LineOptions parseLineOptions(const std::string& options);

class PosixSerialPort : public SerialLink {
public:
    ~PosixSerialPort() override { close(); }
    void open(const std::string& device, const std::string& options) override;
    void close() override;
    bool isOpen() const override { return fd_ >= 0; }
    void write(const std::string& text) override;
    int waiting() override;
    std::string read(int count) override;
    int pollFd() const override { return fd_; }

private:
    [[noreturn]] void fail(const std::string& what, int err);
    int fd_ = -1;
    std::string device_;
    LineOptions options_;
};

}  // namespace rp
