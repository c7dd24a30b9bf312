// Alt-D, the listing of logbook.lgb, and Alt-V, the listing of the entries made since start-up.
#include "logbook_fixture.h"

namespace rp::test {
namespace {

const std::string kLogbookHeading = " LOGBOOK 200 Entries Max.";
const std::string kClosing = "PRESS ANY KEY TO RETURN TO RADIO DISPLAY";
const std::string kPagePrompt = " (C)ontinue   or   (A)bort";
const std::string kCaution = "CAUTION ! LOGBOOK IS ALMOST FULL";

// A test first queues keys and checks on con, then calls the listing, which works through that
// queue. A check given to con.then runs at its place between the keys, while that screen still
// stands. look() appends to pages, so a test with several listings has to clear pages or index
// across them.
class ListingTest : public LogbookTest {
protected:
    // What one page of a listing showed when it waited for a key.
    struct Page {
        std::vector<std::string> numbers;  // the entry numbers on rows 4, 6, ... 20
        bool prompt = false;               // the page prompt on row 2 (else the closing message)
        bool endMarker = false;
        bool caution = false;
    };
    // Looks at the screen when the listing next waits for a key.
    void look() {
        con.then([this] {
            Page page;
            // An entry takes two rows, the even one for its fields and the next for its notes, so
            // nine entries fill rows 4 to 21.
            for (int row = 4; row <= 20; row += 2) {
                std::string n = con.text(row, 1, 9);
                // On a blank row the search gives npos and this erase empties the string; in the
                // next line npos + 1 wraps to 0, so nothing is left to store. A row showing " 12 "
                // gives "12".
                n.erase(0, n.find_first_not_of(' '));
                n.erase(n.find_last_not_of(' ') + 1);
                if (!n.empty()) page.numbers.push_back(n);
            }
            page.prompt = con.text(2, 27, int(kPagePrompt.size())) == kPagePrompt;
            page.endMarker = con.text(1, 69, 12) == " END OF LOG ";
            page.caution = con.text(1, 30, int(kCaution.size())) == kCaution;
            pages.push_back(page);
        });
    }
    // Both ends are included: numbers(0, 8) gives the nine texts "0" to "8", and numbers(9, 9)
    // just "9".
    static std::vector<std::string> numbers(size_t from, size_t to) {
        std::vector<std::string> out;
        for (size_t n = from; n <= to; ++n) out.push_back(std::to_string(n));
        return out;
    }
    std::vector<Page> pages;
};

TEST_F(ListingTest, AnEntryShowsEveryFieldInItsPlaceAndColour) {
    // The file order is callsign, frequency, mode, date, time, report, notes; the row shows the
    // number, date, time, frequency, mode, report and callsign instead.
    writeFile("logbook.lgb", "W1AW,144.390.0,FM,12-20-2026,21:30:05,59,first contact\r\n");
    con.then([&] {
        expectText(1, 1, kLogbookHeading, 15, 4);
        expectText(1, 69, " END OF LOG ", 15, 4);
        expectText(2, 1, std::string(19, ' '), 3, 3);
        expectText(2, 20, kClosing, 15, 3);
        expectText(2, 60, std::string(21, ' '), 3, 3);
        struct Field {
            int col;
            std::string text;
            int fg;
        };
        const Field row4[] = {{1, " 0 ", 11},         {10, "12-20-2026", 10}, {24, "21:30:05", 14},
                               {37, "144.390.0", 11},  {51, "FM", 10},         {60, "59", 12},
                               {70, "W1AW", 13}};
        for (const auto& f : row4) expectText(4, f.col, f.text, f.fg, 0);
        expectText(5, 1, "NOTES: first contact", 15, 0);
        expectText(3, 1, std::string(80, ' '), 0, 0);
        expectText(6, 1, std::string(80, ' '), 0, 0);
        EXPECT_EQ(con.beeps, 1);
    });
    con.type("x");
    // Reset after the script is queued but before it runs, so the count holds just the beeps of
    // this listing.
    con.beeps = 0;
    DisplayLogbook(*prog);
    EXPECT_TRUE(con.scriptDone());
    EXPECT_TRUE(showsStatusDisplay());
    EXPECT_FALSE(prog->st.abortRequested);
}

TEST_F(ListingTest, PagesHoldNineEntriesAndThePromptFollowsEveryNinth) {
    struct Case {
        size_t records;
        std::vector<std::vector<std::string>> pages;  // the last one is the closing page
    };
    // A page that fills exactly still asks before going on, so nine records give a full page with
    // the prompt and then an empty closing page. Twenty give 9 + 9 + 2, and the two left over
    // stand on the closing page itself.
    const Case cases[] = {
        {0, {{}}},
        {9, {numbers(0, 8), {}}},
        {20, {numbers(0, 8), numbers(9, 17), numbers(18, 19)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        pages.clear();
        writeFile("logbook.lgb", records(c.records));
        for (size_t i = 0; i < c.pages.size(); ++i) {
            look();
            con.type("c");
        }
        DisplayLogbook(*prog);
        EXPECT_TRUE(con.scriptDone());
        ASSERT_EQ(pages.size(), c.pages.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            const bool last = i + 1 == pages.size();
            EXPECT_EQ(pages[i].numbers, c.pages[i]) << "page " << i;
            EXPECT_EQ(pages[i].prompt, !last) << "page " << i;
            EXPECT_EQ(pages[i].endMarker, last) << "page " << i;
        }
    }
}

TEST_F(ListingTest, ThePagePromptAndWhatComesAfterIt) {
    writeFile("logbook.lgb", records(10));
    // Had this key been kept, it would have answered the first prompt and aborted, and the second
    // page would not show number 9.
    con.typeAhead("a");  // pressed while the page was drawn: discarded
    con.then([&] {
        expectText(2, 1, std::string(26, ' '), 3, 3);
        expectText(2, 27, kPagePrompt, 15, 3);
        expectText(2, 27 + int(kPagePrompt.size()), "   ?", 15, 3, true);
        EXPECT_EQ(con.beeps, 1);
    });
    con.type({"x", "B", keys::F(1), keys::kEnter, keys::kEscape});  // ignored, no beep
    look();
    con.type("C");
    look();
    con.then([&] {
        expectText(1, 1, kLogbookHeading, 15, 4);
        EXPECT_EQ(con.beeps, 1 + 1);  // the prompt, the closing message
    });
    con.type("x");
    con.beeps = 0;
    DisplayLogbook(*prog);
    EXPECT_TRUE(con.scriptDone());
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].numbers, numbers(0, 8));
    EXPECT_TRUE(pages[0].prompt);
    EXPECT_EQ(pages[1].numbers, numbers(9, 9));  // the second page begins at row 4
}

TEST_F(ListingTest, AbortEndsOnABlankPageAndTheNextListingStartsAfresh) {
    writeFile("logbook.lgb", records(30));
    look();
    con.type("A");
    con.then([&] {
        // Entries can stand on rows 4 to 21, so this range shows that the abort wiped the first
        // page and drew nothing of the second.
        for (int row = 3; row <= 22; ++row) expectText(row, 1, std::string(80, ' '), 0, 0);
        expectText(1, 69, " END OF LOG ", 15, 4);
        expectText(2, 20, kClosing, 15, 3);
    });
    con.type("x");
    DisplayLogbook(*prog);
    EXPECT_FALSE(prog->st.abortRequested);
    // The file still has its thirty records. Starting at 0 and not at 9 shows that neither the
    // position nor the abort carried over.
    look();
    con.type("a");
    con.type("x");
    DisplayLogbook(*prog);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].numbers, numbers(0, 8));
    EXPECT_TRUE(con.scriptDone());
}

TEST_F(ListingTest, TheCautionComesFromThe195thRecordAndStaysOnLaterPages) {
    struct Case {
        size_t records;
        bool caution;
    };
    for (const Case c : {Case{194, false}, Case{195, true}, Case{205, true}}) {
        SCOPED_TRACE(c.records);
        pages.clear();
        writeFile("logbook.lgb", records(c.records));
        // A full page asks once, so records / 9 keys lead to the closing page: 21 for 194 and 195
        // records, 22 for 205. With 205 the 195th record stands on page 22 and the closing page is
        // page 23, so the caution seen there has outlasted a page change.
        for (size_t i = 0; i < c.records / 9; ++i) con.type("C");
        look();
        con.then([&] {
            if (c.caution) expectColours(1, 30, kCaution.size(), 15, 0, true);
            EXPECT_EQ(con.text(1, 1, int(kLogbookHeading.size())), kLogbookHeading);
        });
        con.type("x");
        DisplayLogbook(*prog);
        EXPECT_TRUE(con.scriptDone());
        ASSERT_EQ(pages.size(), 1u);
        // Nothing read is dropped: the last page ends with the last record.
        EXPECT_EQ(pages[0].numbers.back(), std::to_string(c.records - 1));
        // The 200 in the heading does not limit the reading: all 205 records of the last case are
        // in the table.
        EXPECT_EQ(prog->st.logbookTable.size(), c.records);
        EXPECT_EQ(pages[0].caution, c.caution);
    }
}

TEST_F(ListingTest, FieldsAreReadByTheFileRules) {
    // A comma within quotes belongs to the field, blanks before a field are dropped, and a record
    // cut short still counts, with its remaining fields empty.
    writeFile("logbook.lgb",
              "W1AW,144.390.0,FM,12-20-2026,21:30:05,59,\"hello, world\"\r\n"
              "  K2XY,  432.100.0,USB,12-21-2026,08:00:00,57,plain\r\n"
              "N3ZZ,1294.500.0,CW\r\n");  // cut short
    look();
    con.type("x");
    DisplayLogbook(*prog);
    const EntryList& t = prog->st.logbookTable;
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].notes, "hello, world");
    EXPECT_EQ(t[1].callsign, "K2XY");
    EXPECT_EQ(t[1].frequency, "432.100.0");
    EXPECT_EQ(t[2].mode, "CW");
    EXPECT_EQ(t[2].date, "");
    EXPECT_EQ(t[2].notes, "");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].numbers, numbers(0, 2));
}

TEST_F(ListingTest, ARecordWithoutCallsignEndsTheListing) {
    // The second record begins with a comma, so its callsign is empty. The listing takes that as
    // the end, and record(2) behind it is not shown.
    writeFile("logbook.lgb", record(0) + ",144.390.0,FM,12-20-2026,21:30:05,59,x\r\n" + record(2));
    look();
    con.type("x");
    DisplayLogbook(*prog);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].numbers, numbers(0, 0));
    EXPECT_TRUE(pages[0].endMarker);
}

TEST_F(ListingTest, FieldsTooLongForTheRowAreCutAtColumn80) {
    writeFile("logbook.lgb", "VERYLONGCALLSIGN,144.390.0,FM,12-20-2026,21:30:05,59," +
                                 std::string(90, 'n') + "\r\n" + record(1));
    con.then([&] {
        // The callsign starts at column 70, which leaves 11 columns; "NOTES: " takes 7 of 80,
        // which leaves room for 73 of the 90 letters. The rest must not run on into row 6, where
        // the next entry begins.
        expectText(4, 70, "VERYLONGCAL", 13, 0);
        expectText(5, 1, "NOTES: " + std::string(73, 'n'), 15, 0);
        EXPECT_EQ(con.text(6, 1, 4), " 1  ");
        EXPECT_EQ(con.text(7, 1, 13), "NOTES: note 1");
        expectText(8, 1, std::string(80, ' '), 0, 0);
    });
    con.type("x");
    DisplayLogbook(*prog);
    EXPECT_TRUE(con.scriptDone());
}

TEST_F(ListingTest, EachListingReadsTheFileAsItIsNowAndAMissingFileIsTold) {
    writeFile("logbook.lgb", records(3));
    con.type("x");
    DisplayLogbook(*prog);
    writeFile("logbook.lgb", records(1));  // shortened outside the program
    con.type("x");
    DisplayLogbook(*prog);
    EXPECT_EQ(prog->st.logbookTable.size(), 1u);

    std::filesystem::remove("logbook.lgb");  // the file was closed: it can go
    // Blanks the prompt line before the snapshot, so that the comparison below also proves the
    // message was erased after Escape.
    prog->clearPromptLine();
    const Screen before = screen();
    con.beeps = 0;
    scriptMessageUntilEscape(" FILE NOT FOUND ERROR - PRESS ESC KEY TO RESUME ", {"x", keys::kEnter});
    DisplayLogbook(*prog);
    EXPECT_TRUE(con.scriptDone());
    EXPECT_TRUE(screen() == before);  // nothing of a listing, the prompt line blank
    // The failed listing leaves the table as the listing before had filled it.
    EXPECT_EQ(prog->st.logbookTable.size(), 1u);
}

TEST_F(ListingTest, ADeviceFailureWhileReadingIsAWriteErrorAndListsNothing) {
    std::filesystem::create_symlink("/proc/self/mem", "logbook.lgb");  // reading it fails with EIO
    prog->clearPromptLine();
    const Screen before = screen();
    // Here the file exists and the read fails, so the message differs from the one for a missing
    // file.
    con.then([&] { expectText(13, 1, " WRITE ERROR - PRESS ESC KEY TO RESUME ", 15, 4); });
    con.type(keys::kEscape);
    DisplayLogbook(*prog);
    EXPECT_TRUE(con.scriptDone());
    EXPECT_TRUE(screen() == before);
}

TEST_F(ListingTest, ANameThatCannotBeReadListsNothingAndEnds) {
    // A directory under the file's name brings neither of the two messages above: the listing ends
    // as for an empty log, with one closing page, one beep and no numbers.
    std::filesystem::create_directory("logbook.lgb");
    look();
    con.type("x");
    con.beeps = 0;
    DisplayLogbook(*prog);
    EXPECT_TRUE(con.scriptDone());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].numbers.empty());
    EXPECT_TRUE(pages[0].endMarker);
    EXPECT_EQ(con.beeps, 1);
}

TEST_F(ListingTest, SessionListingShowsTheEntriesMadeSinceStartUp) {
    con.then([&] {
        expectText(1, 1, " SESSION LOG ", 15, 4);
        expectText(1, 65, " END OF SESSION ", 15, 4);
        expectText(2, 20, kClosing, 15, 3);
        expectText(4, 1, std::string(80, ' '), 0, 0);
        // Two beeps, where the closing page of the logbook listing gives one.
        EXPECT_EQ(con.beeps, 2);
    });
    con.type("x");
    con.beeps = 0;
    ViewEntryList(*prog);
    EXPECT_TRUE(showsStatusDisplay());

    radioReports(Info{});
    for (const char* call : {"W1AW", "K2XY", "N3ZZ"}) makeEntry(call, "59", "");
    con.then([&] {
        EXPECT_EQ(con.text(8, 1, 3), " 2 ");  // the third entry made
        EXPECT_EQ(con.text(8, 70, 4), "N3ZZ");
    });
    con.type("x");
    ViewEntryList(*prog);

    // Fills the list up to 200 with copies of the first entry. 22 full pages take 198 of them, so
    // the closing page shows 198 at row 4 and 199 at row 6. In the logbook listing 200 records
    // would bring the caution; here it must stay away.
    prog->st.entryList.resize(200, prog->st.entryList[0]);
    for (size_t i = 0; i < 200 / 9; ++i) con.type("C");
    con.then([&] {
        EXPECT_EQ(con.text(1, 1, 13), " SESSION LOG ");  // its own heading on later pages
        EXPECT_NE(con.text(1, 30, int(kCaution.size())), kCaution);
        EXPECT_EQ(con.text(6, 1, 5), " 199 ");
        expectText(1, 65, " END OF SESSION ", 15, 4);
    });
    con.type("x");
    ViewEntryList(*prog);
    EXPECT_TRUE(con.scriptDone());
    // Listing the entries takes none of them out of the list.
    EXPECT_EQ(EntryCount(*prog), 200u);
}

}  // namespace
}  // namespace rp::test
