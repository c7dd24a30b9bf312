// Alt-E, the entry dialog, and Alt-A, the append to logbook.lgb.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "logbook_fixture.h"
#include "platform/textfile.h"

namespace rp::test {
namespace {

const std::string kDate = "12-20-2026";
const std::string kTime = "21:30:05";

TEST_F(LogbookTest, EntryDialogAsksThreeQuestionsAndRefusesEmptyOrCommaAnswers) {
    radioReports(Info{});
    std::vector<std::string> shown;  // the prompt line each time a question waits
    auto look = [&] { con.then([&] { shown.push_back(con.text(13)); }); };
    look();
    answer({""});             // refused: empty
    look();
    answer({"W1,AW"});        // refused: a comma
    look();
    answer({"W1AW"});
    look();
    answer({""});             // refused: empty
    look();
    answer({"5,9 strong!!"}); // refused: a comma within the ten kept
    look();
    answer({"59 + 20 dB,x"}); // twelve typed, ten kept: the comma is cut off
    look();
    con.typeText("first,contact");
    con.then([&] {
        shown.push_back(con.text(13));
        expectColours(13, 1, 36, 15, 3);
    });
    con.type(keys::kEnter);
    AddLogbookEntry(*prog);

    auto line = [](const std::string& prompt) { return prompt + std::string(80 - prompt.size(), ' '); };
    const std::string call = " ENTER CALLSIGN : ";
    const std::string report = " Signal Report (RST): ";
    const std::string notes = " NOTES (60 chars max): ";
    EXPECT_EQ(shown, (std::vector<std::string>{line(call), line(call), line(call), line(report),
                                               line(report), line(report), line(notes),
                                               line(notes + "first,contact")}));
    EXPECT_EQ(con.beeps, 7 + 4);  // one per question shown, one per refusal
    ASSERT_EQ(EntryCount(*prog), 1u);
    const LogbookEntry& e = prog->st.entryList[0];
    EXPECT_EQ(e.callsign, "W1AW");
    EXPECT_EQ(e.frequency, "144.390.0");
    EXPECT_EQ(e.mode, "FM");
    EXPECT_EQ(e.date, kDate);
    EXPECT_EQ(e.time, kTime);
    EXPECT_EQ(e.report, "59 + 20 dB");
    EXPECT_EQ(e.notes, "first contact");
    expectText(13, 1, std::string(80, ' '), 3, 3);
}

TEST_F(LogbookTest, FrequencyModeDateAndTimeAreThoseOfTheLastAnswer) {
    radioReports(Info{});
    answer({"W1AW", "59"});
    con.typeText("late");
    con.then([&] {
        Info info;
        info.frequency = "01294500000";
        info.mode = "7";
        radioReports(info);
        clock.time = "21:31:00";
    });
    con.type(keys::kEnter);
    AddLogbookEntry(*prog);
    ASSERT_EQ(EntryCount(*prog), 1u);
    EXPECT_EQ(prog->st.entryList[0].frequency, "1294.500.0");
    EXPECT_EQ(prog->st.entryList[0].mode, "CW-N");
    EXPECT_EQ(prog->st.entryList[0].time, "21:31:00");
}

TEST_F(LogbookTest, ModeNamesOfTheModeDigit) {
    const std::pair<const char*, const char*> cases[] = {
        {"1", "LSB"}, {"2", "USB"}, {"3", "CW"}, {"4", "FM"}, {"5", "AM"},
        {"6", "FSK"}, {"7", "CW-N"}, {"", ""}, {"0", ""}, {"8", ""}, {"44", ""}};
    for (const auto& [digit, name] : cases) EXPECT_EQ(LogbookModeName(digit), name) << digit;
}

TEST_F(LogbookTest, AppendWritesEachEntryAsOneCrlfLineAndAgainWhenPressedAgain) {
    radioReports(Info{});
    makeEntry("W1AW", "59", "first,contact");
    const std::string line = "W1AW,144.390.0,FM," + kDate + "," + kTime + ",59,first contact\r\n";
    AppendLogbook(*prog);
    EXPECT_EQ(readFile("logbook.lgb"), line);
    AppendLogbook(*prog);
    EXPECT_EQ(readFile("logbook.lgb"), line + line);
    EXPECT_EQ(EntryCount(*prog), 1u);
    EXPECT_EQ(prog->st.trap, Trap::Program);
}

// The file is read back with a field that begins with a double quote running to the next one,
// across the commas and lines after it: an answer typed with an opening quote is stored with
// an apostrophe there, and every later contact still reads as typed.
TEST_F(LogbookTest, AnOpeningDoubleQuoteIsStoredAsAnApostropheAndSwallowsNoLaterContact) {
    radioReports(Info{});
    makeEntry("\"W1AW", " \"5 9\"", "\"club\" net, say \"hi\"");
    makeEntry("K2XY", "57", "after it");
    AppendLogbook(*prog);
    const std::string file = readFile("logbook.lgb");
    EXPECT_EQ(file, "'W1AW,144.390.0,FM," + kDate + "," + kTime + ", '5 9\",'club\" net  say \"hi\"\r\n" +
                        "K2XY,144.390.0,FM," + kDate + "," + kTime + ",57,after it\r\n");
    FieldReader reader(file);
    std::vector<std::string> fields;
    while (auto f = reader.next()) fields.push_back(*f);
    ASSERT_EQ(fields.size(), 14u);
    EXPECT_EQ(fields[5], "'5 9\"");
    EXPECT_EQ(fields[6], "'club\" net  say \"hi\"");
    EXPECT_EQ(fields[7], "K2XY");
    EXPECT_EQ(fields[13], "after it");
}

// A satellite tracked as the entry is completed makes it a satellite contact: its line in the
// logbook is the same as any other, and its details go to logbook.sat beside it, which only
// satellite contacts bring into being.
TEST_F(LogbookTest, ASatelliteContactsDetailsGoBesideTheLogbookInTheSameLayout) {
    radioReports(Info{});
    makeEntry("W1AW", "59", "");
    AppendLogbook(*prog);
    EXPECT_FALSE(std::filesystem::exists("logbook.sat"));
    std::optional<SatelliteContact> tracked = SatelliteContact{"SO,50", 145'850'000, 436'795'000};
    platform.satelliteContact = [&tracked] { return tracked; };
    makeEntry("JA1SAT", "55", "sat");
    tracked.reset();
    makeEntry("K2XY", "57", "");
    AppendLogbook(*prog);
    const std::string w1aw = "W1AW,144.390.0,FM," + kDate + "," + kTime + ",59,\r\n";
    const std::string ja1sat = "JA1SAT,144.390.0,FM," + kDate + "," + kTime + ",55,sat";
    const std::string k2xy = "K2XY,144.390.0,FM," + kDate + "," + kTime + ",57,\r\n";
    EXPECT_EQ(readFile("logbook.lgb"), w1aw + w1aw + ja1sat + "\r\n" + k2xy);
    // A comma in the satellite's name would shift the fields: it becomes a blank.
    EXPECT_EQ(readFile("logbook.sat"), ja1sat + ",SO 50,145850000,436795000\r\n");
    EXPECT_EQ(SatelliteLogFileFor("logbook.lgb"), "logbook.sat");
    EXPECT_EQ(SatelliteLogFileFor("/var/log/2024.lgb"), "/var/log/2024.sat");
    EXPECT_EQ(SatelliteLogFileFor("old.d/log"), "old.d/log.sat");
}

TEST_F(LogbookTest, LinesOfAnEntryBeforeAnyReplyAnEmptyNoteAndALongNote) {
    makeEntry("W1AW", "59", "");  // no information reply yet: no frequency, no mode
    radioReports(Info{});
    const std::string note75 = "a,b" + std::string(72, 'x');
    makeEntry("k2xy/p", "57", note75);
    AppendLogbook(*prog);
    EXPECT_EQ(readFile("logbook.lgb"),
              "W1AW,,," + kDate + "," + kTime + ",59,\r\n" +
              "k2xy/p,144.390.0,FM," + kDate + "," + kTime + ",57,a b" + std::string(57, 'x') + "\r\n");
}

TEST_F(LogbookTest, AppendWithoutEntriesCreatesAnEmptyFileAndAnEndMarkIsWrittenOver) {
    AppendLogbook(*prog);
    ASSERT_TRUE(std::filesystem::exists("logbook.lgb"));
    EXPECT_EQ(readFile("logbook.lgb"), "");

    radioReports(Info{});
    makeEntry("W1AW", "59", "");
    writeFile("logbook.lgb", record(0) + "\x1a");
    AppendLogbook(*prog);
    EXPECT_EQ(readFile("logbook.lgb"),
              record(0) + "W1AW,144.390.0,FM," + kDate + "," + kTime + ",59,\r\n");
}

// The file as it stands before the append decides where writing starts, and nothing of it
// is ever cut: with no entries it stays byte for byte, with entries the line goes over the
// first Ctrl-Z of the last 128 bytes and the bytes after the line stay.
TEST_F(LogbookTest, AppendWritesOverTheFirstEndMarkOfTheLast128BytesAndCutsNothing) {
    const std::string endsInMark = std::string(15, 'x') + "\x1a";  // 16 bytes
    const std::string twoMarks = std::string(150, 'a') + "\x1a" + std::string(99, 'b') + "\x1a" + std::string(49, 'c');
    const std::string early = "\x1a" + std::string(299, 'd');  // a mark before the last 128 bytes
    struct Case {
        std::string name, before;
        bool withEntry;
        std::string after;
    };
    radioReports(Info{});
    makeEntry("W1AW", "59", "");
    const std::string line = LogbookLine(prog->st.entryList[0]);
    auto over = [&](const std::string& old, size_t at) {
        std::string out = old.substr(0, at) + line;
        if (out.size() < old.size()) out += old.substr(out.size());
        return out;
    };
    const Case cases[] = {
        {"no entries, a mark at the end", endsInMark, false, endsInMark},
        {"no entries, two marks", twoMarks, false, twoMarks},
        {"a mark at the end", endsInMark, true, over(endsInMark, 15)},
        {"marks at 150 and 250 of 300", twoMarks, true, over(twoMarks, 250)},
        {"a mark at 0 of 300", early, true, early + line},
    };
    ASSERT_LT(line.size(), 50u);  // the line ends before the last bytes of `twoMarks`
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("logbook.lgb", c.before);
        if (!c.withEntry) prog->st.entryList.clear();
        AppendLogbook(*prog);
        EXPECT_EQ(readFile("logbook.lgb"), c.after);
        if (!c.withEntry) makeEntry("W1AW", "59", "");
    }
    // No entries and no file: an empty one is made.
    ::unlink("logbook.lgb");
    prog->st.entryList.clear();
    AppendLogbook(*prog);
    EXPECT_EQ(readFile("logbook.lgb"), "");
    EXPECT_EQ(con.beeps, 9);  // three entries of three questions: no message
}

// A working directory that has gone: the append cannot make the file, and says so as the
// write error it is, never as a file that was not found.
TEST_F(LogbookTest, AnAppendWhereTheDirectoryHasGoneShowsTheWriteError) {
    radioReports(Info{});
    makeEntry("W1AW", "59", "");
    char cwd[PATH_MAX];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::mkdir("gone", 0755), 0);
    ASSERT_EQ(::chdir("gone"), 0);
    ASSERT_EQ(::rmdir((std::string(cwd) + "/gone").c_str()), 0);
    prog->clearPromptLine();
    con.beeps = 0;
    scriptMessageUntilEscape(" WRITE ERROR - PRESS ESC KEY TO RESUME ", {"x"});
    AppendLogbook(*prog);
    ASSERT_EQ(::chdir(cwd), 0);
    EXPECT_TRUE(con.scriptDone());
    EXPECT_EQ(con.text(13), kBlankLine);
    EXPECT_EQ(EntryCount(*prog), 1u);
}

TEST_F(LogbookTest, DiskFailureOnAppendShowsTheWriteErrorAndKeepsTheList) {
    radioReports(Info{});
    makeEntry("W1AW", "59", "");
    std::filesystem::create_symlink("/dev/full", "logbook.lgb");
    prog->clearPromptLine();
    const Screen before = screen();
    con.beeps = 0;
    scriptMessageUntilEscape(" WRITE ERROR - PRESS ESC KEY TO RESUME ", {"x", keys::kEnter, "q"});
    AppendLogbook(*prog);
    EXPECT_TRUE(con.scriptDone());
    EXPECT_TRUE(screen() == before);  // the status display, the prompt line blank
    EXPECT_EQ(EntryCount(*prog), 1u);
}

// A disk that fills up in the middle of a line: the whole lines stay, the one cut short is
// taken off, and a later Alt-A writes the whole list after them.
TEST_F(LogbookTest, AppendCutShortKeepsOnlyWholeLines) {
    radioReports(Info{});
    for (const char* call : {"W1AW", "K2XY", "N3ZZ"}) makeEntry(call, "59", "fine");
    const std::string line0 = LogbookLine(prog->st.entryList[0]);
    std::string all;
    for (const auto& e : prog->st.entryList) all += LogbookLine(e);
    writeFile("logbook.lgb", record(0) + "\x1a");

    struct sigaction ignore {};
    struct sigaction old {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit was{};
    getrlimit(RLIMIT_FSIZE, &was);
    rlimit small = was;
    small.rlim_cur = record(0).size() + line0.size() + 10;
    setrlimit(RLIMIT_FSIZE, &small);
    con.then([&] { EXPECT_EQ(con.text(13, 1, 13), " WRITE ERROR "); });
    con.type(keys::kEscape);
    AppendLogbook(*prog);
    setrlimit(RLIMIT_FSIZE, &was);
    sigaction(SIGXFSZ, &old, nullptr);

    EXPECT_EQ(readFile("logbook.lgb"), record(0) + line0);
    EXPECT_EQ(EntryCount(*prog), 3u);
    AppendLogbook(*prog);
    EXPECT_EQ(readFile("logbook.lgb"), record(0) + line0 + all);
}

// A logbook that may not be written is told like a failing disk, not passed over: the
// operator must not believe the contacts are in the file.
TEST_F(LogbookTest, ALogbookThatMayNotBeWrittenShowsTheWriteError) {
    radioReports(Info{});
    makeEntry("W1AW", "59", "");
    std::filesystem::create_directory("logbook.lgb");
    prog->clearPromptLine();
    const Screen before = screen();
    con.beeps = 0;
    con.then([&] {
        expectText(13, 1, " WRITE ERROR - PRESS ESC KEY TO RESUME ", 15, 4);
        EXPECT_EQ(con.beeps, 2);
    });
    con.type(keys::kEscape);
    AppendLogbook(*prog);
    EXPECT_TRUE(con.scriptDone());
    EXPECT_TRUE(screen() == before);
    EXPECT_EQ(EntryCount(*prog), 1u);
}

}  // namespace
}  // namespace rp::test
