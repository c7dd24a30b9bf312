// The memory channels of the file being worked on.
#pragma once

#include <array>
#include <cstddef>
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

// The longest notes a channel keeps.
constexpr size_t kNotesLength = 70;

// Notes made fit for the last field of a memory file's record: a comma would end the field, a
// line end or Ctrl-Z the record or the file, so each becomes a blank; and since the reader
// passes over the blanks at the start of a field and reads one that then begins with a double
// quote up to the next, across the records after it, that opening quote becomes an
// apostrophe. Gives whether it did.
inline bool FitNotesForFile(std::string& notes) {
    for (char& c : notes) {
        if (c == ',' || c == '\r' || c == '\n' || c == '\x1a') c = ' ';
    }
    const size_t first = notes.find_first_not_of(' ');
    if (first == std::string::npos || notes[first] != '"') return false;
    notes[first] = '\'';
    return true;
}

constexpr int kChannelSlots = 51;  // slots 00-50
using ChannelTable = std::array<MemoryChannelRecord, kChannelSlots>;

}  // namespace rp
