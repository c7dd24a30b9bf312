// The questions on the prompt line in memory mode, with the radio reporting between the keys:
// every information reply repaints the panel, and the prompt line keeps the question and what
// was typed behind it until the dialog ends; then the channel's notes come back.
#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "harness.h"

namespace e2e {
namespace {

// rigsim steps through the channels that hold a frequency, 05 and 06, one every 100 ms: an
// information reply, and a completion pass, every 100 ms.
const std::vector<std::string> kChannelStepping = {"--tune", "--tune-ms", "100"};
const std::map<std::string, std::string> kNotes = {{"05", "north repeater"}, {"06", "south repeater"}};

// The memory file: channels 05 and 06 on the same frequency (so that a logbook entry reads
// the same whichever is up), told apart by their notes.
std::string clubFile() {
    std::string file;
    for (int slot = 0; slot < 30; ++slot) {
        if (slot == 5 || slot == 6) {
            const std::string ch = "0" + std::to_string(slot);
            file += "0, ," + ch + ",00146940000,4,0,1,08,2," + kNotes.at(ch) + "\r\n";
        } else {
            file += "0, ,,000,,0,,,,\r\n";
        }
    }
    return file;
}

// What loading it sends, as rigsim logs it.
std::vector<std::string> clubLoad() {
    std::vector<std::string> lines;
    for (int slot = 0; slot < 30; ++slot) {
        lines.push_back(slot == 5   ? "MW0 0500146940000401082;\\r"
                        : slot == 6 ? "MW0 0600146940000401082;\\r"
                                    : "MW0 0000;\\r");
    }
    return lines;
}

class PromptLine : public Session {
protected:
    // The channel row 6 shows ("05"), or empty.
    static std::string channelOn(const std::vector<std::string>& s) {
        const size_t at = s[5].find("M.CH ");
        return at == std::string::npos ? "" : s[5].substr(at + 5, 2);
    }
    // Row 13 shows the notes of the channel on row 6, and nothing else.
    bool notesOfTheChannelShown() {
        const auto s = screen();
        const auto notes = kNotes.find(channelOn(s));
        if (notes == kNotes.end()) return false;
        std::string want = " " + notes->second;
        want.resize(80, ' ');
        return s[12] == want;
    }
};

// The rest of a dialog: once row 13 shows `await`, `keys` are typed ("\r" is Enter).
struct Step {
    std::string await;
    std::string keys;
};

struct Prompt {
    std::vector<std::string> open;  // tmux key names that bring the question up
    std::string question;           // row 13 shows it
    std::string typed;              // typed before the replies are watched
    std::string standing;           // row 13 from column 1: the question and the echo
    std::vector<Step> after;
    std::vector<std::string> commands;  // what the radio receives, as without replies
};

TEST_F(PromptLine, QuestionsAndEchoesStandWhileTheRadioReportsAndTheNotesComeBackAfter) {
    std::ofstream(dir + "/club.str", std::ios::binary) << clubFile();
    startOnCom1(kChannelStepping);
    ASSERT_NO_FATAL_FAILURE(loadMemoryFile("club"));
    key("x");
    ASSERT_TRUE(waitRow(15, "F1:  FREQ SOURCE"));
    keys({"F1", "3"});  // memory mode
    ASSERT_TRUE(waitFor("the notes of the channel in memory mode", [&] { return notesOfTheChannelShown(); }));

    std::vector<std::string> load = clubLoad();
    load.push_back("IF;");
    const std::string vfoA = " ENTER VFO:A FREQUENCY (use one decimal pt) :";
    const std::string tone = "CTCSS TONE SELECT (Any 2 digit number between 01-37 + <cr> ) : ";
    const std::string fileName = " FILENAME  ( .str extension will be appended ) ? ";
    const std::string callsign = " ENTER CALLSIGN : ";
    const Prompt prompts[] = {
        {{"F4"}, "MODE:  (1) FM", "", " MODE:  (1) FM    (2) USB    (3) LSB    (4) CW    (5) CW.N   ?", {{"MODE:", "1"}},
         {"md4;", "IF;"}},
        {{"F3"}, "MEMORY CHANNEL", "0", " MEMORY CHANNEL (Enter 2 Digits) ? :0", {{"MEMORY CHANNEL", "6"}},
         {"mc 06;", "fn2;", "if;", "fn2;", "IF;"}},
        {{"a"}, vfoA, "144.", vfoA + " 144.", {{vfoA, "52\r"}}, {"FA00144520000;", "IF;"}},
        {{"]"}, tone, "1", tone + "1", {{tone, "9\r"}}, {"CN19;\\r", "IF;"}},
        {{"f", "1"},
         fileName,
         "clu",
         fileName + "clu",
         {{fileName, "b\r"}, {" ACCEPT FILENAME    Y/N ?", "y"}, {" PRESS ANY KEY TO RESUME ", "x"}},
         load},
        {{"M-e"},
         callsign,
         "DL1AB",
         callsign + "DL1AB",
         {{callsign, "C\r"}, {" Signal Report (RST): ", "59\r"}, {" NOTES (60 chars max): ", "\r"}},
         {"IF;"}},
    };
    for (const Prompt& p : prompts) {
        SCOPED_TRACE(p.question);
        const size_t before = simLog().size();
        keys(p.open);
        ASSERT_TRUE(waitRow(13, p.question));
        type(p.typed);
        ASSERT_TRUE(waitRow(13, p.standing));
        // For a second the radio reports channel after channel: the panel follows it, the
        // prompt line keeps the question and the echo.
        std::string want = p.standing;
        want.resize(80, ' ');
        std::set<std::string> channels;
        int wiped = 0;
        std::string seen;
        for (int i = 0; i < 20; ++i) {
            const auto s = screen();
            channels.insert(channelOn(s));
            if (s[12] != want) {
                ++wiped;
                seen = s[12];
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(wiped, 0) << "of 20 samples of row 13; one was \"" << seen << "\"";
        EXPECT_TRUE(channels.count("05") && channels.count("06")) << "the radio did not report in between";
        for (const Step& step : p.after) {
            ASSERT_TRUE(waitRow(13, step.await));
            type(step.keys);
        }
        std::vector<std::string> got;
        waitFor("the dialog's commands", [&] {
            got = simLogFrom(before);
            return got.size() >= p.commands.size() && got.back() == "IF;";
        });
        EXPECT_EQ(got, p.commands);
        EXPECT_TRUE(waitFor("the notes of the channel after the dialog", [&] { return notesOfTheChannelShown(); }));
    }

    // The contact went into the entry as typed.
    key("M-a");
    const std::string path = dir + "/logbook.lgb";
    ASSERT_TRUE(waitFor("the logbook line", [&] { return !readFile(path).empty(); }));
    const std::string line = readFile(path);
    EXPECT_EQ(line.substr(0, 20), "DL1ABC,146.940.0,FM,");
    EXPECT_EQ(line.substr(line.size() - 6), ",59,\r\n");
}

}  // namespace
}  // namespace e2e
