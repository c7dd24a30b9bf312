// Keys typed quickly at a prompt while the radio keeps reporting (scanning, a knob being
// turned): every key typed after the prompt came up is taken, however the completion passes
// fall between them; keys typed before it came up are thrown away where the prompt does so.
#include <vector>

#include "keys_fixture.h"

namespace rp::test {
namespace {

class TypingTest : public KeysTest {
protected:
    // The radio tunes on: each information reply one 5 kHz step further up.
    std::string nextInfo() {
        Info i;
        i.frequency = "00" + std::to_string(144390000 + 5000 * replies++);
        return i.text() + ";";
    }

    // `text` typed once the prompt is up: an information reply comes in before every other
    // key, and the key behind it arrives while that reply's completion pass repaints the
    // panel, so that two keys are waiting when the program next reads one.
    void typeWhileTheRadioReports(const std::string& text) {
        con.gap();
        for (size_t i = 0; i < text.size(); ++i) {
            if (i % 2 == 0) con.then([this] { link.arrive(nextInfo()); });
            con.typeAhead(std::string(1, text[i]));
        }
    }

    int replies = 0;
};

TEST_F(TypingTest, EveryKeyTypedAfterThePromptCameUpCountsWhileTheRadioReports) {
    const std::string P = "P";
    struct Row {
        std::vector<std::string> open;  // keys that open the prompt, each typed after a gap
        std::string before;             // typed ahead, before the prompt came up
        std::string typed;              // typed fast while the radio reports
        std::string after;              // the answer to a later question, typed once it is up
        std::string command;
    } rows[] = {
        {{"A"}, "", "144.3\r", "", "FA00144300000;IF;"},
        {{"B"}, "", "432.175\r", "", "FB00432175000;IF;"},
        {{"A"}, "", "145.5\r", "", "FA00145500000;IF;"},
        {{"a"}, "9", "1296.5\r", "", "FA01296500000;IF;"},  // the 9 came before the prompt
        {{"b"}, "", "430.1250", "", "FB00430125000;IF;"},   // eight characters, no Enter
        {{"A"}, "", "144.52\r", "", "FA00144520000;IF;"},
        {{"B"}, "14", "1000.5\r", "", "FB01000500000;IF;"},
        {{"A"}, "", "50\r", "", "IF;"},
        {{keys::F(3)}, "", "12", "", "mc 12;fn2;if;fn0;IF;"},
        {{"]"}, "", "19\r", "", "CN19;\rIF;"},
        {{P, "K"}, "", "146.52\r", "1", "MW0 000000000000040008 ;fn2;MW0 0000146520000400080;IF;"},
        {{P, "k"}, "7", "1296.5\r", "5", "MW0 000000000000070008 ;fn2;MW0 0001296500000700080;IF;"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.open) + " " + testing::PrintToString(r.typed));
        radioReports(Info{});
        for (const auto& k : r.open) con.type(k);
        for (char c : r.before) con.typeAhead(std::string(1, c));
        typeWhileTheRadioReports(r.typed);
        for (char c : r.after) con.type(std::string(1, c));
        EXPECT_EQ(dispatch(), r.command);
        EXPECT_TRUE(con.scriptDone());
        dropUnreadKeys();
    }
    EXPECT_GT(replies, 30);  // the panel was repainted between the keys throughout
}

TEST_F(TypingTest, TypedLinesKeepEveryKeyWhileTheRadioReports) {
    con.type(keys::alt('e'));
    typeWhileTheRadioReports("DL1ABC\r");
    typeWhileTheRadioReports("59+\r");
    typeWhileTheRadioReports("tnx for the qso\r");
    EXPECT_EQ(dispatch(), "IF;");
    ASSERT_EQ(prog->st.entryList.size(), 1u);
    const LogbookEntry& e = prog->st.entryList[0];
    EXPECT_EQ(e.callsign, "DL1ABC");
    EXPECT_EQ(e.report, "59+");
    EXPECT_EQ(e.notes, "tnx for the qso");
}

}  // namespace
}  // namespace rp::test
