/*
 * Plays the radio's line in memory: reads consume queued text from the front, writes collect in a
 * list, and flags make calls throw PortFailure.
 */
#include "platform/fake_link.h"

#include "platform/errors.h"

namespace rp {

void FakeLink::open(const std::string& device, const std::string& options) {
    // Recorded before the failure test, so refused attempts are listed too.
    opens.push_back(device + "|" + options);
    if (failOpen) throw PortFailure{device + ": No such file or directory"};
    open_ = true;
}

void FakeLink::write(const std::string& text) {
    if (!open_) throw PortFailure{"write to a closed port"};
    if (!text.empty()) writes.push_back(text);
}

int FakeLink::waiting() {
    if (hangUp) throw PortFailure{"the radio's line hung up"};
    return open_ ? static_cast<int>(incoming_.size()) : 0;
}

std::string FakeLink::read(int count) {
    if (!open_) throw PortFailure{"read from a port that is not open"};
    if (hangUp) throw PortFailure{"the radio's line hung up"};
    // substr() stops at the end: asking for 10 with 4 queued returns those 4.
    std::string out = incoming_.substr(0, static_cast<size_t>(count));
    incoming_.erase(0, out.size());
    return out;
}

std::string FakeLink::written() const {
    std::string all;
    for (const auto& w : writes) all += w;
    return all;
}

}  // namespace rp
