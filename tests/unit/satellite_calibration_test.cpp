/*
 * Checks the editing of a downlink offset inside a text table of satellite transponders, and the
 * reading of it back. WithDownlinkOffset takes the whole table, a line number and an offset in Hz,
 * and returns a new table or nothing when that line holds no entry. The second test passes its
 * output to orbit::readTransponders, so writer and reader must agree on the wording of the offset.
 */
#include <gtest/gtest.h>

#include "orbit/transponders.h"
#include "satellite/calibration.h"

namespace rp::satellite {
namespace {

const std::string kTable =
    "# catalog | name | kind | uplink MHz | downlink MHz | details | source\n"
    "27607 | SO-50 | FM     | 145.850         | 436.795         | ctcss 67.0                  | AMSAT\n"
    "24278 | FO-29 | linear | 145.900-146.000 | 435.800-435.900 | inverting; LSB, CW          | AMSAT\n"
    "24278 | FO-29 | beacon | -               | 435.795         |                             | AMSAT\r\n"
    "\n";

TEST(TableCalibration, TheOffsetGoesIntoTheDetailsOfThatLineAlone) {
    struct Case {
        size_t line;
        double hz;
        const char* want;  // the line afterwards; nullptr: refused
    };
    for (const Case& c : std::vector<Case>{
             {3, 20, "24278 | FO-29 | linear | 145.900-146.000 | 435.800-435.900 | inverting; LSB, CW; offset +20 | AMSAT"},
             {2, -30.4, "27607 | SO-50 | FM     | 145.850         | 436.795         | ctcss 67.0; offset -30      | AMSAT"},
             {4, 10, "24278 | FO-29 | beacon | -               | 435.795         | offset +10                  | AMSAT\r"},
             {1, 10, nullptr},  // a comment
             {5, 10, nullptr},  // blank
             {9, 10, nullptr},  // beyond the end
         }) {
        const auto out = WithDownlinkOffset(kTable, c.line, c.hz);
        ASSERT_EQ(out.has_value(), c.want != nullptr) << c.line;
        if (!out) continue;
        // Only that line changed.
        size_t start = 0;
        for (size_t n = 1; n < c.line; ++n) start = out->find('\n', start) + 1;
        EXPECT_EQ(out->substr(0, start), kTable.substr(0, start));
        // The slice stops before the newline, so the beacon's \r has to survive the edit.
        EXPECT_EQ(out->substr(start, out->find('\n', start) - start), c.want);
    }
    // Again: the offset is replaced, and 0 takes it away.
    const auto twice = WithDownlinkOffset(*WithDownlinkOffset(kTable, 3, 20), 3, 40);
    EXPECT_NE(twice->find("LSB, CW; offset +40 |"), std::string::npos) << *twice;
    const std::string none = *WithDownlinkOffset(*twice, 3, 0);
    EXPECT_EQ(none.find("offset"), std::string::npos);
    EXPECT_NE(none.find("435.800-435.900 | inverting; LSB, CW    "), std::string::npos) << none;
    // Both FO-29 rows share a catalog number, so the search includes the kind.
    EXPECT_EQ(none.substr(none.find("24278 | FO-29 | beacon")), kTable.substr(kTable.find("24278 | FO-29 | beacon")));
}

// The table's reader takes the offset back, and names one it cannot read.
TEST(TableCalibration, TheTableReadsTheOffsetBack) {
    const auto table = orbit::readTransponders(*WithDownlinkOffset(kTable, 3, -40));
    ASSERT_EQ(table.entries.size(), 3u);
    EXPECT_EQ(table.entries[1].downlinkOffsetHz, -40);
    EXPECT_EQ(table.entries[1].modes, (std::vector<std::string>{"LSB", "CW"}));
    EXPECT_EQ(table.entries[0].downlinkOffsetHz, 0);
    // An unreadable offset drops the whole row and leaves a report, rather than an entry with
    // offset 0.
    const auto bad = orbit::readTransponders("1 | X | FM | 145.850 | 436.795 | offset 2 kHz | AMSAT\n");
    EXPECT_TRUE(bad.entries.empty());
    ASSERT_EQ(bad.reports.size(), 1u);
    EXPECT_NE(bad.reports[0].text.find("not a downlink offset"), std::string::npos);
}

}  // namespace
}  // namespace rp::satellite
