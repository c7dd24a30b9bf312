// CHIRP CSV of arbitrary contents, and memory files of arbitrary contents exported: the import
// only ever gives channels the editor could have made, the file it saves reads back as it was,
// and exporting that file and importing the CSV again gives the same bytes.

#include "exchange/chirp.h"
#include "fuzz_rig.h"
#include "memfiles/memfiles.h"

namespace {

using namespace rp;
using rp::fuzz::check;

bool digits(const std::string& s, size_t n) {
    return s.size() == n && s.find_first_not_of("0123456789") == std::string::npos;
}

void checkImported(const chirp::Imported& im) {
    int channels = 0;
    for (size_t slot = 0; slot < im.table.size(); ++slot) {
        const MemoryChannelRecord& r = im.table[slot];
        if (r.channel.empty()) continue;
        ++channels;
        check(slot < 30 && digits(r.channel, 2) && std::stoul(r.channel) == slot, "a channel in a slot not its own");
        check(digits(r.frequency, 8), "a frequency field not of eight digits");
        const long f = std::stol(r.frequency);
        check((f >= 1440000 && f <= 1480000) || (f >= 4300000 && f <= 4500000) || (f >= 12400000 && f <= 13000000),
              "a frequency outside the bands");
        check(r.mode == "4" || r.mode == "2" || r.mode == "1" || r.mode == "3" || r.mode == "7", "a mode of no key");
        check(r.offset == "0" || r.offset == "1" || r.offset == "2", "an offset of no key");
        check((r.toneOn == "0" && r.toneNumber == "01") ||
                  (r.toneOn == "1" && digits(r.toneNumber, 2) && std::stoi(r.toneNumber) >= 1 && std::stoi(r.toneNumber) <= 38),
              "a tone of no key");
        check(r.mode == "4" || (r.offset == "0" && r.toneOn == "0"), "offset or tone on a channel other than FM");
        check(r.notes.size() <= 70 && fuzz::writtenAsIs(r.notes), "notes the file cannot hold");
    }
    check(channels == im.channels, "the count of channels");
    if (!im.error.empty()) check(channels == 0 && im.remarks.empty(), "channels or remarks beside an error");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t cells = 0;
    for (const chirp::CsvRow& row : chirp::parseCsv(text)) cells += row.cells.size();
    check(cells <= text.size() + 1, "more cells than the text can hold");

    const chirp::Imported im = chirp::importCsv(text);
    checkImported(im);
    const std::string file = FormatMemoryFile(im.table);
    const chirp::Exported ex = chirp::exportCsv(ReadMemoryFileRecords(file));
    check(ex.remarks.empty() && ex.channels == im.channels, "an imported channel the export leaves out");
    const chirp::Imported again = chirp::importCsv(ex.csv);
    check(again.remarks.empty(), "a remark on what the export wrote");
    check(FormatMemoryFile(again.table) == file, "the round trip changed the file");

    // The same bytes as a memory file: whatever it holds, the export's CSV imports again.
    const chirp::Exported odd = chirp::exportCsv(ReadMemoryFileRecords(text));
    const chirp::Imported back = chirp::importCsv(odd.csv);
    check(back.error.empty(), "the export wrote CSV the import cannot read");
    checkImported(back);

    // The check export-chirp makes first: a file it passes is laid out as records, so its
    // first line with anything on it is a record; one it refuses is named by a line it has.
    const auto mistake = CheckMemoryFile(text);
    const std::string body = text.substr(0, text.find('\x1a'));
    if (mistake) {
        size_t lines = 1;
        for (char c : body) lines += c == '\n' || c == '\r';
        check(mistake->line >= 1 && mistake->line <= lines && !mistake->text.empty(), "a mistake named by no line");
    } else if (body.find_first_not_of(" \r\n") != std::string::npos) {
        const std::vector<MemoryChannelRecord> records = ReadMemoryFileRecords(text);
        check(!records.empty() && digits(records[0].splitDigit, 1) && digits(records[0].spareDigit, 1),
              "a file passed whose first record is none");
    }
    return 0;
}
