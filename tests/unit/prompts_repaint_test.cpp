// A reply decoded while a prompt waits repaints the panel, but the prompt's echo goes on where
// it belongs, in the prompt's colours (in memory mode too, where the prompt line stays the
// prompt's: prompt_line_owner_test.cpp).
#include "keys_fixture.h"

namespace rp::test {
namespace {

class PromptRepaintTest : public KeysTest {};

struct RepaintCase {
    std::string key;     // opens the prompt
    std::string typed;   // typed after the reply has come in, one character each
    int firstEchoCol;    // where the first of them is echoed
    std::string finish;  // the keys that end the prompt
    std::string command;
};

TEST_F(PromptRepaintTest, EchoStaysBehindThePromptWhileTheDecoderRepaints) {
    const RepaintCase cases[] = {
        {"A", "144.5", 47, "\r", "FA00144500000;IF;"},
        {keys::F(3), "0", 37, "7", "mc 07;fn2;if;fn2;IF;"},
        {"]", "19", 64, "\r", "CN19;\rIF;"},
    };
    for (const Info& radio : {Info{}, memoryMode()}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::PrintToString(c.key) + " function " + radio.function);
            relaunch();
            radioReports(memoryMode());
            con.type(c.key);
            con.then([&] {  // the prompt is up and waiting
                feedInfo(radio);
                EXPECT_EQ(con.text(radio.function == "2" ? 6 : 4, 39, 4),
                          radio.function == "2" ? "M.CH" : "VFO ");
            });
            for (size_t i = 0; i < c.typed.size(); ++i) {
                con.type(std::string(1, c.typed[i]));
                const int col = c.firstEchoCol + int(i);
                const char ch = c.typed[i];
                con.then([&, col, ch] {
                    EXPECT_EQ(con.at(13, col).ch, static_cast<unsigned char>(ch)) << col;
                    EXPECT_EQ(con.at(13, col).fg, 15) << col;
                    EXPECT_EQ(con.at(13, col).bg, 3) << col;
                    EXPECT_EQ(con.text(13, col + 1, 80 - col), std::string(size_t(80 - col), ' '));
                    EXPECT_EQ(con.text(14), std::string(80, ' '));
                });
            }
            con.typeText(c.finish);
            EXPECT_EQ(dispatch(), c.command);
        }
    }
}

}  // namespace
}  // namespace rp::test
