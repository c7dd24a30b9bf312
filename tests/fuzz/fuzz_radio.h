// What the fuzz targets of the readers that answer for the radio (rigctld, flrig, the virtual
// port) share: one moment for the whole input, so that a reading is as fresh in every cut, and
// the radio's state the input's first byte chooses.
#pragma once

#include <cstdint>
#include <string>

#include "rigctl/protocol.h"

namespace rp::fuzz {

inline const rigctl::Clock::time_point kNow{};

// The information reply on 144.390 MHz FM, tone 08, with function `function` ('0' VFO A,
// '1' VFO B, '2' memory).
inline std::string infoFor(char function) {
    return std::string("IF00144390000") + "05000+0000000000" + "4" + function + "000" + "08" + "0";
}

// The radio as it has reported by kNow: its information reply if `reported`, an S-meter
// reading if `meter`.
inline rigctl::RadioState radioState(bool reported, char function, bool meter) {
    rigctl::RadioState s;
    s.update({true, reported ? infoFor(function) : "", meter ? "SM0007" : "", reported ? 1u : 0u, meter ? 1u : 0u, 0,
              '\0', false},
             kNow);
    return s;
}

// The function the first byte chooses: bits 1-2, VFO A, VFO B or memory.
inline char functionOf(uint8_t choice) { return static_cast<char>('0' + (choice >> 1) % 3); }

// The radio the first byte chooses: bit 0 reported at all, bits 1-2 the function, bit 3 an
// S-meter reading.
inline rigctl::RadioState radioStateOf(uint8_t choice) {
    return radioState((choice & 1) != 0, functionOf(choice), (choice & 8) != 0);
}

}  // namespace rp::fuzz
