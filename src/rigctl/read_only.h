// Read-only sharing: which requests only read. By Hamlib's long names, so that a request
// added later is a set, and refused to a client that may only read, unless it reads by name.
#pragma once

#include <string_view>

namespace rp::rigctl {

// get_..., dump_... and chk_vfo read; everything else may change the radio.
inline bool OnlyReads(std::string_view longName) {
    return longName.substr(0, 4) == "get_" || longName.substr(0, 5) == "dump_" || longName == "chk_vfo";
}

}  // namespace rp::rigctl
