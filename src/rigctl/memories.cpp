// The requests of memories, scan and VFO operations: the memory channel, the scan, the tuning
// steps and the copy of one VFO to the other.
#include "rigctl/request.h"

#include <string>

#include "core/wire.h"

namespace rp::rigctl::requests {

void getMem(Request& r) { r.value("Memory#", number(field(r.info(), 27, 28))); }

void setMem(Request& r) {
    auto v = integerArg(r, 0, 0, 99);
    if (!v) return;
    const std::string channel = padded(static_cast<uint64_t>(*v), 2);
    r.send(wire::memoryChannel(channel));
    r.then([&radio = r.radio, channel] { radio.patch(radio.band(), 27, channel); });
}

void vfoOp(Request& r) {
    if (listed(r, kVfoOpNames, true)) return;
    if (!r.needArgs(1)) return;
    const bool tunes = sameWord(r.arg(0), "UP") || sameWord(r.arg(0), "DOWN") || sameWord(r.arg(0), "CPY");
    if (tunes && r.radio.tracked(r.band())) {
        r.status = kRejected;
        return;
    }
    if (sameWord(r.arg(0), "UP")) {
        r.send(wire::kTuneUp);
    } else if (sameWord(r.arg(0), "DOWN")) {
        r.send(wire::kTuneDown);
    } else if (sameWord(r.arg(0), "CPY")) {
        // The = key: the VFO in use copied to the other, frequency and mode; then back.
        const char f = r.function();
        const char other = otherVfo(f);
        const std::string digits = field(r.info(), 3, 13);
        const char mode = charOf(r.info(), 30);
        if (!other || digits.empty()) {
            r.status = kRejected;
            return;
        }
        r.send(other == '1' ? wire::setVfoB(digits) : wire::setVfoA(digits));
        r.send(wire::function(std::string(1, other)));
        r.send(wire::mode(std::string(1, mode)));
        r.send(wire::function(std::string(1, f)));
        r.then([&radio = r.radio, other, digits, mode] {
            radio.setVfoFrequency(radio.band(), other, digits);
            radio.setVfoMode(radio.band(), other, mode);
        });
    } else {
        r.status = kNotAvailable;
    }
}

void scan(Request& r) {
    if (!r.needArgs(1)) return;
    const std::string_view how = r.arg(0);
    bool on;
    if (sameWord(how, "STOP")) {
        on = false;
    } else if (sameWord(how, "VFO") || sameWord(how, "MEM")) {
        // The radio scans what is in use: a VFO's band or the memory channels.
        const bool memory = r.function() == '2';
        if (memory != sameWord(how, "MEM")) {
            r.status = kRejected;
            return;
        }
        on = true;
    } else {
        r.status = kNotAvailable;
        return;
    }
    r.send(wire::toggle(wire::kScan, on ? "1" : "0"));
    r.then([&radio = r.radio, on] { radio.patch(radio.band(), 32, on ? "1" : "0"); });
}

}  // namespace rp::rigctl::requests
