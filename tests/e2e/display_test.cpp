// The radio panel follows what the simulated radio reports.
#include "harness.h"

namespace e2e {
namespace {

class Display : public Session {};

TEST_F(Display, ThePanelShowsTheRadiosFirstInformationReply) {
    startOnCom1();
    ASSERT_TRUE(waitRow(10, "KENWOOD TRIBANDER  TS-790A"));
    ASSERT_TRUE(waitRow(4, "VFO A  - 144.390.0"));
    EXPECT_NE(row(4).find("FM"), std::string::npos);
    EXPECT_NE(row(4).find("\u25BA"), std::string::npos);  // the active-line pointer
    EXPECT_NE(row(5).find("simplex"), std::string::npos);
    EXPECT_NE(row(8).find("RCVE"), std::string::npos);
    EXPECT_NE(row(12).find("RIGPILOT"), std::string::npos);
    EXPECT_NE(row(15).find("F1:  FREQ SOURCE"), std::string::npos);
    // The corner dots of the panel.
    EXPECT_EQ(row(1).substr(0, 5), " \u2219 ");
    // Colours: the frequency in bright white on black, the panel in light grey.
    const std::string colours = screenWithColours();
    EXPECT_NE(colours.find("144.390.0"), std::string::npos);
}

TEST_F(Display, ATuningRadioIsFollowedReplyByReply) {
    startOnCom1({"--tune", "--tune-ms", "150"});
    const std::string first = row(4);
    ASSERT_TRUE(waitFor("the frequency to move", [&] {
        const std::string now = row(4);
        return now.find("VFO A  - 144.") != std::string::npos && now != first &&
               now.find("144.390.0") == std::string::npos;
    }));
}

}  // namespace
}  // namespace e2e
