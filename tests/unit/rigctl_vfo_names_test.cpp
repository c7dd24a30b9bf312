// The one table of VFO and band names that the rigctld server reads and writes.
#include <gtest/gtest.h>

#include <string>

#include "rigctl/protocol.h"
#include "rigctl/vfo_names.h"

namespace rp::rigctl {
namespace {

TEST(RigctlVfoNames, EveryNameReadsBackAsWhatItIsWrittenFor) {
    // name -> VFO or band, case-blind
    struct Row {
        const char* word;
        VfoMeaning meaning;
        char band, function;
        bool beforeArguments;
    };
    const Row rows[] = {
        {"VFOA", VfoMeaning::Function, '\0', '0', true},  {"vfob", VfoMeaning::Function, '\0', '1', true},
        {"MEM", VfoMeaning::Function, '\0', '2', true},   {"A", VfoMeaning::Function, '\0', '0', false},
        {"b", VfoMeaning::Function, '\0', '1', false},    {"Main", VfoMeaning::Band, kMainBand, '\0', true},
        {"SUB", VfoMeaning::Band, kSubBand, '\0', true},  {"MainB", VfoMeaning::BandFunction, kMainBand, '1', true},
        {"SubA", VfoMeaning::BandFunction, kSubBand, '0', true},
        {"currVFO", VfoMeaning::Current, '\0', '\0', true}, {"VFO", VfoMeaning::Current, '\0', '\0', true},
        {"RX", VfoMeaning::Receive, '\0', '\0', true},    {"tx", VfoMeaning::Transmit, '\0', '\0', true},
        {"VFOC", VfoMeaning::None, '\0', '\0', true},
    };
    for (const Row& row : rows) {
        const VfoName* n = FindVfoName(row.word);
        ASSERT_NE(n, nullptr) << row.word;
        EXPECT_EQ(n->meaning, row.meaning) << row.word;
        if (row.band) {
            EXPECT_EQ(n->band, row.band) << row.word;
        }
        if (row.function) {
            EXPECT_EQ(n->function, row.function) << row.word;
        }
        EXPECT_EQ(n->beforeArguments, row.beforeArguments) << row.word;
    }
    for (const char* word : {"", "VFOAB", "Mai", "C", "None?", "MEMORY"}) EXPECT_EQ(FindVfoName(word), nullptr) << word;

    // VFO or band -> name -> the same VFO or band
    const std::pair<char, const char*> functions[] = {{'0', "VFOA"}, {'1', "VFOB"}, {'2', "MEM"}};
    for (const auto& [function, name] : functions) {
        ASSERT_STREQ(VfoNameOfFunction(function), name);
        const VfoName* back = FindVfoName(VfoNameOfFunction(function));
        EXPECT_EQ(back->meaning, VfoMeaning::Function);
        EXPECT_EQ(back->function, function);
    }
    EXPECT_EQ(VfoNameOfFunction('3'), nullptr);
    for (const auto& [band, name] : {std::pair<char, const char*>{kMainBand, "Main"}, {kSubBand, "Sub"}}) {
        ASSERT_STREQ(VfoNameOfBand(band), name);
        const VfoName* back = FindVfoName(VfoNameOfBand(band));
        EXPECT_EQ(back->meaning, VfoMeaning::Band);
        EXPECT_EQ(back->band, band);
    }

    // The list of "V ?": Hamlib's order, every name in it read back as written.
    EXPECT_EQ(VfoNamesText(), "VFOA VFOB Sub Main MEM ");
}

// The readers of a request line take the names from the table: a VFO named before the
// arguments, the VFO set, the split's transmit side; the writers answer with its names.
TEST(RigctlVfoNames, TheProtocolReadsAndWritesTheTablesNames) {
    RadioState radio;
    const std::string info = "IF00144390000" "05000" "+0000" "0" "00" "00" "0" "4" "0" "0" "0" "0" "08" "0";
    radio.update({true, info, "", 1, 0, 0, '\0', false});
    struct Case {
        const char* request;
        const char* reply;
    };
    const Case cases[] = {
        {"f VFO", "144390000\n"},  // "VFO" names the VFO in use, as Hamlib's daemon reads it
        {"f currVFO", "144390000\n"},
        {"f vfoa", "144390000\n"},
        {"f VFOC", "RPRT -1\n"},  // Hamlib's name, no VFO of this radio
        {"v", "VFOA\n"},
        {"V ?", "VFOA VFOB Sub Main MEM \nRPRT 0\n"},
        {"V A", "RPRT 0\n"},
        {"V VFO", "RPRT 0\n"},
        {"V RX", "RPRT -1\n"},
        {"s", "0\nVFOA\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Answer(c.request, radio).reply, c.reply) << c.request;
    EXPECT_EQ(Answer("S 1 sub", radio).reply, "RPRT 0\n");
    EXPECT_EQ(Answer("s", radio).reply, "1\nSub\n");  // the band as the table writes it
}

}  // namespace
}  // namespace rp::rigctl
