// rigpilot export-adif: the lines the entry dialog appended in a real terminal come out as
// ADIF in UTC; the command's options, its reports and its failures.
#include <algorithm>
#include <ctime>

#include "../unit/adi_parse.h"
#include "harness.h"

namespace e2e {
namespace {

// Runs the export command on logbooks in the session's own directory. The first test has the entry
// dialog write the logbook, so writer and exporter are checked against each other; the second
// writes logbook text by hand to reach damaged lines and failures.
class ExportAdif : public Session {
protected:
    // Binary mode keeps the bytes as given, so that the "\r\n" line ends and the non-ASCII byte of
    // a test's text reach the exporter unchanged.
    void writeLogbook(const std::string& name, const std::string& text) {
        FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    // Needs no terminal: the program runs as a plain child with the session's directory as its
    // current one, which is how a call without a file name finds logbook.lgb. TZ is set for the
    // child only; the test process keeps its own zone.
    Ran exportAdif(const std::vector<std::string>& args, const std::string& tz = "America/New_York") {
        std::vector<std::string> argv = {RIGPILOT_BIN, "export-adif"};
        argv.insert(argv.end(), args.begin(), args.end());
        return runCommand(argv, dir, {"TZ=" + tz});
    }
};

// Year first and fixed width, 14 digits in all, so comparing two stamps as strings orders them by
// time. The layout equals QSO_DATE followed by TIME_ON.
std::string utcStamp(std::time_t t) {
    std::tm u{};
    gmtime_r(&t, &u);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &u);
    return buf;
}

TEST_F(ExportAdif, TheDialogsOwnLinesComeOutInUtc) {
    start({}, "TZ=America/New_York");
    key("1");
    ASSERT_TRUE(waitFor("the start-up commands", [&] { return simRaw() == kStartupBytes; }));
    ASSERT_TRUE(waitRow(4, "VFO A  - 144.390.0"));
    // This and the reading after the append bracket both contacts. The exported times must lie
    // between the two, which a New York time left unconverted would miss by four or five hours.
    const std::time_t before = std::time(nullptr);
    enterContact("W1AW", "59", "first, contact");
    enterContact("K2NY/P", "5/9", "");
    key("M-a");
    // Counting line ends rather than testing for the file makes sure that both lines are complete
    // before the exporter reads them.
    ASSERT_TRUE(waitFor("two logbook lines", [&] {
        const std::string lgb = readFile(dir + "/logbook.lgb");
        return std::count(lgb.begin(), lgb.end(), '\n') == 2;
    }));
    const std::time_t after = std::time(nullptr);

    const Ran r = exportAdif({"--my-call", "DL1XYZ"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const adi::File f = adi::parse(r.out);
    ASSERT_EQ(f.error, "") << r.out;
    EXPECT_EQ(f.header.at("PROGRAMID"), "rigpilot");
    EXPECT_EQ(f.header.at("ADIF_VER").substr(0, 4), "3.1.");
    ASSERT_EQ(f.records.size(), 2u) << r.out;
    // The comma separates fields in the logbook, so the one typed in the note comes out as a
    // blank. With the blank that followed it, "first, contact" becomes "first  contact" with two
    // blanks.
    const std::string notes[] = {"first  contact", ""};
    const std::string calls[] = {"W1AW", "K2NY/P"};
    const std::string reports[] = {"59", "5/9"};
    for (size_t i = 0; i < 2; ++i) {
        // A copy, because the two time fields are checked by range and then erased; what is left
        // is compared as a whole, so an unexpected extra field fails too.
        adi::Record rec = f.records[i];
        const std::string when = rec.at("QSO_DATE") + rec.at("TIME_ON");
        EXPECT_GE(when, utcStamp(before)) << "the logbook's New York time was not made UTC";
        EXPECT_LE(when, utcStamp(after)) << "the logbook's New York time was not made UTC";
        rec.erase("QSO_DATE");
        rec.erase("TIME_ON");
        adi::Record want = {{"CALL", calls[i]}, {"FREQ", "144.39"}, {"BAND", "2m"}, {"MODE", "FM"},
                            {"RST_SENT", reports[i]}, {"STATION_CALLSIGN", "DL1XYZ"}};
        // An empty note must give no COMMENT field at all, not an empty one.
        if (!notes[i].empty()) want["COMMENT"] = notes[i];
        EXPECT_EQ(rec, want) << "record " << i;
    }
}

TEST_F(ExportAdif, OptionsReportsAndFailures) {
    // One good line, one cut short after two fields, and one with a byte outside ASCII in its
    // notes. The second is reported and left out, the third is reported and kept, so two records
    // come from three lines.
    writeLogbook("logbook.lgb",
                 "W1AW,144.390.0,FM,12-31-2024,23:30:00,59,\r\n"
                 "CUT,144.390.0\r\n"
                 "OE1XX,432.100.0,USB,07-01-2024,12:00:00,59,K\x84se\r\n");
    writeLogbook("other.lgb", "N0CALL,1296.000.0,CW,07-01-2024,12:00:00,599,\r\n");

    // The logbook of the current directory, New York time.
    Ran r = exportAdif({});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "rigpilot export-adif: logbook.lgb:2: 2 fields where a contact has 7; left out\n"
              "rigpilot export-adif: logbook.lgb:3: 1 character of the notes outside printable ASCII written as \"?\"\n");
    adi::File f = adi::parse(r.out);
    ASSERT_EQ(f.error, "");
    ASSERT_EQ(f.records.size(), 2u);
    // New York is five hours behind UTC in winter: 23:30 on December 31, 2024 is 04:30 on January
    // 1, 2025, so day and year change as well. The July contact has summer time, four hours, and
    // 12:00 becomes 16:00.
    EXPECT_EQ(f.records[0].at("QSO_DATE") + " " + f.records[0].at("TIME_ON"), "20250101 043000");
    EXPECT_EQ(f.records[1].at("QSO_DATE") + " " + f.records[1].at("TIME_ON"), "20240701 160000");
    EXPECT_EQ(f.records[1].at("COMMENT"), "K?se");
    EXPECT_EQ(f.records[0].count("STATION_CALLSIGN"), 0u);

    // --utc: the clock keeps UTC, whatever TZ says.
    r = exportAdif({"--utc", "--my-call=W2XYZ", "other.lgb"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    f = adi::parse(r.out);
    ASSERT_EQ(f.records.size(), 1u);
    // The time stays 12:00:00 although the helper sets TZ to New York. The frequency 1296.000.0
    // loses its trailing zeros and the point.
    EXPECT_EQ(f.records[0], (adi::Record{{"CALL", "N0CALL"}, {"QSO_DATE", "20240701"}, {"TIME_ON", "120000"},
                                         {"FREQ", "1296"}, {"BAND", "23cm"}, {"MODE", "CW"}, {"RST_SENT", "599"},
                                         {"STATION_CALLSIGN", "W2XYZ"}}));

    // A missing file, a directory, a full disk behind standard output: a message, status 1.
    const struct {
        std::vector<std::string> argv;
        int status;
        std::string err;
    } failures[] = {
        {{RIGPILOT_BIN, "export-adif", "missing.lgb"}, 1,
         "rigpilot export-adif: missing.lgb: No such file or directory\n"},
        {{RIGPILOT_BIN, "export-adif", "/"}, 1, "rigpilot export-adif: /: Is a directory\n"},
        {{"/bin/sh", "-c", std::string(RIGPILOT_BIN) + " export-adif other.lgb >/dev/full"}, 1,
         "rigpilot export-adif: standard output: No space left on device\n"},
        {{RIGPILOT_BIN, "export-adif", "--my-call", "DL 1"}, 2,
         "rigpilot export-adif: the callsign of --my-call must be printable ASCII without blanks\n"
         "Usage: rigpilot export-adif [--utc] [--my-call CALL] [LOGBOOK]\n"},
        {{RIGPILOT_BIN, "export-adif", "a.lgb", "b.lgb"}, 2,
         "rigpilot export-adif: too many arguments\nUsage: rigpilot export-adif [--utc] [--my-call CALL] [LOGBOOK]\n"},
    };
    for (const auto& c : failures) {
        const Ran x = runCommand(c.argv, dir, {"TZ=UTC"});
        EXPECT_EQ(x.status, c.status) << c.err;
        EXPECT_EQ(x.err, c.err);
        // In the shell's case standard output goes to /dev/full and not into the pipe, so only the
        // direct runs can show that a failure prints nothing there.
        if (c.argv[0] == RIGPILOT_BIN) {
            EXPECT_EQ(x.out, "") << c.err;
        }
    }
}

}  // namespace
}  // namespace e2e
