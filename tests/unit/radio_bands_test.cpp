// The radio's one band table, as the frequency checks, the power conversions, the capability
// dump and the state dump read it.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "core/bands.h"
#include "rigctl/caps.h"
#include "rigctl/protocol.h"

namespace rp {
namespace {

TEST(RadioBands, EveryReaderTakesTheEdgesAndPowersOfTheOneTable) {
    ASSERT_EQ(std::size(kRadioBands), 3u);
    const std::string state = rigctl::DumpState();
    const std::string caps = rigctl::DumpCaps();
    for (const RadioBand& b : kRadioBands) {
        const std::string low = std::to_string(b.lowHz), high = std::to_string(b.highHz);
        // The edges are in, a hertz past them is not.
        EXPECT_TRUE(InRadioBands(b.lowHz) && InRadioBands(b.highHz)) << low;
        EXPECT_FALSE(InRadioBands(b.lowHz - 1) || InRadioBands(b.highHz + 1)) << low;
        EXPECT_EQ(RadioBandOf((b.lowHz + b.highHz) / 2), &b) << low;
        EXPECT_EQ(rigctl::NominalMilliwatts(b.lowHz), b.fullMw) << low;
        // \dump_state: the receive range without power, the transmit range with it.
        const std::string range = low + ".000000 " + high + ".000000 0x2e ";
        EXPECT_NE(state.find(range + "-1 -1 0x3 0x0\n"), std::string::npos) << low;
        EXPECT_NE(state.find(range + std::to_string(b.lowMw) + " " + std::to_string(b.fullMw) + " 0x3 0x0\n"),
                  std::string::npos)
            << low;
        // \dump_caps: the range twice (transmit, receive), with the power in watts.
        const std::string heading = "\t" + low + " Hz - " + high + " Hz\n";
        const size_t first = caps.find(heading);
        ASSERT_NE(first, std::string::npos) << low;
        EXPECT_NE(caps.find(heading, first + 1), std::string::npos) << low;
        EXPECT_NE(caps.find("Low power: " + std::to_string(b.lowMw / 1000) + " W, High power: " +
                            std::to_string(b.fullMw / 1000) + " W\n", first),
                  std::string::npos)
            << low;
    }
    EXPECT_FALSE(rigctl::NominalMilliwatts(149000000));
    EXPECT_EQ(RadioBandOf(0), nullptr);
}

}  // namespace
}  // namespace rp
