// The calibration of a satellite's downlink, kept in the transponder table: the details field
// of its line carries "offset +20" (hertz; the satellite's downlink is that much higher than
// the table says).
#pragma once

#include <optional>
#include <string>

namespace rp::satellite {

// `table` with line `line` (counted from 1) given the offset `hz` (rounded to the hertz; 0
// takes it away), every other byte as it was; nothing when the line is no transponder entry.
std::optional<std::string> WithDownlinkOffset(const std::string& table, size_t line, double hz);

}  // namespace rp::satellite
