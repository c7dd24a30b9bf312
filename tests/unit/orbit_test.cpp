// The orbit part beyond SGP4 itself: the element reader and its reports, the station, the
// look, the pass search, Doppler, the transponder table, finding satellites by name and UTC.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "orbit/catalog.h"
#include "orbit/elements.h"
#include "orbit/orbit.h"
#include "orbit/transponders.h"
#include "orbit/utc.h"

namespace rp::orbit {
namespace {

// Real sets (CelesTrak, 20-21 January 2018).
const std::string kIss1 = "1 25544U 98067A   18020.89808844  .00002078  00000-0  38550-4 0  9992";
const std::string kIss2 = "2 25544  51.6424  32.9776 0003646  28.7227  39.5332 15.54190080 95614";
// The catalog number is written with a leading zero, which the reader does not keep: a set without
// a name line goes by "7530".
const std::string kAo7_1 = "1 07530U 74089B   18020.92882759 -.00000031  00000-0  83259-4 0  9990";
const std::string kAo7_2 = "2 07530 101.6305 358.7713 0012221 183.9346 323.6290 12.53627060  1894";
// About 1.0027 turns a day at almost no inclination: the satellite keeps pace with the Earth's
// rotation and stays over one point of the equator.
const std::string kGoes1 = "1 41866U 16071A   18019.87773469 -.00000245  00000-0  00000-0 0  9992";
const std::string kGoes2 = "2 41866   0.0069 115.0916 0001074 269.6956 335.2025  1.00271237  4322";

// Close after the epochs of the sets, about 0.1 day for the ISS and 1.1 days for GOES 16, so the
// predictions are still near the elements they start from.
const double kJan21 = 1516492800;  // 2018-01-21T00:00:00Z
// Latitude and longitude in degrees, north and east positive, then the height in metres.
const Station kBerlin{52.52, 13.40, 40};

// `line` with column `col` (1-based) replaced and its checksum mended.
std::string withColumn(std::string line, size_t col, char c) {
    line[col - 1] = c;
    // Index 68 is column 69. The sum is taken after the replacement, so that a test of one bad
    // field does not fail on the checksum instead.
    line[68] = static_cast<char>('0' + checksum(line));
    return line;
}

ElementSet parsed(const std::string& l1, const std::string& l2, const std::string& name = "") {
    ElementSet e;
    std::string error;
    // EXPECT rather than ASSERT, since an ASSERT can only stand in a function that returns
    // nothing. After a failure the caller still gets the set, as far as it was filled.
    EXPECT_TRUE(parseElementSet(name, l1, l2, e, error)) << error;
    return e;
}

TEST(ElementReader, ReadsEveryFieldOfAThreeLineSet) {
    // The second line goes on after column 69 with three more numbers. The reader has to cut them
    // off, as the size check at the end shows.
    const ElementFile f = readElements("ISS (ZARYA)\r\n" + kIss1 + "\r\n" + kIss2 + "     0.0  1440.0  360.0\r\n");
    ASSERT_EQ(f.sets.size(), 1u);
    EXPECT_TRUE(f.reports.empty());
    const ElementSet& e = f.sets[0];
    EXPECT_EQ(e.name, "ISS (ZARYA)");
    EXPECT_EQ(e.catalogNumber, 25544);
    EXPECT_EQ(e.designator, "98067A");
    EXPECT_EQ(e.epochYear, 2018);
    EXPECT_DOUBLE_EQ(e.epochDay, 20.89808844);
    // Day 1 is 1 January, so day 20.898 is 20 January plus 0.898 of a day, about 21:33 UTC.
    EXPECT_NEAR(e.epochUnix, 1516406400.0 + 0.89808844 * 86400, 1e-3);  // 2018-01-20 00:00 and the fraction
    EXPECT_DOUBLE_EQ(e.meanMotionDot, 0.00002078);
    EXPECT_DOUBLE_EQ(e.meanMotionDdot, 0.0);
    // The field "38550-4" has an implied decimal point in front and a power of ten behind:
    // 0.38550e-4. The eccentricity "0003646" has the implied point too, but no exponent.
    EXPECT_NEAR(e.bstar, 0.38550e-4, 1e-15);
    EXPECT_DOUBLE_EQ(e.inclinationDeg, 51.6424);
    EXPECT_DOUBLE_EQ(e.raanDeg, 32.9776);
    EXPECT_NEAR(e.eccentricity, 0.0003646, 1e-15);
    EXPECT_DOUBLE_EQ(e.argPerigeeDeg, 28.7227);
    EXPECT_DOUBLE_EQ(e.meanAnomalyDeg, 39.5332);
    EXPECT_DOUBLE_EQ(e.meanMotion, 15.54190080);
    // The line ends in "95614", but its last digit is the checksum in column 69; the revolution
    // number is 9561.
    EXPECT_EQ(e.revolution, 9561);
    EXPECT_EQ(e.line2.size(), 69u);
}

TEST(ElementReader, BareSetsGoByCatalogNumberAndTheZeroNameLineIsKnown) {
    // The blank line and the "#" line must not be taken for names, or they would be reported as
    // names without elements. The "0 " before the ISS is the mark of a name line and not part of
    // the name.
    const ElementFile f = readElements(kAo7_1 + "\n" + kAo7_2 + "\n\n# comment\n0 ISS (ZARYA)\n" + kIss1 + "\n" + kIss2);
    ASSERT_EQ(f.sets.size(), 2u);
    EXPECT_EQ(f.sets[0].name, "7530");
    EXPECT_EQ(f.sets[1].name, "ISS (ZARYA)");
    EXPECT_TRUE(f.reports.empty());
}

TEST(ElementReader, AlphaFiveCatalogNumbers) {
    // Both lines are changed, because a set whose two lines disagree on the catalog number is
    // refused.
    const ElementSet e = parsed(withColumn(kIss1, 3, 'T'), withColumn(kIss2, 3, 'T'));
    EXPECT_EQ(e.catalogNumber, 270000 + 5544);  // T = 27 (I and O are not used)
}

// Each bad line is named with its line number and why; the sets around it load.
TEST(ElementReader, BadLinesAreReportedAndTheRestLoad) {
    struct Case {
        const char* what;
        std::string text;  // lines 1-3 of the file, between two good sets
        size_t line;       // the line reported, in the whole file
        const char* says;
    };
    // Columns 27-33 are cut out and replaced. The case below then puts "0" in column 27, where one
    // stands already, just to have withColumn mend the checksum, so that the letter is the one
    // thing wrong.
    const std::string noEcc = kIss2.substr(0, 26) + "00a3646" + kIss2.substr(33);
    const Case cases[] = {
        {"checksum off", "BAD\n" + kIss1.substr(0, 68) + "3\n" + kIss2, 5,
         "checksum 3 in column 69, but the line sums to 2"},
        {"short line", "BAD\n" + kIss1 + "\n" + kIss2.substr(0, 60), 6, "too short: 60 characters where 69 are wanted"},
        {"non-digit in a number field", "BAD\n" + kIss1 + "\n" + withColumn(noEcc, 27, '0'), 6,
         "columns 27-33 (eccentricity) are not a number: \"00a3646\""},
        {"letter in the inclination", "BAD\n" + kIss1 + "\n" + withColumn(kIss2, 11, 'x'), 6,
         "columns 9-16 (inclination) are not a number: \" 5x.6424\""},
        {"drag term", "BAD\n" + withColumn(kIss1, 59, '?') + "\n" + kIss2, 5,
         "columns 54-61 (drag term) are not a number: \" 3855?-4\""},
        {"catalog numbers differ", "BAD\n" + kIss1 + "\n" + withColumn(kIss2, 7, '5'), 6,
         "catalog number 25545 where line 1 has 25544"},
        {"name line with no elements", "LONELY NAME\n", 4, "\"LONELY NAME\" is followed by no element lines"},
        // What the file holds is quoted as the terminal can show it, never as controls for it.
        {"terminal controls in a name line", "\x1b]0;owned\x07\x1b[2J\xc3\x9b\n", 4,
         "\"?]0;owned??[2J??\" is followed by no element lines"},
        {"a control in a number field", "BAD\n" + withColumn(kIss1, 59, '\x1b') + "\n" + kIss2, 5,
         "columns 54-61 (drag term) are not a number: \" 3855?-4\""},
        {"line 2 alone", kIss2 + "\n", 4, "a line 2 without its line 1"},
        {"line 1 alone", kIss1 + "\n", 4, "line 1 is not followed by its line 2"},
    };
    // Some texts end in a line feed of their own and so leave a blank line before "GOES 16", which
    // must add no report.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementFile f = readElements("AO-7\n" + kAo7_1 + "\n" + kAo7_2 + "\n" + c.text + "\nGOES 16\n" + kGoes1 +
                                           "\n" + kGoes2 + "\n");
        ASSERT_EQ(f.sets.size(), 2u);
        EXPECT_EQ(f.sets[0].name, "AO-7");
        EXPECT_EQ(f.sets[1].name, "GOES 16");
        ASSERT_EQ(f.reports.size(), 1u);
        EXPECT_EQ(f.reports[0].line, c.line);
        EXPECT_NE(f.reports[0].text.find(c.says), std::string::npos) << f.reports[0].text;
    }
}

// A set the format can hold but SGP4 cannot fly gives SGP4's error, never a number.
TEST(Propagation, ElementsWithoutAnOrbitGiveAnErrorAndNoLook) {
    ElementSet e = parsed(kIss1, kIss2);
    // Set in the parsed structure, since the text format has seven digits behind an implied point
    // and cannot write 1.0.
    e.eccentricity = 1.0;
    const Observer one(e, kBerlin);
    EXPECT_FALSE(one.ok());
    EXPECT_EQ(one.error(), Sgp4Error::MeanEccentricity);
    EXPECT_FALSE(one.look(kJan21).has_value());
    EXPECT_EQ(nextPass(one, kJan21, kJan21 + 86400).status, PassStatus::Failed);

    // The largest eccentricity the format writes.
    const Observer nearOne(parsed(kIss1, withColumn(withColumn(kIss2, 27, '9'), 28, '9')), kBerlin);
    // With 9 in columns 27 and 28 the eccentricity is 0.9903646. At 15.54 turns a day the orbit's
    // half axis is some 6780 km, which would put the perigee about 65 km from the Earth's centre.
    EXPECT_FALSE(nearOne.ok());
    EXPECT_NE(std::string(describe(nearOne.error())).find("no orbit"), std::string::npos);
}

TEST(Propagation, LongAfterDecayTheLookIsAnError) {
    const Observer iss(parsed(kIss1, kIss2), kBerlin);
    // The elements themselves are good, so the observer is made without an error; the failure
    // belongs to the time asked for and shows up in the single look.
    ASSERT_TRUE(iss.ok());
    EXPECT_TRUE(iss.look(kJan21).has_value());
    const double late2040 = kJan21 + 8035.0 * 86400;  // 2040-01-21
    // at() is used here because its result carries the reason for a failure, while look() gives
    // just an empty value.
    const LookResult late = iss.at(late2040);
    EXPECT_FALSE(late.ok());
    EXPECT_EQ(late.error, Sgp4Error::Decayed);
    // The pass search stops there too, and does not hang.
    const PassSearch s = nextPass(iss, late2040, late2040 + 86400);
    EXPECT_EQ(s.status, PassStatus::Failed);
    EXPECT_EQ(s.error, Sgp4Error::Decayed);
}

TEST(Station, LocatorsAndCoordinates) {
    struct Case {
        const char* text;
        double lat, lon, height;
    };
    // A locator stands for the centre of its square. In "JO62", J and O give 0 degrees east and 50
    // north, 6 and 2 add 12 and 2, and half a square adds 1 and 0.5: 13.0 and 52.5. Longer
    // locators add half of their smaller square instead, and small letters count as capitals.
    const Case good[] = {
        {"JO62", 52.5, 13.0, 0},
        {"JO62QM", 52.5 + 1.25 / 60, 13.375, 0},
        {"jo62qm", 52.5 + 1.25 / 60, 13.375, 0},
        {"JO62QM15", 52.5 + 5 * 0.25 / 60 + 0.125 / 60, 13.3333333333 + 0.5 / 60 + 0.25 / 60, 0},
        {"AA00", -89.5, -179.0, 0},
        {"RR99xx99", 90 - 0.125 / 60, 180 - 0.25 / 60, 0},
        {"52.52,13.40,40", 52.52, 13.40, 40},
        {"-33.87,151.21", -33.87, 151.21, 0},
        {"0,-180,-400", 0, -180, -400},
    };
    for (const Case& c : good) {
        std::string error;
        const auto st = parseStation(c.text, error);
        ASSERT_TRUE(st) << c.text << ": " << error;
        EXPECT_NEAR(st->latitudeDeg, c.lat, 1e-9) << c.text;
        EXPECT_NEAR(st->longitudeDeg, c.lon, 1e-9) << c.text;
        EXPECT_EQ(st->heightM, c.height) << c.text;
    }
    struct Bad {
        const char* text;
        const char* says;
    };
    // Text without a comma is taken for a locator, so "52.52" is refused for its length and not
    // for a missing longitude. Blanks are not skipped: the one after the comma in "52.52, 13.40"
    // spoils the longitude.
    const Bad bad[] = {
        {"JO6", "has 3 characters; a Maidenhead locator has 4, 6 or 8"},
        {"JO62Q", "has 5 characters"},
        {"JO62QM1", "has 7 characters"},
        {"JO62QM1234", "has 10 characters"},
        {"", "has 0 characters"},
        {"SO62", "field (characters 1-2) must be letters A-R"},
        {"JOX2", "square (characters 3-4) must be digits"},
        {"JO62QZ", "subsquare (characters 5-6) must be letters A-X"},
        {"JO62QMAB", "extended square (characters 7-8) must be digits"},
        {"52.52,13.40,-20000", "the height -20000 m is not one of a station on the ground"},
        {"52.52,13.40,10000", "is not one of a station on the ground"},
        {"91,13.40", "the latitude \"91\" is not a number of degrees from -90 to 90"},
        {"52.52,181", "the longitude \"181\""},
        {"52.52,east", "the longitude \"east\""},
        {"52.52", "has 5 characters"},
        {"1,2,3,4", "neither a locator nor LAT,LON[,HEIGHT]"},
        {"52.52, 13.40", "the longitude \" 13.40\""},
    };
    for (const Bad& b : bad) {
        std::string error;
        EXPECT_FALSE(parseStation(b.text, error)) << b.text;
        EXPECT_NE(error.find(b.says), std::string::npos) << b.text << ": " << error;
    }
}

TEST(Look, GeostationarySatelliteStandsStillInTheSouth) {
    const Observer goes(parsed(kGoes1, kGoes2), Station{0.0, -75.2, 0});
    const Look a = *goes.look(kJan21);
    // Six hours are a quarter turn of the Earth. A satellite that did not turn with it would by
    // then be far from overhead and much farther away.
    const Look b = *goes.look(kJan21 + 6 * 3600);
    // Straight overhead of a station under it at the equator.
    EXPECT_GT(a.elevationDeg, 89.0);
    // 35786 km is the height of the geostationary orbit above the equator. The tolerance leaves
    // room for the slightly oval orbit, whose distance varies by about 4.5 km to either side.
    EXPECT_NEAR(a.rangeKm, 35786, 30);
    EXPECT_NEAR(b.rangeKm, a.rangeKm, 20);
    EXPECT_LT(std::fabs(a.rangeRateKmS), 0.01);
}

TEST(Look, RangeRateIsTheRateOfTheRange) {
    const Observer iss(parsed(kIss1, kIss2), kBerlin);
    // The ISS takes about 5560 s for a turn, so these sixteen moments cover a whole orbit, both
    // approaching and receding, on either side of the horizon.
    for (double t = kJan21; t < kJan21 + 6000; t += 377) {
        const Look a = *iss.look(t - 0.5), b = *iss.look(t + 0.5), m = *iss.look(t);
        // The two ranges are one second apart, so their difference in km is already the mean rate
        // in km/s around the middle moment.
        EXPECT_NEAR(m.rangeRateKmS, b.rangeKm - a.rangeKm, 1e-4);
        EXPECT_GE(m.azimuthDeg, 0);
        EXPECT_LT(m.azimuthDeg, 360);
    }
}

TEST(Passes, AosLosTcaAndMaximumOfEveryPassOfADay) {
    const Observer iss(parsed(kIss1, kIss2), kBerlin);
    // The second round shows that AOS and LOS belong to the elevation asked for and not to the
    // horizon.
    for (double minEl : {0.0, 10.0}) {
        const std::vector<Pass> list = passes(iss, kJan21, kJan21 + 86400, minEl);
        ASSERT_GE(list.size(), 4u);
        double last = 0;
        for (const Pass& p : list) {
            // Passes come in order of time and do not overlap: the next AOS lies after the LOS
            // before it.
            EXPECT_GT(p.aos, last);
            EXPECT_LT(p.aos, p.tca);
            EXPECT_LT(p.tca, p.los);
            // The elevation crosses minEl within a second of AOS and LOS.
            EXPECT_LT(iss.look(p.aos - 0.5)->elevationDeg, minEl);
            EXPECT_GE(iss.look(p.aos + 0.5)->elevationDeg, minEl);
            EXPECT_GE(iss.look(p.los - 0.5)->elevationDeg, minEl);
            EXPECT_LT(iss.look(p.los + 0.5)->elevationDeg, minEl);
            // TCA: the range rate changes sign; the maximum is one.
            EXPECT_LT(iss.look(p.tca - 0.5)->rangeRateKmS, 0);
            EXPECT_GT(iss.look(p.tca + 0.5)->rangeRateKmS, 0);
            // The highest point has a time of its own, since the greatest elevation and the
            // closest approach need not fall on the same moment. Five seconds to either side the
            // satellite may not stand higher.
            EXPECT_GE(p.maxElevationDeg, iss.look(p.maxElevationTime - 5)->elevationDeg);
            EXPECT_GE(p.maxElevationDeg, iss.look(p.maxElevationTime + 5)->elevationDeg);
            EXPECT_NEAR(p.aosAzimuthDeg, iss.look(p.aos)->azimuthDeg, 1e-9);
            last = p.los;
        }
    }
}

TEST(Passes, APassUnderWayIsGivenWhole) {
    const Observer iss(parsed(kIss1, kIss2), kBerlin);
    const Pass first = nextPass(iss, kJan21, kJan21 + 86400).pass;
    // The search starts in the middle of the pass, so its AOS lies before the start of the window.
    // It must be looked for backwards; cutting it to the start would make the pass seem to begin
    // at its closest point.
    const PassSearch during = nextPass(iss, first.tca, kJan21 + 86400);
    ASSERT_EQ(during.status, PassStatus::Found);
    EXPECT_NEAR(during.pass.aos, first.aos, 0.05);
    EXPECT_NEAR(during.pass.los, first.los, 0.05);
}

TEST(Passes, OutOfReachAndAlwaysUpAreToldAndNothingHangs) {
    // The ISS (51.6 degrees inclination) from the North Pole.
    const Observer pole(parsed(kIss1, kIss2), Station{89.0, 0, 0});
    // From some 410 km up the ISS is seen out to about 20 degrees of arc, and it gets no farther
    // north than 51.6 degrees, which leaves more than 37 to this station.
    EXPECT_EQ(nextPass(pole, kJan21, kJan21 + 86400).status, PassStatus::NeverRises);
    // GOES 16 (75.2 W) from Berlin: below the horizon; from Washington: always up.
    EXPECT_EQ(nextPass(Observer(parsed(kGoes1, kGoes2), kBerlin), kJan21, kJan21 + 86400).status,
              PassStatus::NeverRises);
    // A geostationary satellite is seen out to about 81 degrees of arc from the point below it.
    // Washington is about 39 degrees away, Berlin about 89.
    EXPECT_EQ(nextPass(Observer(parsed(kGoes1, kGoes2), Station{38.9, -77.0, 0}), kJan21, kJan21 + 86400).status,
              PassStatus::AlwaysUp);
    // A window too short for a pass.
    const Observer iss(parsed(kIss1, kIss2), kBerlin);
    // None is not NeverRises: the ISS does rise over Berlin, just not within this minute.
    EXPECT_EQ(nextPass(iss, kJan21, kJan21 + 60).status, PassStatus::None);
}

TEST(Doppler, DownlinkHeardAndUplinkToSend) {
    // Approaching at 7 km/s: the downlink comes in high, the uplink must go out low.
    EXPECT_NEAR(downlinkHeardHz(437800000, -7.0), 437800000 * (1 + 7.0 / 299792.458), 1e-6);
    // The rate is negative while the range shrinks. The downlink is multiplied by 1 - rate/c and
    // the uplink divided by it, so that the satellite, hearing the uplink shifted, gets the wanted
    // frequency.
    EXPECT_NEAR(uplinkToSendHz(145990000, -7.0), 145990000 / (1 + 7.0 / 299792.458), 1e-6);
    EXPECT_GT(downlinkHeardHz(437800000, -7.0), 437800000 + 10000);
    EXPECT_LT(uplinkToSendHz(145990000, -7.0), 145990000 - 3000);
    // What is sent so that the satellite hears f, the satellite hears as f.
    EXPECT_NEAR(downlinkHeardHz(uplinkToSendHz(145990000, 3.3), 3.3), 145990000, 1e-6);
    // At rate 0 the factor is exactly 1, so the result can be compared without a tolerance.
    EXPECT_EQ(downlinkHeardHz(435000000, 0), 435000000);
    // Approaching at 7 km/s the station hears a 435 MHz downlink 10.16 kHz high; the uplink is
    // sent low by the same ratio; the two are each other's inverse.
    EXPECT_NEAR(downlinkHeardHz(435e6, -7.0) - 435e6, 10157.0, 1.0);
    // 145.9 MHz times 7/299792.458 is 3406.7 Hz. Dividing instead of subtracting makes it about
    // 0.08 Hz less, well within the tolerance.
    EXPECT_NEAR(uplinkToSendHz(145.9e6, -7.0) - 145.9e6, -3406.7, 1.0);
    EXPECT_NEAR(downlinkHeardHz(uplinkToSendHz(145.9e6, 3.3), 3.3), 145.9e6, 1e-6);
}

// A satellite's name comes from a file, often a downloaded one, and is printed as it is on the
// terminal: its control characters are shown as "?", never sent; letters beyond ASCII stay.
TEST(TransponderTable, NamesOfTheElementFileAndTheTableCarryNoControlCharacter) {
    const ElementFile f = readElements("\x1b]0;owned\x07 \xc3\x98Z-1\x7f\n" + kIss1 + "\n" + kIss2 + "\n");
    ASSERT_EQ(f.sets.size(), 1u);
    // ESC, BEL and DEL turn into one "?" each, while the two bytes of the letter beyond ASCII are
    // kept. Reports are stricter and show such bytes as "?" too.
    EXPECT_EQ(f.sets[0].name, "?]0;owned? \xc3\x98Z-1?");
    const TransponderTable t =
        readTransponders("25544 | ISS\x1b[2J | FM | 145.990 | 437.800 | | AMSAT\x1b[31m\n");
    ASSERT_EQ(t.entries.size(), 1u);
    EXPECT_EQ(t.entries[0].name, "ISS?[2J");
    EXPECT_EQ(t.entries[0].source, "AMSAT?[31m");
}

TEST(TransponderTable, EntriesAndTheirReports) {
    const TransponderTable t = readTransponders(
        "# catalog | name | kind | up | down | details | source\n"
        "27607 | SO-50 | FM | 145.850 | 436.795 | ctcss 67.0; Arm 74.4  2s 10min | AMSAT\n"
        "7530 | AO-7 | linear | 432.125-432.175 | 145.925-145.975 | inverting; USB, CW | AMSAT\n"
        "7530 | AO-7 | beacon | - | 145.9775 | CW | AMSAT\n"
        "\n"
        "x | BAD | FM | 145.850 | 436.795 | | AMSAT\n"
        "1 | BAD | FM | 145.85.0 | 436.795 | | AMSAT\n"
        "1 | BAD | linear | 145.9-146.0 | 435.8-435.9 | USB | AMSAT\n"
        "1 | BAD | linear | 146.0-145.9 | 435.8-435.9 | inverting | AMSAT\n"
        "1 | BAD | FM | 145.850 | 436.795 | ctcss 6 | AMSAT\n"
        "1 | BAD | FM | 145.850 | 436.795 | | \n"
        "1 | BAD | FM | 145.850 | 436.795\n"
        "1 | BAD | digital | 145.850 | 436.795 | | AMSAT\n"
        "1 | BAD | FM | 145.850 | 436.795 | ctcss 67.0; arm 74.4 | AMSAT\n"
        "1 | BAD | FM | 145.850 | 436.795 | ctcss 67.0; arm 74.4 2 10min | AMSAT\n"
        "1 | BAD | FM | 145.850 | 436.795 | ctcss 67.0; arm 7.4 2s 10min | AMSAT\n"
        "1 | BAD | FM | 145.850 | 436.795 | arm 74.4 2s 10min | AMSAT\n"
        "1 | BAD | linear | 145.9-146.0 | 435.8-435.9 | inverting; arm 74.4 2s 10min | AMSAT\n"
        // Binary lines (controls, ESC, DEL, bytes above 0x7F): a report goes to a terminal, and
        // quotes such bytes as "?", never as controls.
        "\x1b]0;owned\x07 | SAT | FM | 145.850 | 436.795 | | AMSAT\n"
        "1 | SAT | \x1b[2J\x9b\xc3\xa9 | 145.850 | 436.795 | | AMSAT\n"
        "1 | SAT | FM | 14\x7f""5.850 | 436.795 | | AMSAT\n"
        "1 | SAT | FM | 145.850 | 436.795 | ctcss \xff\x01\x08 | AMSAT\n"
        "1 | SAT | linear | 145.9-146.0 | 435.8-435.9 | inverting; offset \x1b[0m | AMSAT\n");
    ASSERT_EQ(t.entries.size(), 3u);
    const Transponder& so50 = t.entries[0];
    EXPECT_EQ(so50.kind, Transponder::Kind::Fm);
    EXPECT_EQ(so50.uplinkHz(), 145850000);
    EXPECT_EQ(so50.downlinkHz(), 436795000);
    EXPECT_EQ(so50.ctcssHz, 67.0);
    EXPECT_EQ(so50.armToneHz, 74.4);
    EXPECT_EQ(so50.armHoldS, 2);
    // The open time is written in minutes and kept in seconds: "10min" gives 600.
    EXPECT_EQ(so50.armOpenS, 600);
    // The tone details have fields of their own and must not turn up among the modes.
    EXPECT_TRUE(so50.modes.empty());
    // 0 stands for no arming tone.
    EXPECT_EQ(t.entries[1].armToneHz, 0);
    const Transponder& ao7 = t.entries[1];
    EXPECT_TRUE(ao7.inverting);
    EXPECT_EQ(ao7.modes, (std::vector<std::string>{"USB", "CW"}));
    // Inverting means that the low edge of the uplink comes out at the high edge of the downlink:
    // 432.125 gives 145.975 MHz, and 50 kHz higher gives 50 kHz lower, 145.925.
    EXPECT_EQ(ao7.downlinkFor(432125000), 145975000);
    EXPECT_EQ(ao7.downlinkFor(432175000), 145925000);
    // For a band the single frequency is its middle: 432.125 to 432.175 gives 432.150 MHz.
    EXPECT_EQ(ao7.uplinkHz(), 432150000);
    EXPECT_FALSE(t.entries[2].hasUplink());
    // A satellite can have several entries; here the linear transponder and the beacon share one
    // catalog number.
    EXPECT_EQ(t.of(7530).size(), 2u);
    const std::vector<std::pair<size_t, std::string>> want = {
        {6, "\"x\" is not a catalog number"},
        {7, "uplink: \"145.85.0\" is not a frequency in MHz"},
        {8, "\"inverting\" or \"non-inverting\": say which"},
        {9, "written high-low"},
        {10, "\"ctcss 6\" is not a CTCSS tone"},
        {11, "names no source"},
        {12, "has 5 fields where 7 are wanted"},
        {13, "none of FM, linear and beacon"},
        {14, "\"arm 74.4\" is not an arming tone in Hz, its hold in s and the repeater's open time in min"},
        {15, "\"arm 74.4 2 10min\" is not an arming tone"},
        {16, "\"arm 7.4 2s 10min\" is not an arming tone"},
        {17, "an arming tone wakes an FM repeater with a tone of its own"},
        {18, "an arming tone wakes an FM repeater with a tone of its own"},
        {19, "\"?]0;owned?\" is not a catalog number"},
        {20, "the kind \"?[2J???\" is none of FM, linear and beacon"},
        {21, "uplink: \"14?5.850\" is not a frequency in MHz"},
        {22, "\"ctcss ???\" is not a CTCSS tone in Hz"},
        {23, "\"offset ?[0m\" is not a downlink offset in Hz"},
    };
    // The counts must agree before the loop, which takes the reports by the index of the wanted
    // ones.
    ASSERT_EQ(t.reports.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const std::string& text = t.reports[i].text;
        EXPECT_EQ(t.reports[i].line, want[i].first);
        EXPECT_NE(text.find(want[i].second), std::string::npos) << text;
        // Bytes above 0x7F fail whether char is signed or not: they are either negative, and so
        // below 32, or greater than 126.
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c >= 32 && c <= 126; })) << text;
    }
}

TEST(TransponderTable, TheShippedTableReadsWhole) {
    // The directory macro has to be a string literal, as it is joined to the path when compiling.
    std::FILE* f = std::fopen(RIGPILOT_SOURCE_DIR "/data/transponders.txt", "rb");
    ASSERT_NE(f, nullptr);
    std::string text;
    char buf[4096];
    // The last read may fill just part of the buffer, so n bytes are appended and not the whole of
    // it; the read after that returns 0 and ends the loop.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    const TransponderTable t = readTransponders(text);
    EXPECT_TRUE(t.reports.empty()) << t.reports[0].line << ": " << t.reports[0].text;
    EXPECT_GE(t.entries.size(), 15u);
    for (const Transponder& e : t.entries) EXPECT_FALSE(e.source.empty());
}

TEST(Catalog, SatellitesByNameOrNumber) {
    // GOES 16 has no name line here, so the set is called "41866". "goes-east" can be found only
    // through the table, which ties that name to the number.
    const ElementFile f = readElements("ISS (ZARYA)\n" + kIss1 + "\n" + kIss2 + "\nAO-07\n" + kAo7_1 + "\n" + kAo7_2 +
                                       "\n" + kGoes1 + "\n" + kGoes2 + "\n");
    const TransponderTable t = readTransponders("41866 | GOES-EAST | beacon | - | 1694.1 | | NOAA\n");
    struct Case {
        const char* query;
        long catalog;  // 0: none
    };
    // Case, blanks, hyphens and leading zeros do not matter, and the part inside or outside the
    // brackets is enough alone. A mere beginning such as "IS" finds nothing, and neither does a
    // query with no letter or digit, which would otherwise fit too much.
    const Case cases[] = {
        {"ISS (ZARYA)", 25544}, {"iss", 25544}, {"Zarya", 25544}, {"25544", 25544}, {"AO-7", 7530},
        {"ao-07", 7530},        {"AO 7", 7530}, {"07530", 7530},  {"41866", 41866}, {"goes-east", 41866},
        {"AO-8", 0},            {"IS", 0},      {"12345", 0},     {"", 0},          {"()", 0},
    };
    for (const Case& c : cases) {
        const ElementSet* s = findSatellite(f.sets, t, c.query);
        // No match is a null pointer, shown as 0 to compare with the table of cases.
        EXPECT_EQ(s ? s->catalogNumber : 0, c.catalog) << c.query;
    }
}

TEST(Utc, ReadAndWritten) {
    // 10:15:03 is 36903 s after midnight, which is 1516492800. The "Z", the seconds and the whole
    // time of day may be left out, and a blank may stand for the "T".
    EXPECT_EQ(parseUtc("2018-01-21T10:15:03Z"), 1516529703.0);
    EXPECT_EQ(parseUtc("2018-01-21T10:15:03"), 1516529703.0);
    EXPECT_EQ(parseUtc("2018-01-21 10:15Z"), 1516529700.0);
    EXPECT_EQ(parseUtc("2018-01-21"), 1516492800.0);
    EXPECT_EQ(parseUtc("2024-02-29T00:00:00Z"), 1709164800.0);
    // Refused are a zone other than UTC, a month or day the calendar does not have, hour 24, a
    // month without its leading zero and the year 1900.
    for (const char* bad : {"2018-01-21T10:15:03+01:00", "2018-13-01", "2023-02-29", "2018-01-21T24:00", "21.01.2018",
                            "2018-1-21", "now", "", "1900-01-01"}) {
        EXPECT_FALSE(parseUtc(bad).has_value()) << bad;
    }
    EXPECT_EQ(formatUtc(1516529703.0), "2018-01-21T10:15:03Z");
    // Rounded to the nearest second, not cut off: 03.6 is written as 04.
    EXPECT_EQ(formatUtc(1516529703.6), "2018-01-21T10:15:04Z");
    // 2000 is a leap year although it divides by 100, because it also divides by 400.
    EXPECT_EQ(formatUtc(951782400.0), "2000-02-29T00:00:00Z");
    // Day 20.5 is noon of 20 January, since days count from 1. The two-digit year finds its
    // century by its size: 18 is 2018, and 80 in the next line is 1980.
    EXPECT_DOUBLE_EQ(epochToUnix(18, 20.5), 1516449600.0);
    EXPECT_DOUBLE_EQ(epochToUnix(80, 1.0), 315532800.0);
}

}  // namespace
}  // namespace rp::orbit
