// The on/off keys: one shared digit, the marks on the status display, the tone key.
#include <optional>

#include "keys_fixture.h"

namespace rp::test {
namespace {

class ToggleTest : public KeysTest {
protected:
    // Returns the cells by value, row after row, so a snapshot taken before a key press is not
    // altered by what the key draws.
    std::vector<Cell> screen() const { return cells(1, kRows); }
};

TEST_F(ToggleTest, OneDigitAlternatesOverAllToggleKeys) {
    radioReports(Info{});
    // The digit starts at 1 and flips after each toggle: 1, 0, 1, 0, 1. R sends no digit and must
    // not flip it; if it did, the last key would send mx1 instead of mx0.
    const std::pair<std::string, std::string> presses[] = {
        {"S", "st1;IF;"}, {"M", "mt0;IF;"}, {"s", "st1;IF;"}, {keys::F(2), "sp0;IF;"},
        {keys::F(2), "sp1;IF;"}, {"R", "sm;"},  // not a toggle: the digit stays
        {"i", "mx0;IF;"}};
    for (const auto& [key, command] : presses) {
        con.type(key);
        EXPECT_EQ(dispatch(), command) << key;
    }
}

struct Mark {
    int row, col;  // 0: nothing on the screen changes
    std::string text;
    int fg, bg;
};
// Screen rows count from 1, so row 0 matches none of them and the comparison requires every cell
// to stay as it was.
const Mark kNoMark{0, 0, "", 0, 0};

// One key press from a known state: `flag` is the shared digit before the press, and an empty
// `radio` means that no information reply has come in yet.
struct MarkCase {
    std::string key;
    int flag;
    std::optional<Info> radio;
    std::string command;
    Mark mark;
};

Info on1296() {
    Info i;
    // Eleven digits in Hz, here 1296.5 MHz; the "/" key draws its mark for this frequency but not
    // for the default one.
    i.frequency = "01296500000";
    return i;
}

TEST_F(ToggleTest, ScreenMarksOfEachCommand) {
    const Info vfo;
    // Switching off draws spaces in colour 0 on 0 over the mark's place. T is the exception to the
    // digit rule: it sends to0 although the flag is 1, because the reported tone state decides.
    const MarkCase cases[] = {
        {"S", 0, vfo, "st0;IF;", {8, 10, "    ", 0, 0}},
        {"S", 1, vfo, "st1;IF;", {8, 10, "STEP", 15, 0}},
        {"S", 1, memoryMode(), "st1;IF;", kNoMark},  // no STEP in memory mode
        {"S", 1, std::nullopt, "st1;IF;", {8, 10, "STEP", 15, 0}},
        {"L", 0, vfo, "lk0;IF;", {8, 20, "      ", 0, 0}},
        {"L", 1, vfo, "lk1;IF;", {8, 20, "F.LOCK", 12, 0}},
        {"M", 0, vfo, "mt0;IF;", {8, 15, "    ", 0, 0}},
        {"M", 1, vfo, "mt1;IF;", {8, 15, "MUTE", 7, 0}},
        {"C", 0, vfo, "ct0;IF;", {8, 32, "            ", 0, 0}},
        {"C", 1, vfo, "ct1;cn;IF;", {8, 32, "CTCSS", 11, 0}},
        {"/", 1, on1296(), "lt1;IF;", {2, 5, "AUTOLOCK", 12, 0}},
        {"/", 0, on1296(), "lt0;IF;", {2, 5, "        ", 0, 0}},
        {"/", 1, vfo, "lt1;IF;", kNoMark},  // 145 MHz: no mark
        {"/", 0, vfo, "lt0;IF;", kNoMark},
        {"/", 1, std::nullopt, "lt1;IF;", kNoMark},
        {"D", 1, memoryMode(), "dc1;IF;", {3, 6, "   SUB   ", 15, 3}},
        {"d", 0, vfo, "dc0;IF;", {3, 6, "   MAIN  ", 15, 3}},
        {keys::F(2), 1, vfo, "sp1;IF;", kNoMark},
        {keys::F(5), 0, vfo, "rt0;IF;", kNoMark},
        {keys::F(9), 1, vfo, "sc1;IF;", kNoMark},
        {"I", 1, vfo, "mx1;IF;", kNoMark},
        {"T", 1, vfo, "to0;if;IF;", kNoMark},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + " " + std::to_string(c.flag) + " " + c.command);
        // A fresh launch for every case, so that no earlier reply is left for the cases that need
        // a radio which has not reported.
        relaunch();
        if (c.radio) radioReports(*c.radio);
        prog->st.toggleFlag = c.flag;
        // Something to be covered where the marks go.
        prog->at(8, 5, 14, 1, std::string(50, 'x'));
        // Nine characters, one more than AUTOLOCK: the mark covers columns 5 to 12 and the x in
        // column 13 has to survive.
        prog->at(2, 5, 14, 1, "xxxxxxxxx");
        prog->at(3, 6, 14, 1, "xxxxxxxxx");
        const std::vector<Cell> before = screen();
        con.type(c.key);
        EXPECT_EQ(dispatch(), c.command);
        // The digit flips for every key in the table, whether or not a mark is drawn.
        EXPECT_EQ(prog->st.toggleFlag, 1 - c.flag);
        const std::vector<Cell> after = screen();
        for (int r = 1; r <= kRows; ++r) {
            for (int col = 1; col <= kCols; ++col) {
                const size_t i = size_t((r - 1) * kCols + col - 1);
                const Mark& m = c.mark;
                // Position inside the mark. STEP at column 10 gives k = 0 to 3 for columns 10 to
                // 13; column 14 gives 4, which is past the text, so that cell must be unchanged.
                const int k = col - m.col;
                if (r == m.row && k >= 0 && k < int(m.text.size())) {
                    EXPECT_EQ(after[i], (Cell{static_cast<unsigned char>(m.text[size_t(k)]),
                                              std::uint8_t(m.fg), std::uint8_t(m.bg), false}))
                        << r << "," << col;
                } else {
                    EXPECT_EQ(after[i], before[i]) << r << "," << col;
                }
            }
        }
    }
}

TEST_F(ToggleTest, CtcssSetsAndClearsTheToneDisplayRequest) {
    // The request has three states: empty until the key is first used, then "1" after switching on
    // and "0" after switching off.
    EXPECT_EQ(prog->st.toneShowPending, "");
    con.type("C");
    EXPECT_EQ(dispatch(), "ct1;cn;IF;");
    EXPECT_EQ(prog->st.toneShowPending, "1");
    con.type("c");
    EXPECT_EQ(dispatch(), "ct0;IF;");
    EXPECT_EQ(prog->st.toneShowPending, "0");
}

TEST_F(ToggleTest, ToneKeyFollowsTheRadioAndStillFlipsTheDigit) {
    Info toneOff;
    toneOff.toneOn = "0";
    // With a reply at hand the key sends the opposite of the reported tone state and the flag has
    // no influence; without one the flag itself is sent, and the extra "if;" is left out.
    struct Case {
        std::optional<Info> radio;
        int flag;
        const char* command;
    } cases[] = {
        {toneOff, 1, "to1;if;IF;"}, {toneOff, 0, "to1;if;IF;"},
        {Info{}, 1, "to0;if;IF;"},  {Info{}, 0, "to0;if;IF;"},
        {std::nullopt, 1, "to1;IF;"}, {std::nullopt, 0, "to0;IF;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command + std::to_string(c.flag));
        relaunch();
        if (c.radio) radioReports(*c.radio);
        prog->st.toggleFlag = c.flag;
        con.type("t");
        EXPECT_EQ(dispatch(), c.command);
        EXPECT_EQ(prog->st.toggleFlag, 1 - c.flag);
    }
}

TEST_F(ToggleTest, TheDigitStartsAtOneAgainAfterARestart) {
    con.type(keys::F(2));
    EXPECT_EQ(dispatch(), "sp1;IF;");
    con.type(keys::kEscape);
    con.type("1");  // the port question again
    // Stays queued behind the port answer until the second run. The first F2 left the digit at 0,
    // so without a reset at restart this press would send sp0.
    con.type(keys::F(2));
    EXPECT_EQ(resume(), "restart");
    EXPECT_EQ(runProgram(), "script");
    EXPECT_EQ(link.writes.back(), "sp1;IF;");
}

}  // namespace
}  // namespace rp::test
