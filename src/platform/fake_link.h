// A serial link for tests: records every write as a separate item and lets a test queue the
// text that "arrives" from the radio.
#pragma once

#include <string>
#include <vector>

#include "platform/serial_link.h"

namespace rp {

class FakeLink : public SerialLink {
public:
    void open(const std::string& device, const std::string& options) override;
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void write(const std::string& text) override;
    int waiting() override;
    std::string read(int count) override;
    int pollFd() const override { return -1; }

    // Test side.
    void arrive(const std::string& text) { incoming_ += text; }
    std::vector<std::string> writes;      // every write, one item each (also the empty ones not)
    std::vector<std::string> opens;       // "device|options" of every open
    std::string written() const;          // all writes joined
    bool failOpen = false;                // the next opens fail
    bool hangUp = false;                  // the line is gone: waiting() and read() fail

private:
    bool open_ = false;
    std::string incoming_;
};

}  // namespace rp
