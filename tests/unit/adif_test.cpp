// The logbook as ADIF: every field of every record, the header, the conversion of the
// computer's local time to UTC across daylight-saving changes, and the lines that cannot go.
#include "exchange/adif.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "adi_parse.h"

namespace {

using namespace rp;

// The process's time zone for one test; the old one comes back afterwards.
class TimeZone {
public:
    // Must be held in a named local: a temporary would be destroyed at the end of its statement
    // and give the zone back before the export runs. TZ belongs to the whole process, so two of
    // these alive at once must end in reverse order.
    explicit TimeZone(const char* tz) {
        // Copied into a string because the pointer from getenv may no longer be valid once setenv
        // has changed the variable.
        if (const char* old = std::getenv("TZ")) old_ = old;
        // Kept apart from the text, since a TZ set to the empty string and a TZ not set at all
        // must each come back as they were.
        hadOld_ = std::getenv("TZ") != nullptr;
        setenv("TZ", tz, 1);
        // Makes the C library take up the new TZ now; changing the variable alone need not reach
        // every conversion function.
        tzset();
    }
    // Runs on any way out of the test body, also when a failed ASSERT returns early, so the next
    // test does not inherit this zone.
    ~TimeZone() {
        if (hadOld_) {
            setenv("TZ", old_.c_str(), 1);
        } else {
            // There was no TZ before, so an empty one must not be left behind: the C library may
            // read that as a zone of its own rather than as the system's default.
            unsetenv("TZ");
        }
        // Without this second call the library could go on converting with the test's zone
        // although the variable is already back.
        tzset();
    }

private:
    std::string old_;
    // Decides between the two ways back in the destructor; false means old_ holds nothing to
    // restore.
    bool hadOld_ = false;
};

// One export seen from both sides: what the exporter says of its work (counts, reports, raw text)
// and what the strict reader finds in that text.
struct Exported {
    adif::ExportResult result;
    adi::File file;
};

// Runs the exporter, then reads its output back with adi::parse, so a test using this helper also
// checks that the output is well formed and that the count of written records is true. The checks
// are EXPECT because gtest's ASSERT returns without a value and cannot stand in a function that
// returns one. Tests needing other options, such as a satellite text, call ExportLogbook
// themselves.
Exported exportText(const std::string& text, bool utc = false, const std::string& myCall = "") {
    adif::ExportOptions o;
    o.sourceName = "logbook.lgb";
    o.clockKeepsUtc = utc;
    o.myCall = myCall;
    // A fixed moment, so that the header's CREATED_TIMESTAMP can be compared with a constant.
    o.created = 1735732800;  // 2025-01-01 12:00:00 UTC
    // The file starts out empty because it can only be parsed from result.adi, which exists once
    // this line is done.
    Exported e{adif::ExportLogbook(text, o), {}};
    e.file = adi::parse(e.result.adi);
    // The raw text is printed on failure, since the reader's message gives no more than a byte
    // position in it.
    EXPECT_EQ(e.file.error, "") << e.result.adi;
    EXPECT_EQ(e.file.records.size(), e.result.written);
    return e;
}

// The reports as "line: text" for a compact comparison.
std::vector<std::string> reports(const adif::ExportResult& r) {
    std::vector<std::string> out;
    // The number is the one the exporter reports, counted from 1, so the expected lists below can
    // be matched with the numbered input lines.
    for (const auto& rep : r.reports) out.push_back(std::to_string(rep.line) + ": " + rep.text);
    return out;
}

TEST(AdifExport, HeaderNamesTheVersionTheProgramAndTheMomentInUtc) {
    // A zone away from UTC on purpose: noon UTC is 07:00 in New York, so a header stamped in local
    // time would show 070000 instead of 120000.
    TimeZone tz("America/New_York");
    const Exported e = exportText("");
    // The reader takes all text before the first '<', line end included, hence the \n.
    EXPECT_EQ(e.file.headerText, "rigpilot logbook logbook.lgb in ADIF\n");
    // The whole map is compared, so a header field too many fails as surely as one missing.
    EXPECT_EQ(e.file.header, (adi::Record{{"ADIF_VER", "3.1.4"},
                                          {"PROGRAMID", "rigpilot"},
                                          {"PROGRAMVERSION", RIGPILOT_VERSION},
                                          {"CREATED_TIMESTAMP", "20250101 120000"}}));
    EXPECT_TRUE(e.file.records.empty());
    EXPECT_TRUE(e.result.reports.empty());
}

// One logbook file of every kind of line, in Berlin (CET, CEST from the last Sunday of March
// 02:00 to the last Sunday of October 03:00).
TEST(AdifExport, EveryLineOfALogbookInBerlin) {
    // Berlin is one hour ahead of UTC in winter and two in summer: 14:05:09 on 15 June must come
    // out as 120509, 08:00:00 on 10 January as 070000.
    TimeZone tz("Europe/Berlin");
    // Lines are counted as they stand in the text, so the quoted note over two lines takes 18 and
    // 19 and the cut line after it is 20. Adding or removing a line here shifts the numbers in the
    // expected reports.
    const std::string lgb =
        // 1-6: the entry dialog's own lines, every mode the radio has
        "W1AW,144.390.0,FM,06-15-2024,14:05:09,59,first contact\r\n"
        "DL2ABC,432.100.0,USB,01-10-2024,08:00:00,57,\r\n"
        "G4XYZ,1296.200.5,LSB,01-10-2024,09:00:00,59+20,tropo\r\n"
        "OK1CW,144.050.0,CW,01-10-2024,10:00:00,599,\r\n"
        "F5NAR,144.060.0,CW-N,01-10-2024,10:30:00,579,narrow\r\n"
        "I0AM,144.500.0,AM,01-10-2024,11:00:00,5,\r\n"
        // 7-8: FSK; before any reply from the radio (empty frequency and mode)
        "SP9TTY,432.600.0,FSK,01-10-2024,12:00:00,599,\r\n"
        "ON4NIL,,,01-10-2024,13:00:00,55,no radio yet\r\n"
        // 9-12: both sides of the two daylight-saving changes of 2024
        "PA1A,144.300.0,USB,03-30-2024,12:00:00,59,\r\n"
        "PA1B,144.300.0,USB,03-31-2024,12:00:00,59,\r\n"
        "PA1C,144.300.0,USB,10-26-2024,12:00:00,59,\r\n"
        "PA1D,144.300.0,USB,10-27-2024,12:00:00,59,\r\n"
        // 13: the year's last evening stays in the old year in Berlin
        "HB9NY,144.300.0,USB,12-31-2024,23:30:00,59,happy new year\r\n"
        // 14-15: edited by hand: blanks, quotes around fields with commas, a lower-case mode
        "  EA3Q , 144.390.0 ,fm,02-29-2024,00:15:00, 59 ,\"qth Barcelona, loc JN11\"\r\n"
        "\"S5 0A\",\"145.500.0\",\"FM\",\"02-01-2024\",\"23:59:59\",\"5/9\",\"a, b\" trailing\r\n"
        // 16: a note in code page 437 (\x82 is e-acute, \x84 a-umlaut)
        "OE1XX,144.390.0,FM,02-01-2024,10:00:00,59,caf\x82 K\x84se\r\n"
        // 17: a line of blanks holds nothing
        "   \r\n"
        // 18-19: a quoted note over two lines
        "OZ1Q,144.390.0,FM,02-01-2024,10:00:00,59,\"two\r\nlines\"\r\n"
        // 20: a cut line: the disk filled during Alt-A
        "SM5CUT,144.390.0,FM,02-0";
    const Exported e = exportText(lgb);
    // Records in the order of the input. Whole maps are compared, so a field not listed must be
    // absent: ON4NIL has no FREQ, BAND or MODE, and an empty note gives no COMMENT. Frequencies
    // lose the second point and their trailing zeros (1296.200.5 becomes 1296.2005), USB and LSB
    // become SSB with a SUBMODE, CW-N becomes CW and FSK becomes RTTY. EA3Q's 00:15 on 29 February
    // is 23:15 UTC on the 28th, so the date moves too.
    const std::vector<adi::Record> want = {
        {{"CALL", "W1AW"}, {"QSO_DATE", "20240615"}, {"TIME_ON", "120509"}, {"FREQ", "144.39"}, {"BAND", "2m"},
         {"MODE", "FM"}, {"RST_SENT", "59"}, {"COMMENT", "first contact"}},
        {{"CALL", "DL2ABC"}, {"QSO_DATE", "20240110"}, {"TIME_ON", "070000"}, {"FREQ", "432.1"}, {"BAND", "70cm"},
         {"MODE", "SSB"}, {"SUBMODE", "USB"}, {"RST_SENT", "57"}},
        {{"CALL", "G4XYZ"}, {"QSO_DATE", "20240110"}, {"TIME_ON", "080000"}, {"FREQ", "1296.2005"},
         {"BAND", "23cm"}, {"MODE", "SSB"}, {"SUBMODE", "LSB"}, {"RST_SENT", "59+20"}, {"COMMENT", "tropo"}},
        {{"CALL", "OK1CW"}, {"QSO_DATE", "20240110"}, {"TIME_ON", "090000"}, {"FREQ", "144.05"}, {"BAND", "2m"},
         {"MODE", "CW"}, {"RST_SENT", "599"}},
        {{"CALL", "F5NAR"}, {"QSO_DATE", "20240110"}, {"TIME_ON", "093000"}, {"FREQ", "144.06"}, {"BAND", "2m"},
         {"MODE", "CW"}, {"RST_SENT", "579"}, {"COMMENT", "narrow"}},
        {{"CALL", "I0AM"}, {"QSO_DATE", "20240110"}, {"TIME_ON", "100000"}, {"FREQ", "144.5"}, {"BAND", "2m"},
         {"MODE", "AM"}, {"RST_SENT", "5"}},
        {{"CALL", "SP9TTY"}, {"QSO_DATE", "20240110"}, {"TIME_ON", "110000"}, {"FREQ", "432.6"}, {"BAND", "70cm"},
         {"MODE", "RTTY"}, {"RST_SENT", "599"}},
        {{"CALL", "ON4NIL"}, {"QSO_DATE", "20240110"}, {"TIME_ON", "120000"}, {"RST_SENT", "55"},
         {"COMMENT", "no radio yet"}},
        {{"CALL", "PA1A"}, {"QSO_DATE", "20240330"}, {"TIME_ON", "110000"}, {"FREQ", "144.3"}, {"BAND", "2m"},
         {"MODE", "SSB"}, {"SUBMODE", "USB"}, {"RST_SENT", "59"}},
        {{"CALL", "PA1B"}, {"QSO_DATE", "20240331"}, {"TIME_ON", "100000"}, {"FREQ", "144.3"}, {"BAND", "2m"},
         {"MODE", "SSB"}, {"SUBMODE", "USB"}, {"RST_SENT", "59"}},
        {{"CALL", "PA1C"}, {"QSO_DATE", "20241026"}, {"TIME_ON", "100000"}, {"FREQ", "144.3"}, {"BAND", "2m"},
         {"MODE", "SSB"}, {"SUBMODE", "USB"}, {"RST_SENT", "59"}},
        {{"CALL", "PA1D"}, {"QSO_DATE", "20241027"}, {"TIME_ON", "110000"}, {"FREQ", "144.3"}, {"BAND", "2m"},
         {"MODE", "SSB"}, {"SUBMODE", "USB"}, {"RST_SENT", "59"}},
        {{"CALL", "HB9NY"}, {"QSO_DATE", "20241231"}, {"TIME_ON", "223000"}, {"FREQ", "144.3"}, {"BAND", "2m"},
         {"MODE", "SSB"}, {"SUBMODE", "USB"}, {"RST_SENT", "59"}, {"COMMENT", "happy new year"}},
        {{"CALL", "EA3Q"}, {"QSO_DATE", "20240228"}, {"TIME_ON", "231500"}, {"FREQ", "144.39"}, {"BAND", "2m"},
         {"MODE", "FM"}, {"RST_SENT", "59"}, {"COMMENT", "qth Barcelona, loc JN11"}},
        {{"CALL", "S5 0A"}, {"QSO_DATE", "20240201"}, {"TIME_ON", "225959"}, {"FREQ", "145.5"}, {"BAND", "2m"},
         {"MODE", "FM"}, {"RST_SENT", "5/9"}, {"COMMENT", "a, b"}},
        {{"CALL", "OE1XX"}, {"QSO_DATE", "20240201"}, {"TIME_ON", "090000"}, {"FREQ", "144.39"}, {"BAND", "2m"},
         {"MODE", "FM"}, {"RST_SENT", "59"}, {"COMMENT", "caf? K?se"}},
        {{"CALL", "OZ1Q"}, {"QSO_DATE", "20240201"}, {"TIME_ON", "090000"}, {"FREQ", "144.39"}, {"BAND", "2m"},
         {"MODE", "FM"}, {"RST_SENT", "59"}, {"COMMENT", "two??lines"}},
    };
    // ASSERT, because the loop below indexes both lists by the same number and would run past the
    // shorter one.
    ASSERT_EQ(e.file.records.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(e.file.records[i], want[i]) << "record " << i;
    EXPECT_EQ(reports(e.result), (std::vector<std::string>{
                                     "16: 2 characters of the notes outside printable ASCII written as \"?\"",
                                     "18: 2 characters of the notes outside printable ASCII written as \"?\"",
                                     "20: 4 fields where a contact has 7; left out",
                                 }));
    // Just the cut line counts as left out; the contacts of 16 and 18 were reported but still
    // written.
    EXPECT_EQ(e.result.leftOut, 1u);
}

// New York, where the year's last evening is already the new year in UTC, and the hour the
// clocks show twice or never.
TEST(AdifExport, DaylightSavingAndTheNewYearInNewYork) {
    TimeZone tz("America/New_York");
    // The first two rows stand on either side of midnight UTC: 23:30 plus five hours is 04:30 on
    // the next day and in the next year, 18:59:59 is the last second of the old one. In the
    // skipped hour the winter offset holds (02:30 + 5 h = 07:30), in the repeated hour the summer
    // one (01:30 + 4 h = 05:30).
    const struct {
        const char* date;
        const char* time;
        const char* qsoDate;
        const char* timeOn;
        const char* report;  // empty: none
    } cases[] = {
        {"12-31-2024", "23:30:00", "20250101", "043000", ""},
        {"12-31-2024", "18:59:59", "20241231", "235959", ""},
        {"03-09-2024", "12:00:00", "20240309", "170000", ""},  // EST, UTC-5
        {"03-10-2024", "12:00:00", "20240310", "160000", ""},  // EDT, UTC-4
        {"11-02-2024", "12:00:00", "20241102", "160000", ""},
        {"11-03-2024", "12:00:00", "20241103", "170000", ""},
        {"03-10-2024", "02:30:00", "20240310", "073000",
         "the local time falls in the hour skipped when daylight saving began; taken as 07:30 UTC"},
        {"11-03-2024", "01:30:00", "20241103", "053000",
         "the local time was shown twice when daylight saving ended; taken as the first, 05:30 UTC"},
    };
    for (const auto& c : cases) {
        // Each case is a logbook of its own with a single line, which is why an expected report
        // carries the number 1.
        const Exported e = exportText(std::string("K2NY,144.200.0,USB,") + c.date + "," + c.time + ",59,\r\n");
        // Stops here when the record is missing, since records[0] is read next.
        ASSERT_EQ(e.file.records.size(), 1u) << c.date << " " << c.time;
        EXPECT_EQ(e.file.records[0].at("QSO_DATE"), c.qsoDate) << c.date << " " << c.time;
        EXPECT_EQ(e.file.records[0].at("TIME_ON"), c.timeOn) << c.date << " " << c.time;
        // An empty report text stands for an empty list, so an ordinary time must pass without any
        // remark.
        EXPECT_EQ(reports(e.result), *c.report ? std::vector<std::string>{std::string("1: ") + c.report}
                                               : std::vector<std::string>{})
            << c.date << " " << c.time;
    }
}

TEST(AdifExport, WithUtcTheClockIsTakenAsItIsAndMyCallGoesIntoEveryRecord) {
    // The zone is set although it must have no effect: a conversion made by mistake would turn
    // 23:30 into 22:30.
    TimeZone tz("Europe/Berlin");
    // The second time, 02:30 on 31 March 2024, does not exist on Berlin's clocks. Taken as UTC it
    // is an ordinary time and must come out unchanged and without a report.
    const std::string lgb =
        "W1AW,144.390.0,FM,12-31-2024,23:30:00,59,\r\n"
        "K1ABC,432.100.0,FM,03-31-2024,02:30:00,59,\r\n";
    const Exported e = exportText(lgb, true, "DL1XYZ/P");
    ASSERT_EQ(e.file.records.size(), 2u);
    EXPECT_EQ(e.file.records[0].at("QSO_DATE"), "20241231");
    EXPECT_EQ(e.file.records[0].at("TIME_ON"), "233000");
    EXPECT_EQ(e.file.records[1].at("QSO_DATE"), "20240331");
    EXPECT_EQ(e.file.records[1].at("TIME_ON"), "023000");
    for (const auto& r : e.file.records) EXPECT_EQ(r.at("STATION_CALLSIGN"), "DL1XYZ/P");
    EXPECT_TRUE(e.result.reports.empty());
    // Without --my-call there is none.
    EXPECT_EQ(exportText(lgb, true).file.records[0].count("STATION_CALLSIGN"), 0u);
}

TEST(AdifExport, LinesThatCannotGoOutAreReportedByNumberAndTheRestGoOut) {
    TimeZone tz("Europe/Berlin");
    // The first ten lines must be left out; 11 to 13 go out without the fields that could not be
    // made. The literal with \x1a has to end right there: a hex escape takes in all hex digits
    // that follow, so the A of AFTER would become part of it in the same literal.
    const std::string lgb =
        "W1AW,144.390.0,FM,13-01-2024,10:00:00,59,\r\n"         // 1: no 13th month
        "W1AW,144.390.0,FM,02-30-2024,10:00:00,59,\r\n"         // 2: no 30 February
        "W1AW,144.390.0,FM,02-29-2023,10:00:00,59,\r\n"         // 3: 2023 is no leap year
        "W1AW,144.390.0,FM,1-5-2024,10:00:00,59,\r\n"           // 4
        "W1AW,144.390.0,FM,01-05-2024,24:00:00,59,\r\n"         // 5
        "W1AW,144.390.0,FM,01-05-2024,10:00,59,\r\n"            // 6
        "W1AW,144.390.0,FM,01-05-2024,10:00:00,59\r\n"          // 7: six fields
        "W1AW,144.390.0,FM,01-05-2024,10:00:00,59,a,b\r\n"      // 8: eight fields
        ",144.390.0,FM,01-05-2024,10:00:00,59,\r\n"             // 9: no callsign
        "W1AW,144.390.0,FM,01-05-1920,10:00:00,59,\r\n"         // 10: before ADIF's dates
        "GOOD,144.39,PSK31,01-05-2024,10:00:00,59,\r\n"         // 11: a plain MHz figure, a mode not known
        "GOOD,14.074.0,FM,01-05-2024,10:00:00,59,\r\n"          // 12: outside the VHF/UHF bands
        "GOOD,abc,FM,01-05-2024,10:00:00,59,\r\n"               // 13: a frequency that does not read
        "GOOD,144.390.0,FM,01-05-2024,10:00:00,59,\x1a"          // 14: Ctrl-Z ends the data
        "AFTER,144.390.0,FM,01-05-2024,10:00:00,59,\r\n";
    const Exported e = exportText(lgb);
    // No entry for 14 or for the line after it: what follows Ctrl-Z is not even reported.
    EXPECT_EQ(reports(e.result), (std::vector<std::string>{
                                     "1: the date \"13-01-2024\" is not mm-dd-yyyy; left out",
                                     "2: the date \"02-30-2024\" is not mm-dd-yyyy; left out",
                                     "3: the date \"02-29-2023\" is not mm-dd-yyyy; left out",
                                     "4: the date \"1-5-2024\" is not mm-dd-yyyy; left out",
                                     "5: the time \"24:00:00\" is not hh:mm:ss; left out",
                                     "6: the time \"10:00\" is not hh:mm:ss; left out",
                                     "7: 6 fields where a contact has 7; left out",
                                     "8: 8 fields where a contact has 7; left out",
                                     "9: no callsign; left out",
                                     "10: the date 01-05-1920 is before 1930, which ADIF cannot hold; left out",
                                     "11: the mode \"PSK31\" is none of the radio's: no MODE",
                                     "12: no amateur band holds 14.074 MHz: no BAND",
                                     "13: the frequency \"abc\" does not read: no FREQ or BAND",
                                 }));
    EXPECT_EQ(e.result.leftOut, 10u);
    ASSERT_EQ(e.file.records.size(), 4u);
    // Compared whole to show that the unknown mode leaves no MODE behind, while the plain 144.39
    // still gives both FREQ and BAND.
    EXPECT_EQ(e.file.records[0], (adi::Record{{"CALL", "GOOD"}, {"QSO_DATE", "20240105"}, {"TIME_ON", "090000"},
                                              {"FREQ", "144.39"}, {"BAND", "2m"}, {"RST_SENT", "59"}}));
    // A frequency outside the bands is kept as FREQ; the BAND alone is dropped.
    EXPECT_EQ(e.file.records[1].at("FREQ"), "14.074");
    EXPECT_EQ(e.file.records[1].count("BAND"), 0u);
    EXPECT_EQ(e.file.records[2].count("FREQ"), 0u);
    // Ctrl-Z takes the place of the line end here, and the contact before it is still complete.
    EXPECT_EQ(e.file.records[3].at("CALL"), "GOOD");
}

// One table of bands serves BAND and the satellite letters: a plain contact on a band that has a
// letter gets its BAND too.
TEST(AdifExport, APlainContactGetsTheBandOfItsFrequency) {
    TimeZone tz("UTC");
    // Both spellings of a frequency are among the cases: with a second point as in 21.200.0, and
    // as a plain MHz figure as in 50.1.
    const struct {
        const char* frequency;
        const char* band;
    } cases[] = {{"21.200.0", "15m"}, {"28.100.0", "10m"}, {"50.1", "6m"}, {"146.520.0", "2m"},
                 {"432.100.0", "70cm"}, {"1296.200.0", "23cm"}, {"10368.1", "3cm"}};
    // All cases go into one logbook, so record i belongs to case i only as long as no line is left
    // out.
    std::string lgb;
    for (const auto& c : cases) lgb += std::string("W1AW,") + c.frequency + ",FM,01-05-2024,10:00:00,59,\r\n";
    const Exported e = exportText(lgb);
    // Holds the two lists to the same length before the loop reads both by index.
    ASSERT_EQ(e.file.records.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(e.file.records[i].at("BAND"), cases[i].band) << cases[i].frequency;
    EXPECT_TRUE(e.result.reports.empty());
}

TEST(AdifExport, AFrequencyWithMoreFiguresThanAnyNumberHoldsStillGoesOut) {
    TimeZone tz("UTC");
    // Forty figures after the point: read as text, never as a number that overflows.
    const std::string figures(40, '5');
    // The two lines differ in the x at the end of the second: the first must keep all its figures,
    // the second must be refused as a frequency without losing the contact.
    const Exported e = exportText("W1AW,144." + figures + ",FM,01-05-2024,10:00:00,59,\r\n"
                                  "K1ABC,144.2" + figures + "x,FM,01-05-2024,10:00:00,59,\r\n");
    ASSERT_EQ(e.file.records.size(), 2u);
    // Compared as text, figure by figure: a way through a double would have kept about 17 of them.
    EXPECT_EQ(e.file.records[0].at("FREQ"), "144." + figures);
    EXPECT_EQ(e.file.records[0].at("BAND"), "2m");
    EXPECT_EQ(e.file.records[1].count("FREQ"), 0u);
    EXPECT_EQ(reports(e.result), (std::vector<std::string>{"2: the frequency \"144.2" + figures +
                                                           "x\" does not read: no FREQ or BAND"}));
}

TEST(AdifExport, AnOpenQuoteTakesTheRestOfTheFileAndIsLeftOut) {
    TimeZone tz("UTC");
    const Exported e = exportText(
        "W1AW,144.390.0,FM,01-05-2024,10:00:00,59,fine\r\n"
        "K1ABC,144.390.0,FM,01-05-2024,10:00:00,59,\"never closed\r\n"
        "N0ONE,144.390.0,FM,01-05-2024,10:00:00,59,\r\n");
    EXPECT_EQ(e.file.records.size(), 1u);
    EXPECT_EQ(reports(e.result),
              (std::vector<std::string>{
                  "2: a double quote is not closed: the rest of the file is this line's; left out"}));
}

TEST(AdifExport, ALastLineWithoutItsLineEndStillGoesOut) {
    TimeZone tz("UTC");
    // The notes empty and the line end lost, as the logbook display reads it too.
    for (const char* tail : {"59,", "59,note"}) {
        const Exported e = exportText(std::string("W1AW,144.390.0,FM,01-05-2024,10:00:00,") + tail);
        EXPECT_EQ(e.file.records.size(), 1u) << tail;
        EXPECT_TRUE(e.result.reports.empty()) << tail;
    }
}

TEST(AdifExport, TheHeaderLineCannotOpenATagWhateverTheFileIsCalled) {
    TimeZone tz("UTC");
    // Calls the exporter directly, since exportText always gives the same source name.
    adif::ExportOptions o;
    // Both angle brackets and the byte outside ASCII must each become "?". Were the first bracket
    // kept, the reader would end the header text there and take the name for the end of the
    // header.
    o.sourceName = "<EOH>\xe4.lgb";
    const adi::File f = adi::parse(adif::ExportLogbook("", o).adi);
    EXPECT_EQ(f.error, "");
    EXPECT_EQ(f.headerText, "rigpilot logbook ?EOH??.lgb in ADIF\n");
}

}  // namespace

namespace {

// The satellite file beside the logbook: a contact whose seven fields it holds (blanks at the
// ends of fields as the logbook's reader leaves them) becomes a satellite contact; its lines
// that do not read are reported by their line and left out, and the contact stays ordinary.
TEST(AdifExport, TheSatelliteFileMakesItsContactsSatelliteContacts) {
    TimeZone tz("UTC");
    // The first and last contacts must stay ordinary, the three between become satellite contacts.
    // VK3SAT's note ends in a blank here and not in the satellite text, and the two must still
    // match.
    const std::string lgb =
        "W1AW,144.390.0,FM,01-05-2024,10:00:00,59,ordinary\r\n"
        "JA1SAT,145.848.1,FM,01-05-2024,11:00:00,59,so-50\r\n"
        "VK3SAT,432.140.0,USB,01-05-2024,11:30:00,57,ao-7 \r\n"
        "QO1SAT,2400.100.0,USB,01-05-2024,12:00:00,59,\r\n"
        "XX1BAD,145.850.0,FM,01-05-2024,12:30:00,59,\r\n";
    // A line is the contact's seven fields, then the satellite, the uplink and the downlink in
    // whole hertz. The last three lines all belong to XX1BAD, and each is broken in another way.
    const std::string sat =
        "JA1SAT,145.848.1,FM,01-05-2024,11:00:00,59,so-50,SO-50,145850000,436795000\r\n"
        "VK3SAT,432.140.0,USB,01-05-2024,11:30:00,57,ao-7,AO-7,432150000,145950000\r\n"
        "QO1SAT,2400.100.0,USB,01-05-2024,12:00:00,59,,QO-100,2400100000,10489650000\r\n"
        "XX1BAD,145.850.0,FM,01-05-2024,12:30:00,59,,SO-50,145.85,436795000\r\n"
        "XX1BAD,145.850.0,FM,01-05-2024,12:30:00,59,,SO-50\r\n"
        "XX1BAD,145.850.0,FM,01-05-2024,12:30:00,59,,,145850000,436795000\r\n";
    // Filled in here because exportText has no way to pass a satellite text; its check of the
    // parse is therefore repeated below.
    adif::ExportOptions o;
    o.sourceName = "logbook.lgb";
    o.clockKeepsUtc = true;
    o.satelliteText = sat;
    const adif::ExportResult r = adif::ExportLogbook(lgb, o);
    const adi::File f = adi::parse(r.adi);
    ASSERT_EQ(f.error, "") << r.adi;
    ASSERT_EQ(f.records.size(), 5u);
    // Puts the fields that tell a satellite contact into one line of fixed order. A field the
    // record lacks shows as an empty value, so "SAT_NAME= " is what an ordinary contact gives.
    const auto sats = [](const adi::Record& rec) {
        std::string s;
        for (const char* name : {"FREQ", "BAND", "FREQ_RX", "BAND_RX", "PROP_MODE", "SAT_NAME", "SAT_MODE"}) {
            s += std::string(name) + "=" + (rec.count(name) ? rec.at(name) : "") + " ";
        }
        return s;
    };
    EXPECT_EQ(sats(f.records[0]), "FREQ=144.39 BAND=2m FREQ_RX= BAND_RX= PROP_MODE= SAT_NAME= SAT_MODE= ");
    // FREQ comes from the satellite line's uplink, 145850000 Hz, and not from the logbook's
    // 145.848.1; the downlink goes into FREQ_RX. SAT_MODE gives the letters of the two bands,
    // uplink first: 2m and 70cm make V/U.
    EXPECT_EQ(sats(f.records[1]),
              "FREQ=145.85 BAND=2m FREQ_RX=436.795 BAND_RX=70cm PROP_MODE=SAT SAT_NAME=SO-50 SAT_MODE=V/U ");
    EXPECT_EQ(sats(f.records[2]),
              "FREQ=432.15 BAND=70cm FREQ_RX=145.95 BAND_RX=2m PROP_MODE=SAT SAT_NAME=AO-7 SAT_MODE=U/V ");
    EXPECT_EQ(sats(f.records[3]),
              "FREQ=2400.1 BAND=13cm FREQ_RX=10489.65 BAND_RX=3cm PROP_MODE=SAT SAT_NAME=QO-100 SAT_MODE=S/X ");
    // With none of its satellite lines usable, the contact keeps the logbook's own frequency.
    EXPECT_EQ(sats(f.records[4]), "FREQ=145.85 BAND=2m FREQ_RX= BAND_RX= PROP_MODE= SAT_NAME= SAT_MODE= ");
    EXPECT_EQ(f.records[1].at("MODE"), "FM");
    // Troubles in the satellite text must not appear here: they have their own list, whose numbers
    // count the lines of that text and would be mistaken for logbook lines.
    EXPECT_TRUE(r.reports.empty());
    std::vector<std::string> satReports;
    for (const auto& rep : r.satelliteReports) satReports.push_back(std::to_string(rep.line) + ": " + rep.text);
    EXPECT_EQ(satReports, (std::vector<std::string>{
                              "4: the uplink and downlink are not both whole hertz; left out",
                              "5: 8 fields where a satellite contact has 10; left out",
                              "6: no satellite; left out",
                          }));
}

}  // namespace
