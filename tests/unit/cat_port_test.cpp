// The virtual port's command reader against a radio state: what each command answers, what it
// hands on to the radio, and what a read right after a set shows.
#include <gtest/gtest.h>

#include "rigctl/cat_port.h"

namespace rp::rigctl {
namespace {

// Main band, VFO A 144.390 MHz FM, tone 08, RIT off; VFO B known from an earlier report.
const std::string kInfo = "IF00144390000" "05000+0000000000" "4" "0" "000" "08" "0";

struct Case {
    const char* what;
    bool readOnly;
    std::string bytes;
    std::string replies;
    std::vector<std::string> commands;
};

TEST(CatPort, AnswersAndHandsOnAsTheRadio) {
    const Case cases[] = {
        {"reads of the information reply", false, "IF;ID;FA;MD;FN;DC;OS;TN;MC;SP;RT;", kInfo + ";ID007;FA00144390000;MD4;FN0;DC0;OS0;TN08;MC 00;SP0;RT0;", {}},
        {"lower case and line ends", false, "\r\nfa;\nmd;", "FA00144390000;MD4;", {}},
        {"a set read back at once", false, "FA00145500000;FA;MD2;MD;", "FA00145500000;MD2;", {"FA00145500000;", "md2;"}},
        {"out of band and bad values", false, "FA00100000000;MD5;FN3;OS9;TN39;", "?;?;?;?;?;", {}},
        {"unknown commands", false, "FR1;XX;;", "?;?;?;", {}},
        {"a command behind stray bytes", false, "gID;", "?;ID007;", {}},
        {"the program's own auto-information", false, "AI;AI0;AI1;AI;", "AI0;AI1;", {}},
        {"the functions the reply does not show", false, "LK1;LK;CT;", "LK1;CT0;", {"lk1;"}},
        {"actions", false, "TX;RX;UP;RC;", "", {"tx;", "rx;", "up;", "rc;"}},
        {"read-only", true, "FA00145500000;TX;FA;", "?;?;FA00144390000;", {}},
        {"half a command waits", false, "FA", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RadioState radio;
        radio.update({true, kInfo, "", 1, 0, 0, '\0', false}, Clock::time_point{});
        CatPort port;
        port.readOnly = c.readOnly;
        Outcome out;
        port.feed(c.bytes, radio, out, Clock::time_point{});
        EXPECT_EQ(out.reply, c.replies);
        EXPECT_EQ(out.commands, c.commands);
    }
}

TEST(CatPort, ReadingsWaitForTheRadioAndNothingBeforeItReported) {
    RadioState radio;
    CatPort port;
    Outcome out;
    port.feed("IF;FA;", radio, out, Clock::time_point{});
    EXPECT_EQ(out.reply, "") << "the radio has not reported";

    radio.update({true, kInfo, "", 1, 0, 0, '\0', false}, Clock::time_point{});
    const Clock::time_point t0 = Clock::time_point{} + std::chrono::seconds(10);
    port.feed("SM;ID;", radio, out, t0);
    EXPECT_TRUE(port.waiting());
    EXPECT_EQ(radio.takeQuestions(t0), "sm;");
    EXPECT_EQ(out.reply, "") << "ID; waits behind the S-meter";
    radio.update({true, kInfo, "SM0012", 1, 1, 0, '\0', false}, t0 + std::chrono::milliseconds(50));
    port.resume(radio, out, t0 + std::chrono::milliseconds(50));
    EXPECT_EQ(out.reply, "SM0012;ID007;");
    // No reply within a second: no answer, and what follows goes on.
    Outcome late;
    port.feed("BY;ID;", radio, late, t0 + std::chrono::seconds(1));
    port.resume(radio, late, t0 + std::chrono::seconds(3));
    EXPECT_EQ(late.reply, "ID007;");
}

// The program's own VFO: "FN1;" is the program's alone, its reads and mode sets go to VFO B,
// nothing switches the radio until it keys, or is quiet for half a second; "FN0;" undoes it.
TEST(CatPort, TheProgramsOwnVfo) {
    const Clock::time_point t0{};
    struct Case {
        const char* what;
        std::string bytes;
        std::string replies;
        std::vector<std::string> commands;
        bool ownAfter;
    };
    const Case cases[] = {
        {"reads there", "FN1;FN;FA;FB;MD;", "FN1;FA00144390000;FB00432100000;MD2;", {}, true},
        {"undone", "FN1;FN0;FN;", "FN0;", {}, false},
        {"its mode there and back", "FN1;MD3;MD;", "MD3;", {"fn1;", "md3;", "fn0;"}, true},
        {"keying makes it stand", "FN1;TX;", "", {"fn1;", "tx;"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RadioState radio;
        radio.update({true, kInfo, "", 1, 0, 0, '\0', false}, t0);
        radio.setVfoFrequency(kMainBand, '1', "00432100000");
        radio.setVfoMode(kMainBand, '1', '2');
        CatPort port;
        Outcome out;
        port.feed(c.bytes, radio, out, t0);
        EXPECT_EQ(out.reply, c.replies);
        EXPECT_EQ(out.commands, c.commands);
        EXPECT_EQ(port.ownVfo() != '\0', c.ownAfter);
    }
    // Quiet for half a second: the switch stands.
    RadioState radio;
    radio.update({true, kInfo, "", 1, 0, 0, '\0', false}, t0);
    radio.setVfoFrequency(kMainBand, '1', "00432100000");
    CatPort port;
    Outcome out;
    port.feed("FN1;", radio, out, t0);
    port.resume(radio, out, t0 + std::chrono::milliseconds(100));
    EXPECT_TRUE(out.commands.empty());
    port.resume(radio, out, t0 + kOwnVfoStandsAfter);
    EXPECT_EQ(out.commands, std::vector<std::string>{"fn1;"});
    EXPECT_EQ(radio.function(kMainBand), '1');
}

}  // namespace
}  // namespace rp::rigctl
