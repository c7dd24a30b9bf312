// The key table: each key to the exact text the main loop sends.
#include <optional>

#include "commands/commands.h"
#include "keys_fixture.h"
#include "station/station.h"

namespace rp::test {
namespace {

Info vfoB1296Usb() {
    Info i;
    i.frequency = "01296500000";
    i.mode = "2";
    i.function = "1";
    return i;
}
Info transmitting() {
    Info i;
    i.tx = "1";
    return i;
}
Info tone(const std::string& number) {
    Info i;
    i.toneNumber = number;
    return i;
}

struct KeyCase {
    std::string key;                 // the key the dispatcher acts on
    std::string typed;               // then these characters, one key each, for its dialog
    std::optional<Info> radio;       // the radio's last information reply, if any came
    std::string command;             // what the dispatcher leaves for the main loop
};

const std::string kNul(1, '\0');

TEST_F(KeysTest, EveryRowOfTheKeyTable) {
    const Info vfoA;  // VFO A on 144.390.0 MHz, FM, tone on with tone 08
    const KeyCase cases[] = {
        // Commands that go out alone.
        {"W", "", vfoA, ""},
        {"w", "", vfoA, ""},
        {"R", "", vfoA, "sm;"},
        {"r", "", vfoA, "sm;"},
        {"V", "", vfoA, "vr;"},
        {"x", "", vfoA, "by;"},
        {keys::F(6), "", vfoA, "rd;"},
        {keys::F(7), "", vfoA, "ru;"},
        {keys::F(8), "", vfoA, "rc;"},
        {keys::ext(keys::kUp), "", vfoA, "up;"},
        {keys::ext(keys::kDown), "", vfoA, "dn;"},
        {keys::ext(keys::kLeft), "", vfoA, kNul + "K"},
        {keys::ext(keys::kRight), "", vfoA, kNul + "M"},
        {"Q", "", vfoA, "Q"},
        {"q", "", vfoA, "q"},
        // Keys without a row go out as typed, with the information request.
        {"Z", "", vfoA, "id;IF;"},
        {"z", "", vfoA, "id;IF;"},
        {"g", "", vfoA, "gIF;"},
        {keys::kEnter, "", vfoA, "\rIF;"},
        {keys::ext(keys::kHome), "", vfoA, kNul + "GIF;"},
        {keys::alt('x'), "", vfoA, keys::alt('x') + "IF;"},
        // Transmit and receive by the radio's state.
        {keys::F(10), "", std::nullopt, kNul + char(68) + "IF;"},
        {keys::F(10), "", vfoA, "tx;IF;"},
        {keys::F(10), "", transmitting(), "rx;IF;"},
        // Copying one VFO to the other.
        {"=", "", vfoA, "FB00144390000;fn1;md4;IF;"},
        {"=", "", vfoB1296Usb(), "FA01296500000;fn0;md2;IF;"},
        {"=", "", memoryMode(), "=IF;"},
        {"=", "", std::nullopt, "=IF;"},
        // Dialogs.
        {keys::F(1), "1", vfoA, "fn0;if;IF;"},
        {keys::F(4), "1", vfoA, "md4;IF;"},
        {keys::F(3), "12", vfoA, "mc 12;fn2;if;fn0;IF;"},
        {keys::F(3), "12", std::nullopt, "mc 12;fn2;if;fn;IF;"},
        {"o", "2", vfoA, "os1;IF;"},
        {"a", "144.52\r", vfoA, "FA00144520000;IF;"},
        {"B", "1296.5\r", vfoA, "FB01296500000;IF;"},
        {"A", "50\r", vfoA, "IF;"},
        {"]", "19\r", vfoA, "CN19;\rIF;"},
        {"N", "", tone("38"), "tn01;if;IF;"},
        {"n", "", tone("38"), "tn37;if;IF;"},
        // Toggles, right after start (the shared flag at 1).
        {keys::F(2), "", vfoA, "sp1;IF;"},
        {keys::F(5), "", vfoA, "rt1;IF;"},
        {keys::F(9), "", vfoA, "sc1;IF;"},
        {"c", "", vfoA, "ct1;cn;IF;"},
        {"D", "", vfoA, "dc1;IF;"},
        {"i", "", vfoA, "mx1;IF;"},
        {"L", "", vfoA, "lk1;IF;"},
        {"m", "", vfoA, "mt1;IF;"},
        {"S", "", vfoA, "st1;IF;"},
        {"t", "", vfoA, "to0;if;IF;"},
        {"/", "", vfoA, "lt1;IF;"},
        // Screens of their own: nothing but the information request afterwards.
        {"F", "4", vfoA, "IF;"},
        {"u", "4", vfoA, "IF;"},
        {keys::ext(keys::kPgDn), "", vfoA, "IF;"},
        {keys::ext(keys::kPgUp), "", vfoA, "IF;"},
        {keys::alt('t'), "", vfoA, "IF;"},
        {keys::alt('s'), "", vfoA, "IF;"},
        {keys::alt('v'), "x", vfoA, "IF;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.key) + " " + testing::PrintToString(c.typed));
        relaunch();
        if (c.radio) radioReports(*c.radio);
        con.type(c.key);
        con.typeText(c.typed);
        EXPECT_EQ(dispatch(), c.command);
        dropUnreadKeys();
    }
}

TEST_F(KeysTest, EscapeStartsOverWithoutSendingAnything) {
    con.type(keys::kEscape);
    EXPECT_EQ(resume(), "restart");
    EXPECT_TRUE(link.writes.empty());
}

TEST_F(KeysTest, TheMainLoopSendsEachCommandAsOneWrite) {
    con.type(keys::F(4));
    con.type("1");
    con.type("W");
    con.type("]");
    con.typeText("08\r");
    EXPECT_EQ(resume(), "script");
    EXPECT_EQ(link.writes, (std::vector<std::string>{"md4;IF;", "CN08;\rIF;"}));
}

TEST_F(KeysTest, KeysTypedDuringADialogAreDiscardedByTheNextDispatch) {
    con.type(keys::F(4));
    con.typeAhead("2");  // pressed during the pause: the mode prompt takes it
    con.typeAhead("x");  // three more, typed while the command was handled
    con.typeAhead("R");
    con.typeAhead("3");
    EXPECT_EQ(dispatch(), "md2;IF;");
    con.type("V");
    EXPECT_EQ(dispatch(), "vr;");
}

}  // namespace
}  // namespace rp::test
