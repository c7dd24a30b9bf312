// A logbook file of arbitrary contents: read into the table, listed page by page on the
// screen with Alt-D, and every record whose fields the program could have written comes back
// the same when written and read again.
#include <fstream>

#include "fuzz_rig.h"
#include "logbook/logbook.h"
#include "platform/key_codes.h"

namespace {

using namespace rp;
using rp::fuzz::check;

bool sameEntry(const LogbookEntry& a, const LogbookEntry& b) {
    return a.callsign == b.callsign && a.frequency == b.frequency && a.mode == b.mode && a.date == b.date &&
           a.time == b.time && a.report == b.report && a.notes == b.notes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const EntryList table = ReadLogbookTable(text);
    check(table.size() <= size, "more records than the file holds");
    for (const LogbookEntry& e : table) {
        const std::string line = LogbookLine(e);
        bool clean = true;
        for (const std::string* f : {&e.callsign, &e.frequency, &e.mode, &e.date, &e.time, &e.report, &e.notes}) {
            clean = clean && fuzz::writtenAsIs(*f);
        }
        if (!clean) continue;
        const EntryList back = ReadLogbookTable(line);
        check(back.size() == 1 && sameEntry(back[0], e), "a record reads back differently");
    }

    // The listing: Alt-D, "C" at every page break, any key at the end.
    fuzz::enterWorkDir();
    fuzz::emptyWorkDir();
    std::ofstream(kLogbookFile, std::ios::binary) << text;
    fuzz::Rig rig;
    rig.startOnCom1FromCopy();
    rig.con.type(keys::alt('d'));
    for (size_t page = 0; page <= table.size() / 9; ++page) rig.con.type("c");
    rig.con.type("x");
    check(rig.resume(), "the program ended");
    check(rig.con.text(10, 1, 80).find("KENWOOD TRIBANDER") != std::string::npos, "the status display is not back");
    return 0;
}
