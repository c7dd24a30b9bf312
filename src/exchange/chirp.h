// Memory channels to and from CHIRP's CSV files, the format of the program most people use to
// keep radios' memories. Pure functions: text in, channels and remarks out, and back.
//
// CHIRP's CSV has a header row naming its columns (Location, Name, Frequency, Duplex, Offset,
// Tone, rToneFreq, cToneFreq, DtcsCode, DtcsPolarity, Mode, TStep, Skip, Comment, URCALL,
// RPT1CALL, RPT2CALL, DVCODE); the columns are found by name, in any order, and all but
// Location and Frequency may be missing. Fields may be quoted; lines end in CR LF or LF; a
// UTF-8 byte-order mark is passed over.
#pragma once

#include <string>
#include <vector>

#include "core/channel_table.h"

namespace rp::chirp {

// Something about one row or record that did not go over whole.
struct Remark {
    size_t line;           // the CSV line the row starts on; for export, the record's number
    std::string location;  // the row's Location (the record's channel), as written
    std::string text;      // what happened and why: "left out: ..." or "kept ...: ..."
};

struct Imported {
    ChannelTable table;  // slots 00-29 hold the rows taken, by location; the rest are empty
    int channels = 0;    // rows taken
    std::vector<Remark> remarks;
    std::string error;   // the file as a whole cannot be read (no header, a column missing)
};

// The channels of a CHIRP CSV text, as the editor would have made them: channel = Location
// (0-29), the frequency in the radio's bands as the 8-digit field, FM/NFM, USB, LSB, CW and NCW
// as the radio's modes, Duplex as the offset's direction, a Tone (or TSQL) of the radio's 38
// tones as tone on with its number, Name and Comment as the notes (code page 437, no commas,
// at most 70 characters). Offset and tone are kept for FM only, as in the editor.
Imported importCsv(const std::string& csvText);

// The usual repeater offsets in hertz of the radio's three bands.
struct OffsetAmounts {
    long long band2m = 600000;
    long long band70cm = 5000000;
    long long band23cm = 12000000;
};

struct Exported {
    std::string csv;
    int channels = 0;
    std::vector<Remark> remarks;
};

// CHIRP CSV of the records of a memory file (as read, frequencies as 8-digit fields): its
// header, then one row for every record that holds a channel and a frequency, by channel.
// The file keeps only the offset's direction: the amount written is the band's from `amounts`.
Exported exportCsv(const std::vector<MemoryChannelRecord>& records, const OffsetAmounts& amounts = {});

// A frequency written in megahertz ("146.94", "1296.100000", "145.5 MHz") in hertz; -1 when
// it is none. Decimals beyond the sixth are refused, as CHIRP does.
long long parseMegahertz(const std::string& text);

// The cells of CSV text, row by row, with the line each row starts on; rows that hold nothing
// are passed over. `unclosed` (where given) is set when the last quoted field never closes.
struct CsvRow {
    size_t line;
    std::vector<std::string> cells;
};
std::vector<CsvRow> parseCsv(const std::string& text, bool* unclosed = nullptr);

}  // namespace rp::chirp
