// Memory files to and from CHIRP, with CHIRP's own CSV driver as the peer: CSV that CHIRP
// wrote imports row by row, CHIRP reads what the export writes, the round trip keeps every
// byte, and an imported file loads through the F key into the radio.
#include <sys/stat.h>

#include <fstream>

#include "harness.h"

namespace e2e {
namespace {

// Stands for a slot without a memory. A memory file has 30 lines, so fileWith writes this one
// wherever a test gives nothing.
const std::string kEmptyLine = "0, ,,000,,0,,,,\r\n";

// Runs the real rigpilot binary against CHIRP's own reader and writer, all on files in the
// session's directory. Tests build input with chirpWrites or writeFile, run rigpilot, then compare
// bytes or let chirpReads say what CHIRP makes of the result.
class Chirp : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        const Ran probe = runCommand({CHIRP_PYTHON, "-c", "import chirp.drivers.generic_csv"});
        // A fatal failure in SetUp keeps the test body from running, so a machine without CHIRP
        // gives this one message instead of a string of unrelated failures.
        ASSERT_EQ(probe.status, 0) << "CHIRP's CSV driver cannot be imported by " << CHIRP_PYTHON
                                   << " (install it with: sudo apt-get install chirp)\n" << probe.err;
    }
    // CHIRP's writer makes `file` of the memories `memories` (see chirp_peer.py).
    void chirpWrites(const std::string& file, const std::vector<std::string>& memories) {
        std::vector<std::string> argv = {CHIRP_PYTHON, CHIRP_PEER, "write", dir + "/" + file};
        // Each memory goes as one argument of its own, in the '|' form shown at Row.
        argv.insert(argv.end(), memories.begin(), memories.end());
        const Ran r = runCommand(argv);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    // What CHIRP's reader makes of `file`: one line per memory, then its errors.
    std::string chirpReads(const std::string& file) {
        const Ran r = runCommand({CHIRP_PYTHON, CHIRP_PEER, "read", dir + "/" + file});
        // EXPECT, because ASSERT returns without a value and cannot be used in a function that
        // returns a string.
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }
    Ran rigpilot(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {RIGPILOT_BIN};
        argv.insert(argv.end(), args.begin(), args.end());
        // Run in the test's directory, so bare names such as "club.csv" find the files the helpers
        // put there.
        return runCommand(argv, dir);
    }
    void writeFile(const std::string& name, const std::string& bytes) {
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the next command reads it.
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    }
    // Builds a whole memory file from the slots that matter. A slot must lie in 0 to 29, as it
    // indexes the lines directly; lines come without their line end, and a slot given twice keeps
    // the later line.
    static std::string fileWith(const std::vector<std::pair<int, std::string>>& lines) {
        std::vector<std::string> slots(30, kEmptyLine);
        for (const auto& [slot, line] : lines) slots[static_cast<size_t>(slot)] = line + "\r\n";
        std::string out;
        for (const std::string& s : slots) out += s;
        return out;
    }
};

// The rows CHIRP writes, in its order (by location), and what becomes of each.
struct Row {
    // The number before the first '|' is the location; the test reads it back to find the slot and
    // to build the expected report.
    std::string memory;      // number|Hz|duplex|offset Hz|tone mode|rtone|ctone|dtcs|mode|name|comment|step
    std::string line;      // the line of the .str; empty: left out
    std::string reported;  // what standard error says of it, after "... line N, location L: "
};
// Three outcomes: taken silently, taken with a report (both strings filled), or left out (line
// empty). In the first row 438650000 Hz is padded to 11 digits, NFM becomes mode 4, TSQL takes the
// second tone, 100.0, as tone on with number 12, and "+" becomes 1. In row 5 name and comment are
// joined by a blank and the comma turns into another. In row 15 the literal is split before the 5,
// which would otherwise be read as part of the hex escape.
const Row kRows[] = {
    {"0|438650000|+|7600000|TSQL|88.5|100.0|23|NFM|Relay||12.5", "0, ,00,00438650000,4,0,1,12,1,Relay", ""},
    {"1|144200000||0||88.5|88.5|23|USB||SSB calling|5.0", "0, ,01,00144200000,2,0,0,01,0,SSB calling", ""},
    {"2|432100000||0||88.5|88.5|23|LSB|||5.0", "0, ,02,00432100000,1,0,0,01,0,", ""},
    {"3|144050000||0||88.5|88.5|23|CW|||5.0", "0, ,03,00144050000,3,0,0,01,0,", ""},
    {"4|1296050000||0||88.5|88.5|23|NCW|EME||5.0", "0, ,04,01296050000,7,0,0,01,0,EME", ""},
    {"5|146940000|-|600000|Tone|88.5|88.5|23|FM|Club|rpt, north|5.0", "0, ,05,00146940000,4,0,1,08,2,Club rpt  north", ""},
    {"6|145600000||0||88.5|88.5|23|AM|||5.0", "", "left out: mode \"AM\" is not on the radio"},
    {"7|145600000||0||88.5|88.5|23|WFM|||5.0", "", "left out: mode \"WFM\" is not on the radio"},
    {"8|145600000||0||88.5|88.5|23|DV|||5.0", "", "left out: mode \"DV\" is not on the radio"},
    {"9|223500000||0||88.5|88.5|23|FM|||5.0", "",
     "left out: frequency 223.500000 MHz outside the radio's bands (144-148, 430-450, 1240-1300 MHz)"},
    {"10|145600000|split|435600000||88.5|88.5|23|FM|||5.0", "",
     "left out: duplex split (a transmit frequency of its own) is not kept in the radio's memories"},
    {"11|145600000|off|0||88.5|88.5|23|FM|||5.0", "",
     "left out: duplex off (no transmitting) is not kept in the radio's memories"},
    {"12|145650000|-|600000|DTCS|88.5|88.5|23|FM|||5.0", "0, ,12,00145650000,4,0,0,01,2,",
     "kept with tone off: tone mode DTCS is not on the radio"},
    {"13|145675000||0|Cross|88.5|88.5|23|FM|||5.0", "0, ,13,00145675000,4,0,0,01,0,",
     "kept with tone off: tone mode Cross is not on the radio"},
    {"14|145700000|+|600000|Tone|69.3|69.3|23|FM|||5.0", "0, ,14,00145700000,4,0,0,01,1,",
     "kept with tone off: tone \"69.3\" Hz is not one of the radio's 38 tones"},
    {"15|145725000||0||88.5|88.5|23|FM|Z\xC3\xBCrich \xE2\x82\xAC" "5||5.0", "0, ,15,00145725000,4,0,0,01,0,Z\x81rich 5",
     "kept without 1 character of the notes that code page 437 lacks"},
    {"29|1296100000||0||88.5|88.5|23|FM|Beacon||5.0", "0, ,29,01296100000,4,0,0,01,0,Beacon", ""},
    {"31|146520000||0||88.5|88.5|23|FM|||5.0", "", "left out: location beyond 29"},
};

// One pass over kRows collects CHIRP's input, the expected lines and the expected messages, so a
// new row needs no other change here. Messages are gathered in row order and compared as one
// string, which also pins their order.
TEST_F(Chirp, CsvWrittenByChirpImportsRowByRowWithEveryRefusalReported) {
    std::vector<std::string> memories;
    std::vector<std::pair<int, std::string>> lines;
    std::string reported;
    int taken = 0;
    for (size_t i = 0; i < std::size(kRows); ++i) {
        const Row& r = kRows[i];
        memories.push_back(r.memory);
        const std::string location = r.memory.substr(0, r.memory.find('|'));
        if (!r.line.empty()) {
            lines.push_back({std::stoi(location), r.line});
            // Counts rows kept with a report as well; the table gives 11 of 18.
            ++taken;
        }
        if (!r.reported.empty()) {
            reported += "rigpilot import-chirp: club.csv line " + std::to_string(i + 2) + ", location " + location +
                        ": " + r.reported + "\n";
        }
    }
    chirpWrites("club.csv", memories);
    const Ran r = rigpilot({"import-chirp", "club.csv", "club"});
    // Rows left out are no failure of the import: the status is still 0.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "club.str: " + std::to_string(taken) + " channels from club.csv\n");
    EXPECT_EQ(r.err, reported);
    const std::string file = readFile(dir + "/club.str");
    const std::string expected = fileWith(lines);
    // Compared slot by slot first, so that a failure names the slot; a and b are the starts of the
    // current line in either file.
    for (size_t slot = 0, a = 0, b = 0; slot < 30; ++slot) {
        const size_t ea = file.find("\r\n", a), eb = expected.find("\r\n", b);
        EXPECT_EQ(file.substr(a, ea - a), expected.substr(b, eb - b)) << "slot " << slot;
        a = ea + 2;
        b = eb + 2;
    }
    // Also catches what the loop cannot see, such as bytes after the thirtieth line.
    EXPECT_EQ(file, expected);
}

// A memory file the editor wrote, and what CHIRP reads of its export.
const std::vector<std::pair<int, std::string>> kEditorLines = {
    {0, "0, ,00,00438650000,4,0,1,12,1,Relay \x81"},  // ü
    {1, "0, ,01,00144200000,2,0,0,01,0,SSB calling"},
    {2, "0, ,02,00432100000,1,0,0,01,0,"},
    {3, "0, ,03,00144050000,3,0,0,01,0,"},
    {4, "0, ,04,01296050000,7,0,0,01,0,EME"},
    {5, "0, ,05,00146940000,4,0,1,08,2,club repeater"},
    {20, "0, ,20,01296100000,4,0,1,38,2,23 cm \"quoted\" "},
};

// A memory line holds the direction of the shift but not its amount, so the export must supply
// one. The 70 cm row gets 7600000 from the option; without options 2 m gets 600000 and 23 cm
// 12000000. Tone numbers turn back into hertz (12 is 100.0, 38 is 250.3), byte 0x81 becomes UTF-8,
// and empty slots give no row.
TEST_F(Chirp, ChirpReadsWhatExportWritesWithTheSameChannels) {
    writeFile("club.str", fileWith(kEditorLines));
    const Ran ex = rigpilot({"export-chirp", "--offset-70cm", "7.6", "club.str"});
    ASSERT_EQ(ex.status, 0) << ex.err;
    EXPECT_EQ(ex.err, "");
    // The export writes its CSV to standard output; it is saved here for CHIRP to read.
    writeFile("club.csv", ex.out);
    EXPECT_EQ(chirpReads("club.csv"),
              "0|438650000|+|7600000|Tone|100.0|100.0|23|FM|Relay \xC3\xBC||5.0\n"
              "1|144200000||0||88.5|88.5|23|USB|SSB calling||5.0\n"
              "2|432100000||0||88.5|88.5|23|LSB|||5.0\n"
              "3|144050000||0||88.5|88.5|23|CW|||5.0\n"
              "4|1296050000||0||88.5|88.5|23|NCW|EME||5.0\n"
              "5|146940000|-|600000|Tone|88.5|88.5|23|FM|club repeater||5.0\n"
              "20|1296100000|-|12000000|Tone|250.3|250.3|23|FM|23 cm \"quoted\" ||5.0\n");
}

// The quotes, the trailing blank in slot 20, the byte 0x81 and the 23 empty slots must all
// survive. No offset option is needed, because the import drops the amount again.
TEST_F(Chirp, ExportThenImportGivesBackTheSameFileByteForByte) {
    const std::string original = fileWith(kEditorLines);
    writeFile("club.str", original);
    const Ran ex = rigpilot({"export-chirp", "club"});  // "club" names club.str
    ASSERT_EQ(ex.status, 0) << ex.err;
    writeFile("club.csv", ex.out);
    // The original is still there under this name, and without --force the import would refuse to
    // replace it.
    const Ran im = rigpilot({"import-chirp", "--force", "club.csv", "club.str"});
    EXPECT_EQ(im.status, 0) << im.err;
    EXPECT_EQ(im.err, "");
    EXPECT_EQ(readFile(dir + "/club.str"), original);
}

// Follows two channels from CHIRP's CSV through the import and the running program to the bytes
// the simulated radio receives.
TEST_F(Chirp, AnImportedFileLoadsThroughTheFKeyIntoTheRadio) {
    chirpWrites("club.csv", {"5|146940000|-|600000|Tone|88.5|88.5|23|FM|club repeater||5.0",
                             "12|144200000||0||88.5|88.5|23|USB|||5.0"});
    const Ran im = rigpilot({"import-chirp", "club.csv", "club"});
    ASSERT_EQ(im.status, 0) << im.err;

    startOnCom1();
    // Marks the end of what was sent at start-up, so that only the load is compared below.
    const size_t before = simRaw().size();
    // A fatal failure inside the helper ends only the helper; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(loadMemoryFile("club"));
    EXPECT_NE(row(19).find("146.940.0 FM - T 08"), std::string::npos);
    EXPECT_NE(row(16).find("144.200.0 USB S"), std::string::npos);
    std::string load;
    // All 30 slots are written in order, the empty ones too. A command is the memory line's fields
    // from the slot onwards, joined without commas and without the text: 05, 00146940000, 4, 0, 1,
    // 08, 2 gives 0500146940000401082.
    for (int slot = 0; slot < 30; ++slot) {
        load += slot == 5 ? "MW0 0500146940000401082;\r" : slot == 12 ? "MW0 1200144200000200010;\r" : "MW0 0000;\r";
    }
    EXPECT_EQ(simRaw().substr(before), load);
    // rigsim's log, one command a line, carriage returns escaped.
    EXPECT_TRUE(waitLog("MW0 0500146940000401082;\\r"));
    EXPECT_TRUE(waitLog("MW0 1200144200000200010;\\r"));
    key("x");
}

// The cases share one directory and depend on their order: the first creates club.str, so the
// second is refused and the third needs -f. Likewise "repeaters" creates repeater.str, which "
// repeaters.str" later replaces. A bad name or file ends with status 1, a bad option value with
// status 2.
TEST_F(Chirp, NamesExistingFilesAndMistakes) {
    chirpWrites("club.csv", {"5|146940000|-|600000|Tone|88.5|88.5|23|FM|club||5.0"});
    // A memory file's line under a CSV name: it has no header, hence no Location column.
    writeFile("other.csv", "0, ,05,00146940000,4,0,1,08,2,club\r\n");
    // Each case that writes a file imports the same club.csv, so one expected content serves them
    // all.
    const std::string imported = fileWith({{5, "0, ,05,00146940000,4,0,1,08,2,club"}});
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out, err;
        std::string file;  // the file written (its bytes are `imported`), or empty
    } cases[] = {
        {{"import-chirp", "club.csv", "club.str"}, 0, "club.str: 1 channel from club.csv\n", "", "club.str"},
        {{"import-chirp", "club.csv", "club"}, 1, "", "rigpilot import-chirp: club.str exists; --force replaces it\n", ""},
        {{"import-chirp", "-f", "club.csv", "club"}, 0, "club.str: 1 channel from club.csv\n", "", "club.str"},
        // The menu's rule names the file; standard error says so when it is not the name typed.
        {{"import-chirp", "club.csv", "repeaters"}, 0, "repeater.str: 1 channel from club.csv\n",
         "rigpilot import-chirp: written to repeater.str: a memory file's name has at most eight characters\n",
         "repeater.str"},
        {{"import-chirp", "-f", "club.csv", " club "}, 0, "club.str: 1 channel from club.csv\n",
         "rigpilot import-chirp: written to club.str: a memory file's name has no blanks at its ends\n", "club.str"},
        {{"import-chirp", "-f", "club.csv", " repeaters.str"}, 0, "repeater.str: 1 channel from club.csv\n",
         "rigpilot import-chirp: written to repeater.str: a memory file's name has at most eight characters and no "
         "blanks at its ends\n",
         "repeater.str"},
        {{"import-chirp", "club.csv", "a.b"}, 1, "",
         "rigpilot import-chirp: 'a.b': the memory-file menu takes names of up to eight characters without a '.'\n", ""},
        {{"import-chirp", "club.csv", " "}, 1, "",
         "rigpilot import-chirp: ' ': the memory-file menu takes names of up to eight characters without a '.'\n", ""},
        {{"import-chirp", "none.csv", "none"}, 1, "", "rigpilot import-chirp: none.csv: No such file or directory\n", ""},
        {{"import-chirp", "other.csv", "other"}, 1, "",
         "rigpilot import-chirp: other.csv: no Location column: not a CHIRP CSV file\n", ""},
        {{"export-chirp", "none.str"}, 1, "", "rigpilot export-chirp: none.str: No such file or directory\n", ""},
        {{"export-chirp", "--offset-2m", "six", "club.str"}, 2, "",
         "rigpilot export-chirp: --offset-2m: 'six' is not an amount in MHz\n", ""},
    };
    for (const auto& c : cases) {
        const std::string what = c.args[0] + " " + c.args[c.args.size() - 1];
        const Ran r = rigpilot(c.args);
        EXPECT_EQ(r.status, c.status) << what;
        EXPECT_EQ(r.out, c.out) << what;
        EXPECT_EQ(r.err, c.err) << what;
        if (!c.file.empty()) {
            EXPECT_EQ(readFile(dir + "/" + c.file), imported) << what;
        }
    }
    // The refused imports must leave nothing behind, not even an empty file; stat returns 0 only
    // for a file that exists.
    struct stat st {};
    EXPECT_NE(::stat((dir + "/a.str").c_str(), &st), 0);
    EXPECT_NE(::stat((dir + "/other.str").c_str(), &st), 0);
    EXPECT_NE(::stat((dir + "/none.str").c_str(), &st), 0);
}

}  // namespace
}  // namespace e2e
