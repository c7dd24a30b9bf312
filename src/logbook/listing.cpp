// The two full-screen listings of logbook entries: the logbook file (Alt-D) and the entries
// made since start-up (Alt-V), nine to a page.
#include "display/display.h"
#include "logbook/logbook.h"
#include "platform/textfile.h"

namespace rp {

namespace {

// What tells the two listings apart.
struct ListingKind {
    const char* heading;
    const char* endMarker;
    int endMarkerCol;
    int closingBeeps;
    bool caution;  // warn when the logbook is nearly full
};

const ListingKind kLogbookListing{" LOGBOOK 200 Entries Max.", " END OF LOG ", 69, 1, true};
const ListingKind kSessionListing{" SESSION LOG ", " END OF SESSION ", 65, 2, false};

constexpr size_t kPerPage = 9;
constexpr size_t kCautionAt = 195;  // entries listed when the caution comes up
constexpr int kFirstListRow = 4;

// The counters of the listing that is running.
struct Page {
    size_t number = 0;  // the entry to list next
    int rowOffset = 0;  // 0, 2, ... 16 within the page
    size_t start = 0;   // the number at which the page began
};

void ClearListMessageLine(Program& p) {
    p.con.locate(2, 1);
    p.con.color(3, 3);
    p.con.print(kBlankLine);
}

// Writes `text` from `col`, cut at the end of the row: a field too long for its place never
// runs onto the next row.
void field(Program& p, int row, int col, int fg, const std::string& text) {
    p.at(row, col, fg, 0, text.substr(0, static_cast<size_t>(kCols - col + 1)));
}

void drawEntry(Program& p, int row, size_t number, const LogbookEntry& e) {
    field(p, row, 1, 11, " " + std::to_string(number) + " ");
    field(p, row, 10, 10, e.date);
    field(p, row, 24, 14, e.time);
    field(p, row, 37, 11, e.frequency);
    field(p, row, 51, 10, e.mode);
    field(p, row, 60, 12, e.report);
    field(p, row, 70, 13, e.callsign);
    field(p, row + 1, 1, 15, "NOTES: " + e.notes);
}

// Discards the keys already waiting, then waits for a new one.
std::string freshKey(Program& p) {
    p.discardTypeAhead();
    return p.waitKey();
}

// The page break: asks whether to go on, then leaves the list area blank for the next page.
// Each listing keeps its own heading on the later pages.
void AskContinueOrAbort(Program& p, Page& page, const ListingKind& kind) {
    ClearListMessageLine(p);
    p.con.color(15, 3);
    p.con.locate(2, 27);
    p.con.beep();
    p.con.print(" (C)ontinue   or   (A)bort");
    p.con.color(15 + 16, 3);
    p.con.print("   ?");
    for (;;) {
        const std::string key = freshKey(p);
        if (key == "A" || key == "a") {
            p.st.abortRequested = true;
            break;
        }
        if (key == "C" || key == "c") {
            p.st.abortRequested = false;
            break;
        }
    }
    page.start = page.number;
    page.rowOffset = 0;
    p.con.color(0, 0);
    for (int row = 3; row <= 22; ++row) {
        p.con.locate(row, 1);
        p.con.print(kBlankLine);
    }
    ClearListMessageLine(p);
    p.at(1, 1, 15, 4, kind.heading);
}

void RunListing(Program& p, const EntryList& entries, const ListingKind& kind) {
    p.con.color(0, 0);
    p.con.clear();
    ClearListMessageLine(p);
    p.at(1, 1, 15, 4, kind.heading);
    Page page;
    for (;;) {
        if (page.number >= entries.size() || entries[page.number].callsign.empty() ||
            p.st.abortRequested) {
            p.at(1, kind.endMarkerCol, 15, 4, kind.endMarker);
            break;
        }
        drawEntry(p, kFirstListRow + page.rowOffset, page.number, entries[page.number]);
        ++page.number;
        page.rowOffset += 2;
        if (kind.caution && page.number == kCautionAt) {
            p.at(1, 30, 15 + 16, 0, "CAUTION ! LOGBOOK IS ALMOST FULL");
        }
        if (page.number - page.start == kPerPage) AskContinueOrAbort(p, page, kind);
    }
    p.con.color(15, 3);
    p.con.locate(2, 20);
    if (kind.closingBeeps == 2) {
        p.beepTwice();
    } else {
        p.con.beep();
    }
    p.con.print("PRESS ANY KEY TO RETURN TO RADIO DISPLAY");
    freshKey(p);

    p.st.abortRequested = false;
    GiveBackStatusDisplay(p);
}

}  // namespace

EntryList ReadLogbookTable(const std::string& data) {
    EntryList table;
    FieldReader reader(data);
    while (!reader.atEnd()) {
        LogbookEntry e;
        for (std::string* f : {&e.callsign, &e.frequency, &e.mode, &e.date, &e.time, &e.report,
                               &e.notes}) {
            if (auto text = reader.next()) *f = std::move(*text);
        }
        table.push_back(std::move(e));
    }
    return table;
}

void DisplayLogbook(Program& p) {
    p.st.trap = Trap::Program;
    std::string data;
    try {
        data = readFileBytes(kLogbookFile);
    } catch (FileError& e) {
        // A missing file or a failing disk: the message, and back to the status display
        // that is still on screen. Anything else (a directory by that name, no permission)
        // ends the reading: the listing shows what was read, which is nothing.
        if (ShowLogbookFileError(p, e)) return;
    }
    p.st.logbookTable = ReadLogbookTable(data);
    RunListing(p, p.st.logbookTable, kLogbookListing);
}

void ViewEntryList(Program& p) { RunListing(p, p.st.entryList, kSessionListing); }

}  // namespace rp
