// The radio's CTCSS tones.
#pragma once

#include <array>

namespace rp {

// The radio's 38 CTCSS tones in hertz, by tone number 01-38; entry 0 holds 0.
using ToneFrequencyTable = std::array<double, 39>;
const ToneFrequencyTable& ToneFrequencies();

}  // namespace rp
