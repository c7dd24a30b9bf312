// The ".str" file: the bytes a save writes, what a load reads and sends, and the round trips.
#include "memfile_fixture.h"
#include "memfiles/memfiles.h"

namespace rp::test {
namespace {

const std::string kRepeaterWrite = "MW0 0500146940000401082;\r";

TEST_F(MemFileTest, SaveWritesThirtyCrLfLinesWithTheConstantsInTheirPlaces) {
    auto& t = prog->st.channelTable;
    // A slot holds eight frequency digits and the file eleven: the writer puts 0 before them and
    // 00 after, so 01442000 in slot 12 is written as 00144200000.
    t[5] = record("05", "01469400", "4", "1", "08", "2", "club repeater");
    t[12] = record("12", "01442000", "2", "0", "01", "0", "");
    t[20] = record("20", "12961000", "3", "0", "01", "0", "eme");
    t[20].splitDigit = "1";  // read from some other file: the writer puts "0" all the same
    // The sixth field is a constant as well: the line expected for slot 20 has 0 there, not 5.
    t[20].spareDigit = "5";
    t[40] = record("10", "01450000", "4", "0", "01", "0", "");  // beyond slot 29: never written
    SaveMemoryFile(*prog, "set.str");
    std::string expected;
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
    // In the short-line case the second record begins in mid line, at 02. Its fields are then 02,
    // 00146000000, 4, 0, 0, 01, 0 and b; the second is sent as one blank whatever was read, which
    // gives MW02 400010b.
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
        link.writes.clear();
        scriptLoad("set");
        EXPECT_EQ(runMenu(), "returned");
        EXPECT_EQ(link.writes, c.writes);
        EXPECT_EQ(prog->st.lastSlot, int(c.writes.size()));
    }
}

TEST_F(MemFileTest, ReadingSkipsLeadingBlanksKeepsTrailingOnesAndReadsQuotedFields) {
    writeFile("set.str",
              "0, ,03,00145000000,2,0,0,01,0,   spaced notes  \r\n"
              "0, ,04,00145100000,2,0,0,01,0,\"quoted, with comma\"dropped\r\n"
              "0, ,05,00145200000,2,0,0,01,0,last\r\n");
    scriptLoad("set");
    ASSERT_EQ(runMenu(), "returned");
    const auto& t = prog->st.channelTable;
    EXPECT_EQ(t[0].notes, "spaced notes  ");
    EXPECT_EQ(t[0].blankField, "");
    EXPECT_EQ(t[0].splitDigit, "0");
    EXPECT_EQ(t[0].frequency, "01450000");
    EXPECT_EQ(t[1].notes, "quoted, with comma");
    EXPECT_EQ(t[2].channel, "05");
    EXPECT_EQ(t[2].notes, "last");
}

TEST_F(MemFileTest, AFileOfMoreThanFiftyOneRecordsStopsAfterSlotFifty) {
    std::string bytes;
    // Record 50 has frequency 00050 and no channel, so its command is 00050 and the 0 of the sixth
    // field; the table keeps 0050, without the first digit.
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
    // A load drops the first digit and keeps up to eight, a save adds three. From 000 the slot
    // gets 00 and the file 00000, then 0000 and 0000000, until the file stays at eleven.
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
    // The place on the screen follows the channel number, 20, though the record sits in slot 0.
    con.then([&] { EXPECT_EQ(con.text(14, 58, 21), " 1296.100.0 FM + T 12"); });
    con.type({" ", "S"});
    ASSERT_EQ(runMenu(), "returned");
    EXPECT_EQ(link.writes, std::vector<std::string>{"MW0 2001296100000401121;\r"});
    EXPECT_EQ(prog->st.channelTable[0].frequency, "12961000");
    std::string file = line;
    for (int i = 1; i < 30; ++i) file += kEmptyLine;
    EXPECT_EQ(readFile("uhf.str"), file);
}

}  // namespace
}  // namespace rp::test
