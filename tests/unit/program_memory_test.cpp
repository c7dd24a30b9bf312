// The P key: the memory writes of the dump and keyed-in paths.
#include "core/radio_status.h"
#include "fixture.h"
#include "memfiles/memfiles.h"

namespace rp::test {
namespace {

class ProgramMemoryTest : public ProgramTest {
protected:
    void SetUp() override { startOnCom1(); }
    // Takes the path of a real reply: the text is stored as the last information reply and the
    // status fields are derived from it, so a test never sets those fields by hand.
    void setInfo(const Info& info) {
        prog->st.status.lastInfoReply = info.text();
        deriveAllFields(prog->st.status);
    }
    // The keys must be scripted before this call, since the dialog reads them while it runs. The
    // result is only left pending for the caller.
    std::string run() {
        ProgramMemory(*prog);
        return prog->st.pendingCommand;
    }
    // The radio on 145.5 MHz FM in memory channel 07, tone 08, plus offset.
    Info radio() {
        Info i;
        i.frequency = "00145500000";
        i.channel = "07";
        i.toneNumber = "08";
        i.offset = "1";
        return i;
    }
};

TEST_F(ProgramMemoryTest, DumpWithToneClearsTheChannelThenWritesTheActiveVfo) {
    setInfo(radio());
    con.type({"d", "y"});
    // The write is channel 07, eleven digits of frequency, mode 4, a 0, the tone flag, tone 08 and
    // the offset. The first one clears the channel with a zero frequency and a blank offset.
    EXPECT_EQ(run(), "MW0 070000000000040108 ;fn2;MW0 0700145500000401081;");
    EXPECT_EQ(con.text(13), kBlankLine);
    EXPECT_TRUE(link.writes.empty());
}

TEST_F(ProgramMemoryTest, DumpInSplitSendsTheMemoryWriteAloneAndNStoresNoTone) {
    Info i = radio();
    i.split = "1";
    setInfo(i);
    con.type({"D", "N"});
    EXPECT_EQ(run(), "MW1 0700145500000400081;");
}

TEST_F(ProgramMemoryTest, RefusedKeysAskTheFirstQuestionAgainButNotTheToneQuestion) {
    setInfo(radio());
    con.type("x");
    con.then([&] {
        // The callback runs once the key before it has been dealt with: each refused key costs two
        // beeps here, and none at the tone question.
        EXPECT_EQ(con.beeps, 2);
        EXPECT_EQ(con.text(13, 2, 49), "(D)UMP ACTIVE VFO OR (K)EYED IN FREQ. TO MEMORY ?");
        EXPECT_EQ(con.at(13, 2).fg, 15);
        EXPECT_EQ(con.at(13, 2).bg, 3);
    });
    con.type({keys::kEscape, "d"});
    con.then([&] {
        EXPECT_EQ(con.beeps, 4);
        EXPECT_EQ(con.text(13, 2, 30), " Store PL Tone  (Y)es  (N)o  ?");
    });
    con.type({"x", keys::kEscape});
    con.then([&] { EXPECT_EQ(con.beeps, 4); });
    con.type("Y");
    EXPECT_EQ(run(), "MW0 070000000000040108 ;fn2;MW0 0700145500000401081;");
}

TEST_F(ProgramMemoryTest, KeyedInAlwaysClearsFirstAndTakesTheRadiosChannelToneAndOffset) {
    Info i = radio();
    i.split = "1";  // the keyed-in write is never split
    setInfo(i);
    // The frequency prompt is labelled with the channel of the slot last addressed.
    prog->st.channelTable[3].channel = "03";
    prog->st.lastSlot = 3;
    con.type("k");
    con.then([&] { EXPECT_EQ(con.text(13, 2, 41), "03 ENTER FREQUENCY (use one decimal pt) :"); });
    con.typeText("146.52");
    con.type({keys::kEnter, "1"});
    // The mode key 1 gives mode digit 4, and the tone flag stays 0 because this path asks no tone
    // question.
    EXPECT_EQ(run(), "MW0 070000000000040008 ;fn2;MW0 0700146520000400081;");
    EXPECT_EQ(con.text(13), kBlankLine);
}

TEST_F(ProgramMemoryTest, KeyedInFiftyWritesTheRadiosCurrentFrequency) {
    setInfo(radio());
    con.type("K");
    con.typeText("50");
    con.type({keys::kEnter, "2"});
    // 50 is no frequency of its own here: 145.5 MHz from the reply is written, with mode digit 2
    // from the key.
    EXPECT_EQ(run(), "MW0 070000000000020008 ;fn2;MW0 0700145500000200081;");
}

TEST_F(ProgramMemoryTest, WithoutAnInformationReplyTheDumpIsCorrespondinglyShorter) {
    con.type({"d", "y"});
    // As in split, a single write goes out, with no clearing write and no fn2 before it.
    EXPECT_EQ(run(), "MW 00001;");
}

}  // namespace
}  // namespace rp::test
