// The memory channels of the file being worked on.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "platform/textfile.h"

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
// line end or Ctrl-Z the record or the file, so each becomes a blank; an opening double quote
// becomes an apostrophe (OpenQuoteToApostrophe). Gives whether the quote was changed.
inline bool FitNotesForFile(std::string& notes) {
    for (char& c : notes) {
        if (c == ',' || c == '\r' || c == '\n' || c == '\x1a') c = ' ';
    }
    return OpenQuoteToApostrophe(notes);
}

constexpr int kChannelSlots = 51;  // slots 00-50
using ChannelTable = std::array<MemoryChannelRecord, kChannelSlots>;

}  // namespace rp
