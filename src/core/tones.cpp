/*
 * Holds the CTCSS frequencies in one constant table, indexed directly by tone number.
 */
#include "core/tones.h"

namespace rp {

// The leading 0.0 keeps index and tone number equal: entry 8 is 88.5.
const ToneFrequencyTable& ToneFrequencies() {
    static const ToneFrequencyTable kTones = {
        0.0,                                                                 // no tone
        67.0,  71.9,  74.4,  77.0,  79.7,  82.5,  85.4,  88.5,  91.5,  94.8,  // 01-10
        97.4,  100.0, 103.5, 107.2, 110.9, 114.8, 118.8, 123.0, 127.3, 131.8,
        136.5, 141.3, 146.2, 151.4, 156.7, 162.2, 167.9, 173.8, 179.9, 186.2,
        192.8, 203.5, 210.7, 218.1, 225.7, 233.6, 241.8, 250.3};             // 31-38
    // The table is static, so the reference stays valid after the return.
    return kTones;
}

}  // namespace rp
