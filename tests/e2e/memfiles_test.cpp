// Memory files through the menu in a real terminal: create, save, load into the radio, recall.
#include "harness.h"

namespace e2e {
namespace {

// Follows one channel from the menu's questions into club.str, from there into the radio, and back
// by a recall. The order matters: the load reads the file saved before it, and the recall needs
// the channel the load wrote.
class MemoryFiles : public Session {};

TEST_F(MemoryFiles, CreateSaveLoadAndRecallAChannel) {
    startOnCom1();
    ASSERT_TRUE(waitRow(4, "VFO A  - 144.390.0"));

    key("f");
    ASSERT_TRUE(waitRow(19, "(2) Create Memory File"));
    key("2");
    answerFileName("club");
    ASSERT_TRUE(waitRow(13, "ENTER MEMORY CHANNEL # (enter 2 digits  <S> to save  <ESC> to abort) ?"));
    // Two-digit answers are complete without Enter, while the frequency and the note need it.
    keys({"0", "5"});
    ASSERT_TRUE(waitRow(13, "05 ENTER FREQUENCY (use one decimal pt) :"));
    type("146.94");
    key("Enter");
    ASSERT_TRUE(waitRow(13, "MODE:  (1) FM"));
    key("1");
    ASSERT_TRUE(waitRow(13, "OFFSET:   (0)   SIMPLEX"));
    key("2");
    ASSERT_TRUE(waitRow(13, "TONE ENCODE:"));
    key("1");
    ASSERT_TRUE(waitRow(13, " ENTER TONE NUMBER:  (01 - 38)   ?"));
    keys({"0", "8"});
    ASSERT_TRUE(waitRow(13, " NOTES (70 chars max):  "));
    type("club,repeater");
    key("Enter");
    ASSERT_TRUE(waitRow(19, "146.940.0 FM - T 08"));
    // After a stored channel the dialog asks for the next one, and S at this question saves.
    ASSERT_TRUE(waitRow(13, "ENTER MEMORY CHANNEL #"));
    key("s");
    ASSERT_TRUE(waitRow(15, "F1:  FREQ SOURCE"));

    const std::string file = readFile(dir + "/club.str");
    std::string expected;
    // The file has 30 lines, filled or not; channel 05 is the sixth, counting from 0. The typed
    // 146.94 is stored in hertz as eleven digits, 00146940000.
    for (int slot = 0; slot < 30; ++slot) {
        expected += slot == 5 ? "0, ,05,00146940000,4,0,1,08,2,club repeater\r\n" : "0, ,,000,,0,,,,\r\n";
    }
    EXPECT_EQ(file, expected);

    const size_t sent = simRaw().size();
    ASSERT_NO_FATAL_FAILURE(loadMemoryFile("club"));
    EXPECT_NE(row(13).find(" club.str : CLOSED "), std::string::npos);
    EXPECT_NE(row(19).find("146.940.0 FM - T 08"), std::string::npos);
    std::string load;
    for (int slot = 0; slot < 30; ++slot) {
        // The command is the file line's fields run together without commas or note: 05,
        // 00146940000, 4, 0, 1, 08, 2 give 0500146940000401082. An empty slot is sent too, its 000
        // and 0 giving 0000.
        load += slot == 5 ? "MW0 0500146940000401082;\r" : "MW0 0000;\r";
    }
    EXPECT_EQ(simRaw().substr(sent), load);
    key("x");
    ASSERT_TRUE(waitRow(15, "F1:  FREQ SOURCE"));

    // The radio now holds the channel: recall it.
    keys({"F3", "0", "5"});
    ASSERT_TRUE(waitFor("the recall", [&] { return simRaw().find("mc 05;fn2;if;fn0;IF;") != std::string::npos; }));
    ASSERT_TRUE(waitRow(6, "M.CH 05 -146.940.0"));
    // The channel's notes stood on the prompt line while the radio was in memory mode.
    EXPECT_EQ(row(13).substr(1, 13), "club repeater");
}

}  // namespace
}  // namespace e2e
