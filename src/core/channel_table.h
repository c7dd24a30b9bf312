// The memory channels of the file being worked on.
#pragma once

#include <array>
#include <string>

namespace rp {

struct MemoryChannelRecord {
    std::string splitDigit;
    std::string blankField;
    std::string channel;    // "00"-"29"; empty: the slot holds no channel
    std::string frequency;  // the 8-digit frequency field (11 digits while being loaded)
    std::string mode;
    std::string spareDigit;
    std::string toneOn;
    std::string toneNumber;
    std::string offset;
    std::string notes;
};

constexpr int kChannelSlots = 51;  // slots 00-50
using ChannelTable = std::array<MemoryChannelRecord, kChannelSlots>;

}  // namespace rp
