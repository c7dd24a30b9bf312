// In memory mode a reply repaints the panel while a dialog waits, and the prompt line stays as
// the dialog drew it, cell for cell, at every question, echo and message of every dialog, the
// nested ones included (a frequency entry inside P, a file error inside the memory-file menu);
// the first reply after the dialog writes the channel's notes.
#include <vector>

#include "memfile_fixture.h"

namespace rp::test {
namespace {

class PromptLineOwnerTest : public MemFileTest {
protected:
    std::vector<Cell> promptLine() const { return cells(13, 13); }
    // The radio in memory mode on `channel`.
    void reportChannel(const std::string& channel) {
        Info info;
        info.function = "2";
        info.channel = channel;
        feedInfo(info);
    }
    // Row 13 as the completion pass writes the notes of `slot`.
    void expectNotesOf(int slot) {
        std::string want = " " + prog->st.channelTable[static_cast<size_t>(slot)].notes;
        want.resize(kCols, ' ');
        EXPECT_EQ(con.text(13), want);
        EXPECT_EQ(con.at(13, 2).bg, 3);
    }
};

TEST_F(PromptLineOwnerTest, EveryDialogKeepsItsLineThroughTheRepliesAndGetsTheNotesBackAfter) {
    const std::string altE = keys::ext(18), altD = keys::ext(32), altS = keys::ext(31);
    const std::string esc = keys::kEscape, cr = keys::kEnter;
    // Each row: the keys of one dialog, opened by the first; a reply comes in before every
    // later one, while the dialog waits for it.
    const struct {
        const char* what;
        std::vector<std::string> keys;
    } dialogs[] = {
        {"mode", {keys::F(4), "1"}},
        {"function", {keys::F(1), "3"}},
        {"memory channel", {keys::F(3), "0", "6"}},
        {"offset", {"O", "2"}},
        {"VFO frequency", {"A", "1", "4", "4", ".", "5", cr}},
        {"tone number", {"]", "1", "9", cr}},
        {"P, dump", {"P", "D", "Y"}},
        {"P, keyed in", {"P", "K", "1", "4", "6", ".", "5", cr, "1"}},
        {"logbook entry", {altE, "W", "1", cr, "5", "9", cr, "x", cr}},
        {"memory file created", {"F", "2", "c", "l", "u", "b", cr, "y", "0", "7", "1", "4", "5", cr, "1", "2",
                                 "1", "0", "8", "n", cr, "S"}},
        {"file error in the menu", {"F", "1", "n", "o", "n", "e", cr, "y", "x", esc, "n", cr, esc}},
        {"file error of the logbook", {altD, "x", esc}},
        {"shell that cannot start", {altS, "x", esc}},
    };
    shell.starts = false;
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.what);
        prog->st.channelTable[5].notes = "north repeater";
        prog->st.channelTable[6].notes = "south repeater";
        reportChannel("05");
        expectNotesOf(5);

        con.type(d.keys[0]);
        for (size_t i = 1; i < d.keys.size(); ++i) {
            const std::string channel = i % 2 ? "06" : "05";
            con.then([&, i, channel] {
                const std::vector<Cell> drawn = promptLine();
                reportChannel(channel);
                EXPECT_EQ(con.text(6, 44, 2), channel) << "the panel was not repainted, key " << i;
                EXPECT_TRUE(promptLine() == drawn) << "before key " << i << ": \"" << con.text(13) << "\"";
            });
            con.type(d.keys[i]);
        }
        dispatch();
        EXPECT_TRUE(con.scriptDone());
        reportChannel("06");
        expectNotesOf(6);
    }
}

// A broken information reply while a question waits abandons the dialog; the main loop goes
// on, and the prompt line is the notes' again.
TEST_F(PromptLineOwnerTest, ADialogLeftByABrokenReplyGivesTheLineBack) {
    prog->st.channelTable[5].notes = "north repeater";
    con.type(keys::F(4));
    con.then([&] {
        EXPECT_TRUE(prog->st.promptLineOwned);
        feed("IF0014439;");  // too short to hold a mode
    });
    con.then([&] {
        EXPECT_FALSE(prog->st.promptLineOwned);
        reportChannel("05");
        expectNotesOf(5);
    });
    EXPECT_EQ(resume(), "script");
}

}  // namespace
}  // namespace rp::test
