// CHIRP's CSV to and from memory files: the row-by-row rules of the import, the reading of
// CSV as other programs write it, the rows of the export, and the round trip.
#include "exchange/chirp.h"

#include <gtest/gtest.h>

#include "memfile_fixture.h"
#include "memfiles/memfiles.h"

namespace {

using namespace rp;
using chirp::Remark;
using rp::test::record;

const std::string kHeader =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,TStep,Skip,"
    "Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n";
const std::string kEmptyLine = "0, ,,000,,0,,,,\r\n";

// The line a save writes for slot `slot` of the table.
std::string lineOf(const ChannelTable& table, size_t slot) {
    // The slot is copied to the first place of an otherwise empty table, so its line is the first
    // of the file and ends at the first CR LF. The channel number in the line comes from the
    // record and not from its place: slot 5 copied to place 0 still gives "0, ,05,...".
    ChannelTable one;
    one[0] = table[slot];
    const std::string file = FormatMemoryFile(one);
    return file.substr(0, file.find("\r\n"));
}

// Flattens each remark to "line location: text", as in "2 30: left out: location beyond 29", so
// that one comparison covers the number of remarks, their order and their wording.
std::vector<std::string> remarkTexts(const std::vector<Remark>& remarks) {
    std::vector<std::string> out;
    for (const Remark& r : remarks) out.push_back(std::to_string(r.line) + " " + r.location + ": " + r.text);
    return out;
}

TEST(ChirpImport, EachRowBecomesTheLineTheEditorWouldWriteOrIsReported) {
    struct Case {
        const char* what;
        std::string row;   // after the header, on line 2
        std::string line;  // the saved line of its slot; empty: left out
        // Compared whole: an empty list means that the row has to pass without a remark.
        std::vector<std::string> remarks;
    };
    const std::string far80(80, 'x');
    // In an expected line the fields after the frequency in Hz are the mode, a constant 0, the
    // tone switch, the tone number, the offset and the notes. In the first case 146.940000 MHz
    // gives 00146940000, FM gives 4, Tone gives 1, 88.5 Hz is tone 08, minus is 2, and name and
    // comment join to "Club repeater". TSQL takes its tone from cToneFreq, so the second case has
    // 100.0 Hz as tone 12 and not 88.5 Hz as 08. In the last case 145.612550 MHz lies halfway
    // between two steps of 100 Hz and goes up.
    const Case cases[] = {
        {"FM repeater, minus, a tone of the table", "5,Club,146.940000,-,0.600000,Tone,88.5,88.5,023,NN,FM,5.00,,repeater,,,,",
         "0, ,05,00146940000,4,0,1,08,2,Club repeater", {}},
        {"NFM is FM; plus; TSQL sends cToneFreq", "0,,438.650000,+,7.600000,TSQL,88.5,100.0,023,NN,NFM,12.50,,,,,,",
         "0, ,00,00438650000,4,0,1,12,1,", {}},
        {"1200 MHz band, no tone, simplex", "29,EME,1296.100000,,0.000000,,88.5,88.5,023,NN,FM,5.00,,,,,,",
         "0, ,29,01296100000,4,0,0,01,0,EME", {}},
        {"USB", "1,,144.200000,,0.600000,,88.5,88.5,023,NN,USB,5.00,,,,,,", "0, ,01,00144200000,2,0,0,01,0,", {}},
        {"LSB", "2,,432.100000,,0.600000,,88.5,88.5,023,NN,LSB,5.00,,,,,,", "0, ,02,00432100000,1,0,0,01,0,", {}},
        {"CW", "3,,144.050000,,0.600000,,88.5,88.5,023,NN,CW,5.00,,,,,,", "0, ,03,00144050000,3,0,0,01,0,", {}},
        {"NCW is CW-N", "4,,1296.050000,,0.600000,,88.5,88.5,023,NN,NCW,5.00,,,,,,", "0, ,04,01296050000,7,0,0,01,0,", {}},
        {"offset and tone of a USB channel go, as in the editor",
         "6,,144.300000,+,0.600000,Tone,88.5,88.5,023,NN,USB,5.00,,,,,,", "0, ,06,00144300000,2,0,0,01,0,",
         {"2 6: kept as simplex: the radio keeps an offset for FM only",
          "2 6: kept with tone off: the radio keeps a tone for FM only"}},
        {"band edges are inside", "7,,148.000000,,0,,88.5,88.5,023,NN,FM,5.00,,,,,,", "0, ,07,00148000000,4,0,0,01,0,", {}},
        {"a location beyond 29", "30,,146.520000,,0.600000,,88.5,88.5,023,NN,FM,5.00,,,,,,", "",
         {"2 30: left out: location beyond 29"}},
        {"a frequency outside the bands", "8,,223.500000,,0.600000,,88.5,88.5,023,NN,FM,5.00,,,,,,", "",
         {"2 8: left out: frequency 223.500000 MHz outside the radio's bands (144-148, 430-450, 1240-1300 MHz)"}},
        {"a mode the radio lacks", "9,,145.000000,,0.600000,,88.5,88.5,023,NN,AM,5.00,,,,,,", "",
         {"2 9: left out: mode \"AM\" is not on the radio"}},
        {"digital voice", "9,,145.000000,,0.600000,,88.5,88.5,023,NN,DV,5.00,,,CQCQCQ,,,0", "",
         {"2 9: left out: mode \"DV\" is not on the radio"}},
        {"split", "10,,145.000000,split,435.000000,,88.5,88.5,023,NN,FM,5.00,,,,,,", "",
         {"2 10: left out: duplex split (a transmit frequency of its own) is not kept in the radio's memories"}},
        {"duplex off", "10,,145.000000,off,0.000000,,88.5,88.5,023,NN,FM,5.00,,,,,,", "",
         {"2 10: left out: duplex off (no transmitting) is not kept in the radio's memories"}},
        {"every reason of a row", "99,,50.000000,split,0,,88.5,88.5,023,NN,WFM,5.00,,,,,,", "",
         {"2 99: left out: location beyond 29",
          "2 99: left out: frequency 50.000000 MHz outside the radio's bands (144-148, 430-450, 1240-1300 MHz)",
          "2 99: left out: mode \"WFM\" is not on the radio",
          "2 99: left out: duplex split (a transmit frequency of its own) is not kept in the radio's memories"}},
        {"leading zeros", "007,,145.000000,,0,,88.5,88.5,023,NN,FM,5.00,,,,,,", "0, ,07,00145000000,4,0,0,01,0,", {}},
        {"a location that is no number", "x,,145.000000,,0,,88.5,88.5,023,NN,FM,5.00,,,,,,", "",
         {"2 x: left out: location \"x\" is not a channel number"}},
        {"DTCS", "11,,145.000000,-,0.600000,DTCS,88.5,88.5,023,NN,FM,5.00,,,,,,", "0, ,11,00145000000,4,0,0,01,2,",
         {"2 11: kept with tone off: tone mode DTCS is not on the radio"}},
        {"Cross", "12,,145.000000,,0.600000,Cross,88.5,88.5,023,NN,FM,5.00,,,,,,", "0, ,12,00145000000,4,0,0,01,0,",
         {"2 12: kept with tone off: tone mode Cross is not on the radio"}},
        {"a tone the radio lacks", "13,,145.000000,,0.600000,Tone,69.3,69.3,023,NN,FM,5.00,,,,,,",
         "0, ,13,00145000000,4,0,0,01,0,", {"2 13: kept with tone off: tone \"69.3\" Hz is not one of the radio's 38 tones"}},
        {"the highest and lowest tones", "14,,145.000000,,0,Tone,250.3,67.0,023,NN,FM,5.00,,,,,,",
         "0, ,14,00145000000,4,0,1,38,0,", {}},
        {"notes: commas made blanks, code page 437, one blank between",
         "15,\"Z\xC3\xBCrich, Nord\",145.600000,,0,,88.5,88.5,023,NN,FM,5.00,,\"a,b\",,,,",
         "0, ,15,00145600000,4,0,0,01,0,Z\x81rich  Nord a b", {}},
        {"notes: a character code page 437 lacks", "16,\xE2\x82\xAC" "5,145.600000,,0,,88.5,88.5,023,NN,FM,5.00,,,,,,",
         "0, ,16,00145600000,4,0,0,01,0,5",
         {"2 16: kept without 1 character of the notes that code page 437 lacks"}},
        {"notes: cut to 70", "17," + far80 + ",145.600000,,0,,88.5,88.5,023,NN,FM,5.00,,,,,,",
         "0, ,17,00145600000,4,0,0,01,0," + std::string(70, 'x'), {"2 17: kept with the notes cut to 70 characters"}},
        {"notes: a comment alone, a line end in a quoted name",
         "18,\"two\nlines\",145.600000,,0,,88.5,88.5,023,NN,FM,5.00,,,,,,", "0, ,18,00145600000,4,0,0,01,0,two lines", {}},
        {"notes: an opening double quote would make the loader read past the line",
         "19,\"\"\"Q\"\" club\",145.600000,,0,,88.5,88.5,023,NN,FM,5.00,,,,,,", "0, ,19,00145600000,4,0,0,01,0,'Q\" club",
         {"2 19: kept with the notes' opening double quote made an apostrophe"}},
        {"a frequency finer than 100 Hz", "20,,145.612550,,0,,88.5,88.5,023,NN,FM,5.00,,,,,,", "0, ,20,00145612600,4,0,0,01,0,",
         {"2 20: kept with the frequency rounded to 145.612600 MHz"}},
    };
    // Each row is imported as a file of its own, so no case can replace the channel of another.
    for (const Case& c : cases) {
        const chirp::Imported im = chirp::importCsv(kHeader + c.row + "\r\n");
        // Leaving a row out is a remark and not an error. The error text is for a file that cannot
        // be read as CHIRP CSV at all, so it stays empty even when no channel was taken.
        EXPECT_EQ(im.error, "") << c.what;
        EXPECT_EQ(remarkTexts(im.remarks), c.remarks) << c.what;
        EXPECT_EQ(im.channels, c.line.empty() ? 0 : 1) << c.what;
        std::string found;
        // All slots are searched, since a case does not name its slot. When nothing was stored,
        // found stays empty and so equals the empty line of a row left out.
        for (size_t slot = 0; slot < 30; ++slot) {
            if (!im.table[slot].channel.empty()) found = lineOf(im.table, slot);
        }
        EXPECT_EQ(found, c.line) << c.what;
    }
}

// A remark quotes the file and goes to a terminal: controls, ESC and bytes above 0x7F are "?".
TEST(ChirpImport, RemarksOfABinaryRowHoldNoControlByte) {
    const chirp::Imported im = chirp::importCsv(
        kHeader + "\x1b[31m5\x07,,145.600000,,0,,88.5,88.5,023,NN,\x1b]2;x\x9b\xff,5.00,,,,,,\r\n");
    EXPECT_EQ(remarkTexts(im.remarks), (std::vector<std::string>{
                                           "2 ?[31m5?: left out: location \"?[31m5?\" is not a channel number",
                                           "2 ?[31m5?: left out: mode \"?]2;x??\" is not on the radio",
                                       }));
}

TEST(ChirpImport, ColumnsByNameInAnyOrderWithOrWithoutQuotesBomAndCrLf) {
    // What slot 5 must hold for each file below, however the CSV is written: 88.5 Hz as tone 08,
    // minus as 2, and no blank after the name, since none of the files gives a comment.
    const std::string expected = "0, ,05,00146940000,4,0,1,08,2,Club";
    // The second file cuts the CR LF off the header to end its lines with LF alone. The fourth has
    // a blank before FM, 146.94 without the trailing zeros and TSQL with cToneFreq, and still has
    // to give the same line. In the last one the row ends after cToneFreq, so the missing Mode has
    // to count as FM.
    const struct {
        const char* what;
        std::string csv;
    } cases[] = {
        {"CHIRP's own", kHeader + "5,Club,146.940000,-,0.600000,Tone,88.5,88.5,023,NN,FM,5.00,,,,,,\r\n"},
        {"LF, a byte-order mark", "\xEF\xBB\xBF" + kHeader.substr(0, kHeader.size() - 2) +
                                      "\n5,Club,146.940000,-,0.600000,Tone,88.5,88.5,023,NN,FM,5.00,,,,,,\n"},
        {"every field quoted", "\"Location\",\"Name\",\"Frequency\",\"Duplex\",\"Tone\",\"rToneFreq\",\"Mode\"\r\n"
                               "\"5\",\"Club\",\"146.940000\",\"-\",\"Tone\",\"88.5\",\"FM\"\r\n"},
        {"another order, only some columns, no line end at the end",
         "Mode,Tone,cToneFreq,Frequency,Duplex,Location,Name\n FM,TSQL,88.5,146.94,-,05,Club"},
        {"blank lines, a row shorter than the header", kHeader + "\r\n5,Club,146.940000,-,0.600000,Tone,88.5,88.5\r\n\r\n"},
    };
    for (const auto& c : cases) {
        const chirp::Imported im = chirp::importCsv(c.csv);
        EXPECT_EQ(im.error, "") << c.what;
        EXPECT_EQ(remarkTexts(im.remarks), std::vector<std::string>{}) << c.what;
        EXPECT_EQ(lineOf(im.table, 5), expected) << c.what;
        // One channel, so neither the header nor a blank line was counted as a row.
        EXPECT_EQ(im.channels, 1) << c.what;
    }
    // Without a Mode column a row is FM, as CHIRP takes it.
    EXPECT_EQ(lineOf(chirp::importCsv("Location,Frequency\n3,145.5\n").table, 3), "0, ,03,00145500000,4,0,0,01,0,");
}

TEST(ChirpImport, LinesCountedAcrossQuotedLineEndsAndTheLaterOfTwoRowsWins) {
    const std::string csv = kHeader +
                            "4,\"a\r\nb\",145.000000,,0,,88.5,88.5,023,NN,FM,5.00,,,,,,\r\n"   // lines 2-3
                            "40,,145.000000,,0,,88.5,88.5,023,NN,FM,5.00,,,,,,\r\n"            // line 4
                            "4,second,145.500000,,0,,88.5,88.5,023,NN,FM,5.00,,,,,,\r\n";     // line 5
    const chirp::Imported im = chirp::importCsv(csv);
    EXPECT_EQ(remarkTexts(im.remarks),
              (std::vector<std::string>{"4 40: left out: location beyond 29", "2 4: left out: line 5 has the same location"}));
    EXPECT_EQ(lineOf(im.table, 4), "0, ,04,00145500000,4,0,0,01,0,second");
    // The replaced row does not count as a channel.
    EXPECT_EQ(im.channels, 1);
}

TEST(ChirpImport, AFileThatIsNotChirpCsvIsAnErrorWithNothingTaken) {
    // The third file is a line of a memory file: it is taken for the header and refused because it
    // names no Location column. A byte-order mark and blank lines alone do not make a header.
    const struct {
        std::string csv;
        std::string error;
    } cases[] = {
        {"", "no header row: not a CHIRP CSV file"},
        {"\xEF\xBB\xBF\r\n\r\n", "no header row: not a CHIRP CSV file"},
        {"0, ,05,00146940000,4,0,1,08,2,club\r\n", "no Location column: not a CHIRP CSV file"},
        {"Location,Name\r\n1,x\r\n", "no Frequency column: not a CHIRP CSV file"},
    };
    for (const auto& c : cases) {
        const chirp::Imported im = chirp::importCsv(c.csv);
        EXPECT_EQ(im.error, c.error) << c.csv;
        EXPECT_EQ(im.channels, 0);
    }
    // The open quote takes in the rest of the file, the row of location 6 included. Row 5 is left
    // with two fields, so its frequency is empty, and the cause follows as a remark of its own.
    const chirp::Imported open = chirp::importCsv(kHeader + "5,\"never closed,146.94\r\n6,x,145.0\r\n");
    EXPECT_EQ(remarkTexts(open.remarks),
              (std::vector<std::string>{"2 5: left out: frequency \"\" is not a frequency in MHz",
                                        "2 5: read to the end of the file: a quoted field is never closed"}));
}

TEST(ChirpImport, MegahertzAsChirpWritesAndReadsThem) {
    // A seventh decimal is refused, as it would be finer than 1 Hz, and so are a sign, an
    // exponent, a second point and a number as large as 9999999. A leading blank and the unit MHz
    // are accepted.
    const struct {
        const char* text;
        // Whole Hz, or -1 for a text that is not accepted as a frequency.
        long long hz;
    } cases[] = {{"146.940000", 146940000}, {"146.94", 146940000}, {" 1296.1 MHz", 1296100000}, {"145", 145000000},
                 {".5", 500000},           {"145.1234567", -1},     {"", -1},                   {"1e8", -1},
                 {"-145.0", -1},           {"145.5.5", -1},         {"9999999", -1}};
    for (const auto& c : cases) EXPECT_EQ(chirp::parseMegahertz(c.text), c.hz) << c.text;
}

TEST(ChirpExport, OneRowPerChannelWithAFrequencyInChannelOrder) {
    // Remarks count the records from 1 with the empty first one included, so channel 13 is record
    // 5. Frequencies are eight digits in steps of 100 Hz: 01469400 is 146.9400 MHz. Of the 14
    // records one is empty and passed over without a remark, six cannot be exported, and the first
    // channel 20 gives way to the last, which leaves six rows.
    const std::vector<MemoryChannelRecord> records = {
        record("", "00", "", "", "", "", ""),                               // no channel
        record("20", "12961000", "7", "0", "01", "0", "eme"),                // 23 cm, CW-N
        record("05", "01469400", "4", "1", "08", "2", "club repeater"),     // 2 m, minus, tone
        record("12", "04386500", "4", "1", "38", "1", "Z\x81rich, \"x\""),  // 70 cm, plus; quoted name
        record("13", "00000000", "4", "0", "01", "0", ""),                  // no frequency
        record("31", "01450000", "4", "0", "01", "0", ""),                  // beyond the table
        record("14", "0145", "4", "0", "01", "0", ""),                       // not eight digits
        record("15", "01450000", "5", "0", "01", "0", ""),                  // a mode the radio lacks
        record("16", "01450000", "4", "1", "39", "0", ""),                  // a tone it lacks
        record("17", "01450000", "4", "0", "01", "3", ""),                  // an offset it lacks
        record("01", "01442000", "2", "0", "01", "0", ""),
        record("02", "04321000", "1", "0", "01", "0", ""),
        record("03", "01440500", "3", "0", "01", "0", ""),
        record("20", "12960500", "4", "1", "01", "2", ""),                  // channel 20 again
    };
    chirp::OffsetAmounts amounts;
    // A record holds only the direction of the offset, so its size in Hz has to come from here.
    // Channel 12 shows the 7.6 MHz set here, while channels 5 and 20 show 0.6 and 12 MHz from the
    // amounts left as they were.
    amounts.band70cm = 7600000;
    const chirp::Exported ex = chirp::exportCsv(records, amounts);
    // The rows come out by channel, though 20 stands second in the input and 01 eleventh. The tone
    // goes to both tone columns, and a channel without one gets 88.5 there and an empty Tone
    // column. The notes of channel 12 go from code page 437 to UTF-8, 0x81 becoming 0xC3 0xBC, and
    // as they hold a comma and quotes, the field is quoted and the inner quotes are doubled.
    EXPECT_EQ(ex.csv, kHeader +
                          "1,,144.200000,,0.000000,,88.5,88.5,023,NN,USB,5.00,,,,,,\r\n"
                          "2,,432.100000,,0.000000,,88.5,88.5,023,NN,LSB,5.00,,,,,,\r\n"
                          "3,,144.050000,,0.000000,,88.5,88.5,023,NN,CW,5.00,,,,,,\r\n"
                          "5,club repeater,146.940000,-,0.600000,Tone,88.5,88.5,023,NN,FM,5.00,,,,,,\r\n"
                          "12,\"Z\xC3\xBCrich, \"\"x\"\"\",438.650000,+,7.600000,Tone,250.3,250.3,023,NN,FM,5.00,,,,,,\r\n"
                          "20,,1296.050000,-,12.000000,Tone,67.0,67.0,023,NN,FM,5.00,,,,,,\r\n");
    EXPECT_EQ(ex.channels, 6);
    // Six remarks follow the order of the records; the one on the replaced record 2 comes after
    // them.
    EXPECT_EQ(remarkTexts(ex.remarks),
              (std::vector<std::string>{
                  "5 13: left out: it holds no frequency", "6 31: left out: channel outside 00-29",
                  "7 14: left out: frequency \"0145\" is not a frequency field of eight digits",
                  "8 15: left out: mode \"5\" is not one of the radio's",
                  "9 16: left out: tone \"1\" with number \"39\" is not one of the radio's",
                  "10 17: left out: offset \"3\" is not 0, 1 or 2", "2 20: left out: record 14 has the same channel"}));
}

TEST(ChirpRoundTrip, ExportThenImportGivesBackTheFileByteForByte) {
    // Channels the editor makes: every mode, offset and band, tones on and off, notes of the
    // PC's letters and signs (bytes 1-255 but the line ends, Ctrl-Z and the comma).
    ChannelTable table;
    const char* modes[] = {"4", "2", "1", "3", "7"};
    // The whole MHz of a frequency field; the loop adds four digits in steps of 100 Hz.
    const char* bands[] = {"0144", "0146", "0430", "0449", "1240", "1299"};
    std::string pcBytes;
    for (int b = 1; b < 256; ++b) {
        // An import turns an opening double quote into an apostrophe and a comma into a blank, so
        // notes with these could not come back as they were. A quote and blanks in places that do
        // survive are tried in channel 29.
        if (b != '\r' && b != '\n' && b != 0x1a && b != ',' && b != '"' && b != ' ') pcBytes += static_cast<char>(b);
    }
    for (int ch = 0; ch < 30; ++ch) {
        // With two slots empty 28 channels remain, and each gap has to come back as a gap.
        if (ch == 7 || ch == 23) continue;  // empty slots stay empty
        MemoryChannelRecord& r = table[static_cast<size_t>(ch)];
        const std::string mode = modes[ch % 5];
        // Only FM channels get a tone or an offset here: the import drops both for the other
        // modes, so such a record could not return unchanged.
        const bool fm = mode == "4";
        char digits[8];
        // Keeps the last four digits of the product, with leading zeros: channel 9 gives 11133, so
        // 1133, which with its band 0449 makes 449.1133 MHz.
        std::snprintf(digits, sizeof digits, "%04d", (ch * 1237) % 10000);
        // FM falls on channels 0, 5, 10, 15, 20 and 25, which between them take all six bands and
        // all three offsets. The odd ones get tones 13, 23 and 33, two digits long and within the
        // radio's 38. The notes start 8 bytes further on for each channel, so they overlap, and
        // from channel 24 on fewer than 70 bytes are left.
        r = record(ch < 10 ? "0" + std::to_string(ch) : std::to_string(ch), bands[ch % 6] + std::string(digits), mode,
                fm && ch % 2 ? "1" : "0", fm && ch % 2 ? std::to_string(ch + 8) : "01",
                fm ? std::to_string(ch % 3) : "0", pcBytes.substr(static_cast<size_t>(ch) * 8, 70));
    }
    table[29].notes = "trailing blanks and a \" inside  ";
    const std::string file = FormatMemoryFile(table);
    // The export starts from the file's text read back and not from the table, so the reading of
    // memory files is part of the trip.
    const chirp::Exported ex = chirp::exportCsv(ReadMemoryFileRecords(file));
    EXPECT_EQ(ex.remarks.size(), 0u);
    EXPECT_EQ(ex.channels, 28);
    const chirp::Imported im = chirp::importCsv(ex.csv);
    EXPECT_EQ(remarkTexts(im.remarks), std::vector<std::string>{});
    // Whole files are compared, so the lines of the empty slots 7 and 23 count too.
    EXPECT_EQ(FormatMemoryFile(im.table), file);
}

TEST(MemoryFileName, TheMenusRuleForATypedName) {
    // Blanks at the ends go, then the name is cut to eight characters, and a point is refused only
    // in what remains: "abcdefgh.x" loses its point with the cut and passes, while "club.str"
    // still has it and gives no name. An empty name is not refused and gives ".str".
    const struct {
        const char* typed;
        std::optional<std::string> name;
    } cases[] = {{"club", "club.str"},         {"  club  ", "club.str"}, {"repeaters", "repeater.str"},
                 {"abcdefgh.x", "abcdefgh.str"}, {"club.str", std::nullopt}, {"a.b", std::nullopt}, {"", ".str"}};
    for (const auto& c : cases) EXPECT_EQ(MemoryFileNameOf(c.typed), c.name) << c.typed;
}

}  // namespace
