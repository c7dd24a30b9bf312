// The one connection to the radio.
#pragma once

#include <string>

namespace rp {

class SerialLink {
public:
    virtual ~SerialLink() = default;

    // Opens `device` with an option text such as "com1:4800,n,8,2,ds,cs,pe". Never waits;
    // throws PortFailure when the port cannot be opened or set up.
    virtual void open(const std::string& device, const std::string& options) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Sends the text exactly as it is; an empty text sends nothing.
    virtual void write(const std::string& text) = 0;
    // Characters waiting in the receive buffer. Throws PortFailure when the line is gone.
    virtual int waiting() = 0;
    // Exactly `count` waiting characters. Throws PortFailure on a read error or when the port
    // is not open (also for a count of zero).
    virtual std::string read(int count) = 0;
    // A descriptor that becomes readable when characters arrive (-1 where there is none).
    virtual int pollFd() const = 0;
};

}  // namespace rp
