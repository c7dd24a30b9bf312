// The terminal's cursor: shown only while a prompt waits for typed text that it echoes, where
// the next character goes, and held there while the panel is repainted; hidden everywhere
// else.
#include <ostream>
#include <vector>

#include "keys_fixture.h"

namespace rp {
void PrintTo(const Console::ShownCursor& c, std::ostream* os) {
    *os << (c.visible ? "shown" : "hidden") << " at " << c.row << "," << c.col;
}
}  // namespace rp

namespace rp::test {
namespace {

using Shown = Console::ShownCursor;
const Shown kHidden{false, 0, 0};

class CursorTest : public KeysTest {
protected:
    // Once the program waits again for a key, the cursor as the terminal shows it.
    void expectWhenWaiting(const Shown& want, const std::string& where) {
        // Two gaps: the dispatcher's discard of keys already waiting takes the first one,
        // and the wait for a key flushes the screen on the second.
        con.gap();
        con.gap();
        con.then([this, want, where] {
            SCOPED_TRACE(where);
            EXPECT_EQ(con.flushedCursor.visible, want.visible);
            if (want.visible) {
                EXPECT_EQ(con.flushedCursor.row, want.row);
                EXPECT_EQ(con.flushedCursor.col, want.col);
            }
        });
    }
};

TEST_F(CursorTest, ShownAtPromptsThatEchoTypingAndHiddenAtTheOthers) {
    struct Row {
        std::vector<std::string> open;  // keys up to the question
        Shown cursor;                   // while it waits for the first key
        std::string first;              // one key typed, then the cursor again
        Shown afterFirst;
        std::vector<std::string> finish;
    } rows[] = {
        {{"A"}, {true, 13, 47}, "1", {true, 13, 48}, {"\r"}},
        {{"b"}, {true, 13, 47}, "4", {true, 13, 48}, {"\r"}},
        {{keys::F(3)}, {true, 13, 37}, "0", {true, 13, 38}, {"7"}},
        {{"]"}, {true, 13, 64}, "1", {true, 13, 65}, {"\r"}},
        {{keys::alt('e')}, {true, 13, 19}, "K", {true, 13, 20}, {"\r", "5", "9", "\r", "\r"}},
        {{"P"}, kHidden, "K", {true, 13, 47}, {"\r", "1"}},
        {{"P", "K", "\r"}, kHidden, "x", kHidden, {"1"}},  // the mode question
        {{keys::F(4)}, kHidden, "x", kHidden, {"1"}},
        {{keys::F(1)}, kHidden, "x", kHidden, {"1"}},
        {{"O"}, kHidden, "x", kHidden, {"1"}},
        {{"P"}, kHidden, "D", kHidden, {"n"}},             // the tone question
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.open) + " " + r.first);
        expectWhenWaiting(kHidden, "the status display");
        for (const auto& k : r.open) con.type(k);
        expectWhenWaiting(r.cursor, "at the question");
        con.type(r.first);
        expectWhenWaiting(r.afterFirst, "after one key");
        for (const auto& k : r.finish) con.type(k);
        dispatch();
        EXPECT_TRUE(con.scriptDone());
        EXPECT_FALSE(con.cursorShown());
        dropUnreadKeys();
    }
}

TEST_F(CursorTest, TheCursorStaysWhereTypingGoesWhileThePanelIsRepainted) {
    // A pass flushes the screen in its pauses with the screen's own cursor on the panel (at
    // the busy mark for a busy reply); the cursor shown stays behind the typed "14".
    radioReports(Info{});
    std::vector<Shown> inPauses;
    std::vector<int> modelRows;
    platform.onPause = [&](int) {
        inPauses.push_back(con.shownCursor());
        modelRows.push_back(con.row());
    };
    con.type("A");
    con.typeText("14");
    con.then([&] {
        inPauses.clear();
        modelRows.clear();
        feed("BY1;");
        feedInfo(Info{});
        Info scanning;
        scanning.frequency = "00144395000";
        link.arrive(scanning.text() + ";");  // served by the wait for the next key
    });
    expectWhenWaiting({true, 13, 49}, "after the passes");
    con.typeText("4.5\r");
    EXPECT_EQ(dispatch(), "FA00144500000;IF;");
    ASSERT_GE(inPauses.size(), 3u);
    EXPECT_EQ(modelRows[0], 8);  // the pass was drawing the busy mark ...
    for (const Shown& s : inPauses) EXPECT_EQ(s, (Shown{true, 13, 49}));  // ... the cursor stayed

    // At the status display a pass leaves it hidden.
    inPauses.clear();
    feed("BY1;");
    ASSERT_FALSE(inPauses.empty());
    for (const Shown& s : inPauses) EXPECT_FALSE(s.visible);
    expectWhenWaiting(kHidden, "the status display after a pass");
    EXPECT_EQ(resume(), "script");
}

TEST_F(CursorTest, APromptAbandonedForABrokenReplyHidesTheCursor) {
    con.type("A");
    con.type("1");
    con.then([&] {
        EXPECT_TRUE(con.cursorShown());
        link.arrive("IF0000000000;");  // cut short: the main loop starts afresh
    });
    expectWhenWaiting(kHidden, "the main loop after the recovery");
    EXPECT_EQ(resume(), "script");
    EXPECT_EQ(link.writes, std::vector<std::string>{"if;"});
}

TEST_F(CursorTest, TheMemoryFileNameShowsIt) {
    con.type({"F", "2"});
    expectWhenWaiting({true, 13, 50}, "the file name");
    con.typeText("x");
    expectWhenWaiting({true, 13, 51}, "the file name after one key");
    con.type({"\r"});
    expectWhenWaiting(kHidden, "the acceptance question");
    con.type({"\x1b"});
    expectWhenWaiting(kHidden, "the status display");
    EXPECT_EQ(dispatch(), "IF;");
}

}  // namespace
}  // namespace rp::test
