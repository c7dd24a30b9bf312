// The ".str" file: the bytes a save writes, what a load reads and sends, and the round trips.
#include "memfile_fixture.h"
#include "memfiles/memfiles.h"

namespace rp::test {
namespace {

// The fields of kRepeaterLine run together after "MW": "0", a space, "05", "00146940000", "4",
// "0", "1", "08", "2". The notes are not sent, and the carriage return follows the semicolon.
const std::string kRepeaterWrite = "MW0 0500146940000401082;\r";

TEST_F(MemFileTest, SaveWritesThirtyCrLfLinesWithTheConstantsInTheirPlaces) {
    auto& t = prog->st.channelTable;
    // The table holds eight digits of frequency and the file eleven, with "0" put before them and
    // "00" behind: "01469400" is saved as "00146940000". By the same rule the empty frequency of
    // an unused slot becomes "000".
    t[5] = record("05", "01469400", "4", "1", "08", "2", "club repeater");
    t[12] = record("12", "01442000", "2", "0", "01", "0", "");
    t[20] = record("20", "12961000", "3", "0", "01", "0", "eme");
    t[20].splitDigit = "1";  // read from some other file: the writer puts "0" all the same
    t[20].spareDigit = "5";
    t[40] = record("10", "01450000", "4", "0", "01", "0", "");  // beyond slot 29: never written
    SaveMemoryFile(*prog, "set.str");
    std::string expected;
    // A record's slot is its place in the file, so empty slots need lines of their own. Without
    // them channel 05 would come back in slot 0 instead of slot 5.
    for (int i = 0; i < 30; ++i) {
        if (i == 5) expected += kRepeaterLine;
        else if (i == 12) expected += "0, ,12,00144200000,2,0,0,01,0,\r\n";
        else if (i == 20) expected += "0, ,20,01296100000,3,0,0,01,0,eme\r\n";
        else expected += kEmptyLine;
    }
    EXPECT_EQ(readFile("set.str"), expected);
}

struct LoadCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> writes;
};

TEST_F(MemFileTest, LoadSendsOneMemoryWriteWithACarriageReturnPerRecord) {
    std::vector<std::string> thirty(30, kEmptyWrite);
    thirty[5] = kRepeaterWrite;
    // In the short-line case the first record takes "0" and the blank from the second line as its
    // offset and notes. The next record then starts at "02", so "00146000000" falls in the second
    // field, for which a write sends a plain space, and "4" in the channel field: "MW02 400010b;".
    const LoadCase cases[] = {
        {"a saved file", fileWith(5, kRepeaterLine), thirty},
        {"Ctrl-Z after the last line, more after it", fileWith(5, kRepeaterLine) + "\x1a" + kRepeaterLine, thirty},
        {"an empty file", "", {}},
        {"only Ctrl-Z", "\x1a", {}},
        {"a short line takes the missing fields from the next one",
         "0, ,01,00145000000,4,0,0,01\r\n0, ,02,00146000000,4,0,0,01,0,b\r\n",
         {"MW0 0100145000000400010;\r", "MW02 400010b;\r"}},
        {"LF line ends, no line end at the end", "0, ,07,00145500000,4,0,0,01,1,x\n0, ,08,00145600000,2,0,0,01,0,",
         {"MW0 0700145500000400011;\r", "MW0 0800145600000200010;\r"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("set.str", c.bytes);
        // The cases share one program and link, so the writes of the case before are dropped here.
        // The slot count has to come down by itself: the empty file follows one of thirty records
        // and must leave 0.
        link.writes.clear();
        scriptLoad("set");
        EXPECT_EQ(runMenu(), "returned");
        EXPECT_EQ(link.writes, c.writes);
        EXPECT_EQ(prog->st.lastSlot, int(c.writes.size()));
    }
}

TEST_F(MemFileTest, ReadingSkipsLeadingBlanksKeepsTrailingOnesAndReadsQuotedFields) {
    // The text between the closing quote and the line end is dropped as part of the second record.
    // If it were read as a field, the third record would start one field late, which the check of
    // its channel would show.
    writeFile("set.str",
              "0, ,03,00145000000,2,0,0,01,0,   spaced notes  \r\n"
              "0, ,04,00145100000,2,0,0,01,0,\"quoted, with comma\"dropped\r\n"
              "0, ,05,00145200000,2,0,0,01,0,last\r\n");
    scriptLoad("set");
    ASSERT_EQ(runMenu(), "returned");
    const auto& t = prog->st.channelTable;
    EXPECT_EQ(t[0].notes, "spaced notes  ");
    // The blank in the file counts as leading and is skipped, so the field is stored empty. The
    // space in a memory write therefore does not come from this field.
    EXPECT_EQ(t[0].blankField, "");
    EXPECT_EQ(t[0].splitDigit, "0");
    // Loading undoes the padding of a save: "00145000000" loses its first digit and is cut to
    // eight, "01450000".
    EXPECT_EQ(t[0].frequency, "01450000");
    EXPECT_EQ(t[1].notes, "quoted, with comma");
    EXPECT_EQ(t[2].channel, "05");
    EXPECT_EQ(t[2].notes, "last");
}

TEST_F(MemFileTest, AFileOfMoreThanFiftyOneRecordsStopsAfterSlotFifty) {
    std::string bytes;
    // The frequency carries the record's number, so the last write shows where reading stopped:
    // record 50 is sent as "00050" followed by the "0" of the sixth field. The table keeps "0050",
    // without the first digit.
    for (int i = 0; i < 60; ++i) bytes += "0, ,,000" + std::to_string(i) + ",,0,,,,\r\n";
    writeFile("big.str", bytes);
    scriptLoad("big");
    ASSERT_EQ(runMenu(), "returned");
    ASSERT_EQ(link.writes.size(), 51u);
    EXPECT_EQ(link.writes[50], "MW0 000500;\r");
    EXPECT_EQ(prog->st.channelTable[50].frequency, "0050");
    EXPECT_EQ(LastSlotChannel(prog->st), "");
}

TEST_F(MemFileTest, AnEmptySlotsFrequencyGrowsByTwoZerosPerLoadAndSaveUpToEleven) {
    writeFile("grow.str", fileWith(5, kRepeaterLine));
    // A load drops one digit and a save adds three, a gain of two: "000" is kept as "00" and saved
    // as "00000". From eleven zeros the load keeps eight, which are saved as eleven again, so the
    // growth ends there.
    const char* expected[] = {"00000", "0000000", "000000000", "00000000000", "00000000000"};
    for (const char* frequency : expected) {
        SCOPED_TRACE(frequency);
        con.type("3");
        typeName("grow");
        con.type({" ", "S"});
        ASSERT_EQ(runMenu(), "returned");
        std::string file;
        for (int i = 0; i < 30; ++i) file += i == 5 ? kRepeaterLine : "0, ,," + std::string(frequency) + ",,0,,,,\r\n";
        EXPECT_EQ(readFile("grow.str"), file);
    }
}

TEST_F(MemFileTest, A1200MHzChannelLoadsDrawsAndSavesBackUnchanged) {
    const std::string line = "0, ,20,01296100000,4,0,1,12,1,eme\r\n";
    writeFile("uhf.str", line);
    con.type("3");
    typeName("uhf");
    con.then([&] { EXPECT_EQ(con.text(14, 58, 21), " 1296.100.0 FM + T 12"); });
    con.type({" ", "S"});
    ASSERT_EQ(runMenu(), "returned");
    EXPECT_EQ(link.writes, std::vector<std::string>{"MW0 2001296100000401121;\r"});
    // Here the digit for 1000 MHz is in use: "01296100000" without its first digit, cut to eight,
    // is "12961000", and the save pads it back to the same eleven.
    EXPECT_EQ(prog->st.channelTable[0].frequency, "12961000");
    std::string file = line;
    // The file had one record, yet a save writes thirty lines. The slots that were not loaded have
    // an empty frequency and so get "000", not the longer zeros of a loaded empty slot.
    for (int i = 1; i < 30; ++i) file += kEmptyLine;
    EXPECT_EQ(readFile("uhf.str"), file);
}

// What the commands take for a memory file: every file a save writes, an empty one and one of
// only a Ctrl-Z; not random bytes, NULs, other programs' text or a line that would shift the
// records after it. The line named is the first that is not a record.
TEST(MemoryFileCheck, SavedAndEmptyFilesPassAndAnythingElseIsNamedByItsLine) {
    std::string random;
    unsigned seed = 12345;
    // A fixed seed gives the same bytes on each run, and unsigned overflow wraps by definition.
    // The shift takes higher bits because the lowest bits of such a generator repeat after a few
    // steps.
    for (int i = 0; i < 1000; ++i) random += static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
    const std::string saved = fileWith(5, kRepeaterLine);
    const struct {
        const char* what;
        std::string bytes;
        size_t line;  // 0: a memory file
        // Left empty for a bad file when only the line number is to be checked, as for the random
        // bytes.
        const char* text;
    } cases[] = {
        {"a saved file", saved, 0, ""},
        {"a saved file of empty slots", fileWith(5, kEmptyLine), 0, ""},
        {"empty", "", 0, ""},
        {"only a Ctrl-Z", "\x1a", 0, ""},
        {"anything after a Ctrl-Z", saved + "\x1a" + random, 0, ""},
        {"blank lines at the end", saved + "\r\n  \r\n", 0, ""},
        {"a record without its line end", "0, ,05,00146940000,4,0,1,08,2,club", 0, ""},
        {"empty notes without a line end", "0, ,05,00146940000,4,0,1,08,2,", 0, ""},
        {"a lone comma", ",", 1, "2 fields where a record has ten"},
        {"random bytes", random, 1, ""},
        {"NULs", std::string(1000, '\0'), 1, "1 field where a record has ten"},
        {"hello world", "hello world", 1, "1 field where a record has ten"},
        {"a logbook line", "W1AW,144.200.0,USB,01-01-2027,12:00:00,59,\r\n", 1, "7 fields where a record has ten"},
        {"CHIRP's CSV", "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,TStep,"
                        "Skip,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n", 1, "18 fields where a record has ten"},
        {"a short line among the records", kRepeaterLine + "0, ,06,00146940000\r\n" + kRepeaterLine, 2,
         "4 fields where a record has ten"},
        {"a comma too many", kRepeaterLine + kRepeaterLine + "0, ,07,00146940000,4,0,1,08,2,a,b\r\n", 3,
         "11 fields where a record has ten"},
        {"a blank line among the records", kRepeaterLine + "\r\n" + kRepeaterLine, 2, "a blank line between the records"},
        {"a double quote that runs over the records behind it",
         kRepeaterLine + "0, ,06,00146940000,4,0,1,08,2,\"club\r\n" + kRepeaterLine + kRepeaterLine, 2,
         "a double quote is not closed: the records behind it would be read as this one's"},
        {"the last record's double quote not closed", kRepeaterLine + "0, ,06,00146940000,4,0,1,08,2,\"club\r\n", 0, ""},
        {"ten fields of text", "a,b,,d,e,f,g,h,i,j\r\n", 1, "the first and the sixth field of a record are a digit each"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto mistake = CheckMemoryFile(c.bytes);
        if (c.line == 0) {
            // The message after << is evaluated only if the check fails, that is, when there is a
            // mistake to read from.
            EXPECT_FALSE(mistake) << mistake->line << ": " << mistake->text;
            continue;
        }
        ASSERT_TRUE(mistake);
        EXPECT_EQ(mistake->line, c.line);
        if (*c.text) {
            EXPECT_EQ(mistake->text, c.text);
        }
    }
}

}  // namespace
}  // namespace rp::test
