// The model name written over the panel label after the radio's identification reply.
#include "display_cells.h"

namespace rp::test {
namespace {

class ModelTest : public DisplayTest {
protected:
    // Lets a reply end and returns what it wrote at row 10, columns 47-54 (dots: nothing).
    std::string after(const std::string& reply) {
        con.locate(10, 47);
        con.color(1, 7);
        con.print("........");
        feed(reply + ";");
        return con.text(10, 47, 8);
    }
};

TEST_F(ModelTest, TheNameIsWrittenAfterTheIdentificationAndNormallyNotAgain) {
    const std::string info = Info{}.text();
    const struct {
        std::vector<std::string> replies;
        std::vector<std::string> written;
    } cases[] = {
        {{"ID007", info, info}, {"TS-790A.", "........", "........"}},
        {{"ID009", "BY0"}, {"TS-850S ", "........"}},
        {{"ID010", info, info}, {"TS-450S.", "TS-450S.", "........"}},
    };
    feedInfo(Info{});
    for (const auto& c : cases) {
        for (size_t i = 0; i < c.replies.size(); ++i) {
            SCOPED_TRACE(c.replies[0] + " reply " + std::to_string(i));
            EXPECT_EQ(after(c.replies[i]), c.written[i]);
            if (c.written[i][0] == 'T') expectSpan(con, {10, 47, c.written[i].substr(0, 7), 0, 7});
        }
    }
}

TEST_F(ModelTest, AnUnknownCodeWritesTheLastNameFound) {
    feedInfo(Info{});
    EXPECT_EQ(after("ID005"), "........");  // no name found yet: nothing visible
    EXPECT_EQ(prog->st.identificationText, "005");
    EXPECT_EQ(after("ID004"), "TS-440S.");
    EXPECT_EQ(after("ID005"), "TS-440S.");
    EXPECT_EQ(after("ID123"), "........");
    EXPECT_EQ(prog->st.modelName, "TS-440S");
}

}  // namespace
}  // namespace rp::test
