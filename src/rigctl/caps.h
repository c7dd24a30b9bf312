// What the rigctld server tells its clients about the radio as it serves it: the names each
// request takes (its "?" list), the modes and their passbands, the nominal output per band and
// the capability dump, all in the layout of Hamlib's own daemon.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rp::rigctl {

// The lists, in Hamlib's order (the order of its bit masks), each name followed by a blank
// (the VFOs' is rigctl/vfo_names.h's).
extern const char* const kModeNames;      // M ?
extern const char* const kFunctionNames;  // u ?, U ?
extern const char* const kLevelNames;     // l ? (nothing can be set: L ? is empty)
extern const char* const kVfoOpNames;     // G ?, \vfo_op ?

// \get_modes: the modes, then each mode's passbands.
const std::string& ModesText();

// The transmitter's nominal full output on the band of `hz`, in milliwatts (core/bands.h; the
// radio gives no power reading and takes no power setting over its serial line). Nothing
// outside the bands.
std::optional<long> NominalMilliwatts(uint64_t hz);

// \dump_caps: what Hamlib's daemon prints of a rig's capabilities, line by line
// ("Name:<tab>value"), for this radio as the server serves it.
const std::string& DumpCaps();

}  // namespace rp::rigctl
