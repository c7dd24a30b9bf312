/*
 * Turns CHIRP's CSV text into the radio's memory records and such records back into CSV. On import
 * the text is split into rows by parseCsv, columns are found by the names in the first row, and
 * each later row is checked: an unusable channel, frequency, mode or duplex leaves the row out,
 * while an unusable tone only switches the tone off. Export checks the records first, keeps one
 * per channel and then writes the rows in channel order. Both directions gather remarks that quote
 * the input as it stands and pass them through makePrintable last. Nothing is kept between calls.
 */
#include "exchange/chirp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include "core/bands.h"
#include "core/tones.h"
#include "platform/cp437.h"
#include "platform/digits.h"
#include "platform/printable.h"
#include "platform/textfile.h"

namespace rp::chirp {

namespace {

// Channels run from 0 to 29, thirty slots. The remark texts below spell out 29 themselves and do
// not follow a change here.
constexpr int kLastChannel = 29;

// The order is that of the cells exportCsv builds. It ends the header line at element 17 and each
// row after 18 cells, so an added column changes those numbers too.
const char* const kHeader[] = {"Location", "Name",     "Frequency", "Duplex",       "Offset", "Tone",
                               "rToneFreq", "cToneFreq", "DtcsCode", "DtcsPolarity", "Mode",   "TStep",
                               "Skip",      "Comment",   "URCALL",   "RPT1CALL",     "RPT2CALL", "DVCODE"};

// The radio's modes by CHIRP's names, and back.
struct ModeName {
    const char* chirp;
    // The mode as a memory record holds it, compared as text.
    const char* digit;
};
// FM and NFM share digit 4, so order matters: export takes the first match and writes FM, while
// import turns both names into 4.
constexpr ModeName kModes[] = {{"FM", "4"}, {"NFM", "4"}, {"USB", "2"}, {"LSB", "1"}, {"CW", "3"}, {"NCW", "7"}};

std::string trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    // Without this return, text of blanks alone would give substr a start of npos, which throws.
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool holdsText(const std::string& s) { return s.find_first_not_of(" \t") != std::string::npos; }

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Remarks quote the file and go to a terminal: never a control.
void makePrintable(std::vector<Remark>& remarks) {
    // Working on finished remarks lets the code that adds them quote cells unchanged.
    for (Remark& r : remarks) {
        MakePrintable(r.location);
        MakePrintable(r.text);
    }
}

// Hertz as CHIRP writes a frequency: megahertz with six decimals.
std::string megahertz(long long hz) {
    char buf[32];
    // The padding keeps the place value: 145000500 gives 145.000500, where an unpadded remainder
    // would read 145.500. Expects hz of zero or more, since a negative would put a minus sign in
    // the fraction as well.
    std::snprintf(buf, sizeof buf, "%lld.%06lld", hz / 1000000, hz % 1000000);
    return buf;
}

// The radio's tone number (1-38) of a tone in hertz; 0 for a tone it lacks.
int toneNumberOf(const std::string& text) {
    const std::string t = trim(text);
    if (t.empty()) return 0;
    char* end = nullptr;
    const double hz = std::strtod(t.c_str(), &end);
    // strtod stops at the first character it cannot read, so "88.5x" would otherwise pass as 88.5.
    if (end != t.c_str() + t.size()) return 0;
    const ToneFrequencyTable& tones = ToneFrequencies();
    // Starts at 1 because 0 is the answer for no match.
    for (size_t n = 1; n < tones.size(); ++n) {
        // The tolerance avoids comparing doubles for equality: 88.52 still matches a table entry
        // of 88.5.
        if (std::fabs(hz - tones[n]) < 0.05) return static_cast<int>(n);
    }
    return 0;
}

std::string twoDigits(long n) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02ld", n);
    return buf;
}

// The notes of a row: Name and Comment, as code page 437 a memory file can hold.
std::string notesOf(const std::string& name, const std::string& comment, std::vector<std::string>& kept) {
    // With text in both, Name comes first, then one blank, then Comment. With text in neither, the
    // name is used, blanks and all.
    const std::string text =
        holdsText(name) && holdsText(comment) ? name + " " + comment : holdsText(comment) ? comment : name;
    size_t dropped = 0;
    std::string notes = cp437::fromUtf8(text, &dropped);
    if (dropped != 0) {
        kept.push_back("kept without " + std::to_string(dropped) +
                       (dropped == 1 ? " character" : " characters") + " of the notes that code page 437 lacks");
    }
    const bool quoteChanged = FitNotesForFile(notes);
    // Loading drops the blanks at the start of a field: so does the import.
    notes.erase(0, std::min(notes.find_first_not_of(' '), notes.size()));
    if (quoteChanged) kept.push_back("kept with the notes' opening double quote made an apostrophe");
    // Cut after the leading blanks are gone, so they do not count toward the length. Code page 437
    // has one byte per character, so the cut cannot split one.
    if (notes.size() > kNotesLength) {
        notes.resize(kNotesLength);
        kept.push_back("kept with the notes cut to 70 characters");
    }
    return notes;
}

}  // namespace

// Works on the digits rather than through a double, so the hertz are exact: "144.39" has its
// fraction filled up to 390000 and gives 144390000. Either side of the point may be missing, but
// not both. Returns -1 for text that does not read, such as one with a sign or a second point.
long long parseMegahertz(const std::string& text) {
    std::string t = trim(text);
    // Matched exactly, blank included: "145.5 MHz" reads, "145.5MHz" and "145.5 mhz" do not.
    const std::string unit = " MHz";
    if (t.size() > unit.size() && t.compare(t.size() - unit.size(), unit.size(), unit) == 0) {
        t = trim(t.substr(0, t.size() - unit.size()));
    }
    const size_t dot = t.find('.');
    const std::string whole = t.substr(0, dot);
    std::string fraction = dot == std::string::npos ? "" : t.substr(dot + 1);
    if (whole.empty() && fraction.empty()) return -1;
    if ((!whole.empty() && !allDigits(whole)) || (!fraction.empty() && !allDigits(fraction))) return -1;
    // Six digits a side limit the result to 999999999999 Hz, so neither std::stoll nor the
    // multiplication can overflow.
    if (whole.size() > 6 || fraction.size() > 6) return -1;
    fraction.resize(6, '0');
    return (whole.empty() ? 0 : std::stoll(whole)) * 1000000 + std::stoll(fraction);
}

// One pass over the text: cell gathers the current field and row the fields of the current line.
// LF, CR and CR LF each end a row. A row carries the line it starts on, which differs from its
// index once there are blank lines or quoted line ends. The caller may pass null for unclosed.
std::vector<CsvRow> parseCsv(const std::string& in, bool* unclosed) {
    std::vector<CsvRow> rows;
    // Skips a UTF-8 byte order mark, which would otherwise become part of the first column's name.
    size_t i = in.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const size_t n = in.size();
    size_t line = 1;
    CsvRow row{line, {}};
    std::string cell;
    bool started = false;  // the row has begun
    auto endRow = [&] {
        row.cells.push_back(std::move(cell));
        // A moved-from string has an unspecified value, so it is cleared before it is used again.
        cell.clear();
        // A row of one empty cell is a blank line and is dropped. Its line was still counted, so
        // later rows keep their true numbers.
        if (!(row.cells.size() == 1 && row.cells[0].empty())) rows.push_back(std::move(row));
        row = CsvRow{line, {}};
        started = false;
    };
    if (unclosed) *unclosed = false;
    while (i < n) {
        started = true;
        // A quote opens a quoted field only at the field's start. In 5" whip it is an ordinary
        // character.
        if (in[i] == '"' && cell.empty()) {
            // A quoted field: "" is a quote; commas and line ends belong to the field.
            ++i;
            for (;;) {
                if (i >= n) {
                    // The field has swallowed the rest of the text. The row is still completed
                    // after the loop, and the caller learns of it through the flag.
                    if (unclosed) *unclosed = true;
                    break;
                }
                const char c = in[i];
                if (c == '"') {
                    if (i + 1 < n && in[i + 1] == '"') {
                        cell += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                // CR LF counts as one line: its CR is passed over here and its LF counted. A CR
                // alone counts itself.
                if (c == '\n' || (c == '\r' && !(i + 1 < n && in[i + 1] == '\n'))) ++line;
                cell += c;
                ++i;
            }
        }
        // Up to the next comma or line end; text after a closing quote joins the field.
        while (i < n && in[i] != ',' && in[i] != '\r' && in[i] != '\n') cell += in[i++];
        if (i >= n) break;
        if (in[i] == ',') {
            row.cells.push_back(std::move(cell));
            cell.clear();
            ++i;
            continue;
        }
        i += in[i] == '\r' && i + 1 < n && in[i + 1] == '\n' ? 2 : 1;
        // Counted before endRow, which gives the next row its number from line.
        ++line;
        endRow();
    }
    // Handles text without a final line end. "a,b," also arrives here and gets its empty third
    // cell; after a final line end started is false and no row is added.
    if (started) endRow();
    return rows;
}

// Only a missing header row or required column sets error and ends the import. For each row,
// refused gathers the reasons to leave it out and kept the changes made to a row that is taken.
Imported importCsv(const std::string& csvText) {
    Imported out;
    bool unclosed = false;
    const std::vector<CsvRow> rows = parseCsv(csvText, &unclosed);
    if (rows.empty()) {
        out.error = "no header row: not a CHIRP CSV file";
        return out;
    }
    std::map<std::string, size_t> column;
    // emplace does not overwrite, so of two columns with the same name the first counts.
    for (size_t c = 0; c < rows[0].cells.size(); ++c) column.emplace(trim(rows[0].cells[c]), c);
    for (const char* required : {"Location", "Frequency"}) {
        if (!column.count(required)) {
            out.error = std::string("no ") + required + " column: not a CHIRP CSV file";
            return out;
        }
    }

    std::array<size_t, kLastChannel + 1> lineOf{};  // the line of the row in each slot; 0: none
    for (size_t r = 1; r < rows.size(); ++r) {
        const CsvRow& row = rows[r];
        // An absent cell differs from an empty one: without a Mode column the mode is FM, but an
        // empty Mode cell is refused.
        auto cell = [&](const char* name) -> std::optional<std::string> {
            auto it = column.find(name);
            // A row shorter than the header lacks its last columns, like a file without them.
            if (it == column.end() || it->second >= row.cells.size()) return std::nullopt;
            return row.cells[it->second];
        };
        const std::string location = trim(cell("Location").value_or(""));
        std::vector<std::string> refused;
        std::vector<std::string> kept;

        // A row whose location is not a number up to 29 gets a reason in refused, so a row that
        // goes on has a valid slot index. The length is tested before std::stol to keep it from
        // overflowing.
        long channel = -1;
        if (!allDigits(location)) {
            refused.push_back("location " + quoted(location) + " is not a channel number");
        } else if (location.size() > 6 || (channel = std::stol(location)) > kLastChannel) {
            refused.push_back("location beyond 29");
        }
        const std::string frequencyText = trim(cell("Frequency").value_or(""));
        const long long hz = parseMegahertz(frequencyText);
        // The negative result is handled first, because the cast to uint64_t would make a huge
        // frequency of -1.
        if (hz < 0) {
            refused.push_back("frequency " + quoted(frequencyText) + " is not a frequency in MHz");
        } else if (!InRadioBands(static_cast<uint64_t>(hz))) {
            refused.push_back("frequency " + megahertz(hz) +
                              " MHz outside the radio's bands (" + RadioBandsText() + ")");
        }
        const std::string modeName = trim(cell("Mode").value_or("FM"));
        std::string mode;
        // Names must match in case too: "fm" is refused.
        for (const ModeName& m : kModes) {
            if (modeName == m.chirp) mode = m.digit;
        }
        if (mode.empty()) refused.push_back("mode " + quoted(modeName) + " is not on the radio");
        const std::string duplex = trim(cell("Duplex").value_or(""));
        // Stays empty for a duplex that the record cannot express. Only the direction is kept; the
        // amount in the Offset column is not read.
        std::string offset;
        if (duplex.empty()) offset = "0";
        if (duplex == "+") offset = "1";
        if (duplex == "-") offset = "2";
        if (duplex == "split") {
            refused.push_back("duplex split (a transmit frequency of its own) is not kept in the radio's memories");
        } else if (duplex == "off") {
            refused.push_back("duplex off (no transmitting) is not kept in the radio's memories");
        } else if (offset.empty()) {
            refused.push_back("duplex " + quoted(duplex) + " is not simplex, + or -");
        }

        // Takes the line as an argument because the duplicate check below reports an earlier row.
        const auto remark = [&](size_t line, const std::string& text) {
            out.remarks.push_back({line, location, text});
        };
        if (!refused.empty()) {
            for (const std::string& why : refused) remark(row.line, "left out: " + why);
            // Leaves before the slot is touched, so a refused row does not displace an earlier
            // good one for the same channel.
            continue;
        }

        // The tone: CHIRP's "Tone" sends rToneFreq, its "TSQL" sends (and listens for)
        // cToneFreq; where the file has only one of the two columns, that one serves both.
        std::string toneOn = "0";
        std::string toneNumber = "01";
        const std::string toneMode = trim(cell("Tone").value_or(""));
        if (toneMode == "Tone" || toneMode == "TSQL") {
            const bool hasR = column.count("rToneFreq") != 0;
            const bool hasC = column.count("cToneFreq") != 0;
            const char* source = toneMode == "TSQL" ? (hasC ? "cToneFreq" : "rToneFreq") : (hasR ? "rToneFreq" : "cToneFreq");
            // The default applies when the row is too short or the file has neither tone column.
            // An empty cell is not replaced: it matches no tone and leaves the tone off.
            const std::string tone = trim(cell(source).value_or("88.5"));
            if (const int n = toneNumberOf(tone)) {
                toneOn = "1";
                toneNumber = twoDigits(n);
            } else {
                kept.push_back("kept with tone off: tone " + quoted(tone) + " Hz is not one of the radio's 38 tones");
            }
        } else if (toneMode == "DTCS" || toneMode == "DTCS-R" || toneMode == "TSQL-R" || toneMode == "Cross") {
            kept.push_back("kept with tone off: tone mode " + toneMode + " is not on the radio");
        } else if (!toneMode.empty()) {
            kept.push_back("kept with tone off: tone mode " + quoted(toneMode) + " is unknown");
        }
        if (mode != "4") {
            // As in the editor: offset and tone belong to FM channels only.
            if (offset != "0") kept.push_back("kept as simplex: the radio keeps an offset for FM only");
            if (toneOn != "0") kept.push_back("kept with tone off: the radio keeps a tone for FM only");
            offset = "0";
            toneOn = "0";
            toneNumber = "01";
        }
        // Rounds to the nearest 100 Hz, halves upward: 145012550 becomes 1450126, reported as
        // 145.012600 MHz.
        const long long field = (hz + 50) / 100;  // units of 100 Hz
        if (hz % 100 != 0) kept.push_back("kept with the frequency rounded to " + megahertz(field * 100) + " MHz");

        MemoryChannelRecord rec;
        rec.channel = twoDigits(channel);
        char digits[24];
        // Eight digits with leading zeros, here 01450126, the form exportCsv demands of a record.
        std::snprintf(digits, sizeof digits, "%08lld", field);
        rec.frequency = digits;
        rec.mode = mode;
        rec.toneOn = toneOn;
        rec.toneNumber = toneNumber;
        rec.offset = offset;
        // Must come before the loop below, since notesOf adds its own remarks to kept.
        rec.notes = notesOf(cell("Name").value_or(""), cell("Comment").value_or(""), kept);
        for (const std::string& what : kept) remark(row.line, what);

        const size_t slot = static_cast<size_t>(channel);
        // The last row for a channel wins, and the remark goes to the line of the row it replaces.
        // Lines count from 1, so 0 can mean an empty slot.
        if (lineOf[slot] != 0) remark(lineOf[slot], "left out: line " + std::to_string(row.line) + " has the same location");
        lineOf[slot] = row.line;
        out.table[slot] = rec;
    }
    if (unclosed && rows.size() > 1) {
        const CsvRow& last = rows.back();
        // The column was checked above, so this lookup inserts nothing.
        const size_t c = column["Location"];
        out.remarks.push_back({last.line, c < last.cells.size() ? trim(last.cells[c]) : "",
                               "read to the end of the file: a quoted field is never closed"});
    }
    // Counts filled slots, not rows, so a location given twice counts once.
    for (size_t line : lineOf) out.channels += line != 0;
    makePrintable(out.remarks);
    return out;
}

// Works in two passes. The first checks every record and stores in byChannel the index of the last
// good one for each channel; the second writes from that map, whose ordering sorts the rows by
// channel. Remarks give the record's position counted from 1 in place of a line.
Exported exportCsv(const std::vector<MemoryChannelRecord>& records, const OffsetAmounts& amounts) {
    Exported out;
    for (const char* name : kHeader) out.csv += std::string(name) + (name == kHeader[17] ? "\r\n" : ",");
    std::map<long, size_t> byChannel;
    for (size_t i = 0; i < records.size(); ++i) {
        const MemoryChannelRecord& r = records[i];
        if (r.channel.empty()) continue;  // a slot without a channel
        const auto leaveOut = [&](const std::string& why) { out.remarks.push_back({i + 1, r.channel, "left out: " + why}); };
        // Length and digits are tested first, as std::stol throws on text that is not a number.
        if (r.channel.size() != 2 || !allDigits(r.channel) || std::stol(r.channel) > kLastChannel) {
            leaveOut("channel outside 00-29");
            continue;
        }
        // Also true for an empty field. Tested before the length, so that an empty memory gets its
        // own reason.
        if (r.frequency.find_first_not_of('0') == std::string::npos) {
            leaveOut("it holds no frequency");
            continue;
        }
        if (r.frequency.size() != 8 || !allDigits(r.frequency)) {
            leaveOut("frequency " + quoted(r.frequency) + " is not a frequency field of eight digits");
            continue;
        }
        bool knownMode = false;
        for (const ModeName& m : kModes) knownMode = knownMode || r.mode == m.digit;
        if (!knownMode) {
            leaveOut("mode " + quoted(r.mode) + " is not one of the radio's");
            continue;
        }
        if (r.offset != "0" && r.offset != "1" && r.offset != "2") {
            leaveOut("offset " + quoted(r.offset) + " is not 0, 1 or 2");
            continue;
        }
        const bool toneNumberOk = r.toneNumber.size() == 2 && allDigits(r.toneNumber) &&
                                  std::stol(r.toneNumber) >= 1 && std::stol(r.toneNumber) <= 38;
        // With the tone off the number is not used, so it may hold anything. With it on, 1 to 38
        // is required because the second pass uses it as a table index.
        if (!(r.toneOn == "0" || (r.toneOn == "1" && toneNumberOk))) {
            leaveOut("tone " + quoted(r.toneOn) + " with number " + quoted(r.toneNumber) + " is not one of the radio's");
            continue;
        }
        const long channel = std::stol(r.channel);
        // As on import the later one wins. Refused records never get this far, so they replace
        // nothing.
        if (byChannel.count(channel)) {
            out.remarks.push_back({byChannel[channel] + 1, r.channel,
                                   "left out: record " + std::to_string(i + 1) + " has the same channel"});
        }
        byChannel[channel] = i;
    }

    for (const auto& [channel, i] : byChannel) {
        const MemoryChannelRecord& r = records[i];
        const long long hz = std::stoll(r.frequency) * 100;
        // The record holds only the direction, so the amount comes from the band: 438500000 Hz
        // lies between the two limits and takes the 70 cm amount.
        const long long amount = hz < 300000000 ? amounts.band2m : hz < 1000000000 ? amounts.band70cm : amounts.band23cm;
        // Written when the tone is off, so that the tone columns are still filled.
        std::string tone = "88.5";
        if (r.toneOn == "1") {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.1f", ToneFrequencies()[static_cast<size_t>(std::stol(r.toneNumber))]);
            tone = buf;
        }
        std::string modeName;
        for (const ModeName& m : kModes) {
            if (modeName.empty() && r.mode == m.digit) modeName = m.chirp;
        }
        // The notes go whole into Name and Comment stays empty; importCsv accepts that, as it
        // joins the two. Only the notes can contain a comma or a quote, so only they need
        // CsvField. Both tone columns get the same value.
        const std::string cells[] = {std::to_string(channel),
                                     CsvField(cp437::toUtf8(r.notes)),
                                     megahertz(hz),
                                     r.offset == "1" ? "+" : r.offset == "2" ? "-" : "",
                                     megahertz(r.offset == "0" ? 0 : amount),
                                     r.toneOn == "1" ? "Tone" : "",
                                     tone,
                                     tone,
                                     "023",
                                     "NN",
                                     modeName,
                                     "5.00",
                                     "", "", "", "", "", ""};
        for (size_t c = 0; c < 18; ++c) out.csv += cells[c] + (c == 17 ? "\r\n" : ",");
        ++out.channels;
    }
    makePrintable(out.remarks);
    return out;
}

}  // namespace rp::chirp
