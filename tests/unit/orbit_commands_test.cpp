// The passes and track commands as the command line runs them: their CSV, their frequencies,
// and a clear message and exit status for every kind of bad input, the process going on.
#include <gtest/gtest.h>

#include "capture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "app/cli.h"

namespace {

using namespace rp::cli;

// Runs the passes and track commands inside the test process through dispatch and checks exit
// status, standard output and standard error separately. The fixture points the data and
// configuration directories into a temporary one, so a test decides which element files and
// transponder table a command finds by writing them with file() before run(). Most times lie on 21
// January 2018, within a day or so of the ISS and AO-7 element sets below. Status 2 stands for a
// command line that cannot be used, 1 for data or an orbit that gives no result.
const std::string kElements = RIGPILOT_SOURCE_DIR "/tests/e2e/data/elements.tle";

// A line has 69 characters, the last a checksum over the others. The epoch 18020.898 is the
// evening of 20 January 2018, a few hours before the times asked for, so the computed orbit is
// still close.
const std::string kIss1 = "1 25544U 98067A   18020.89808844  .00002078  00000-0  38550-4 0  9992";
const std::string kIss2 = "2 25544  51.6424  32.9776 0003646  28.7227  39.5332 15.54190080 95614";
const std::string kAo7_1 = "1 07530U 74089B   18020.92882759 -.00000031  00000-0  83259-4 0  9990";
const std::string kAo7_2 = "2 07530 101.6305 358.7713 0012221 183.9346 323.6290 12.53627060  1894";


struct Outcome {
    // Stays -1 when dispatch returns no status, which no test expects, so such a run cannot pass
    // for a success.
    int status = -1;
    std::string out, err;
};

// Each test has directories of its own for the user's data and configuration, and no
// station in the environment unless it sets one.
class OrbitCommands : public ::testing::Test {
protected:
    // The directory has to exist before keep() is called, as both paths are built from it. Element
    // files are then looked for in data/rigpilot/elements and the transponder table in
    // config/rigpilot.
    void SetUp() override {
        char tmpl[] = "/tmp/rigpilot-orbit-cmd-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        keep("XDG_DATA_HOME", dir_ + "/data");
        keep("XDG_CONFIG_HOME", dir_ + "/config");
        // An empty value removes the variable, so a station set in the developer's own shell does
        // not reach the commands.
        keep("RIGPILOT_QTH", "");
    }
    // Puts the environment back for the tests that follow in the same process. A variable that was
    // not set before is removed again, not left as an empty string. Entries are restored in the
    // order they were saved, so a name should go through keep() once: with two entries the later
    // one, holding the test's own value, would win.
    void TearDown() override {
        for (auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    void keep(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        // The old value is copied into a string before setenv or unsetenv runs, because the
        // pointer from getenv need not stay valid after the environment changes.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value.empty()) {
            unsetenv(name.c_str());
        } else {
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
    // Makes the directories on the way, then writes the text over whatever the file held, so a
    // test can replace its table between two runs. The stream is a temporary and closes at the end
    // of its statement; the text is on disk before a command reads it.
    std::string file(const std::string& name, const std::string& text) {
        const std::string path = dir_ + "/" + name;
        std::system(("mkdir -p \"$(dirname '" + path + "')\"").c_str());
        std::ofstream(path) << text;
        return path;
    }
    // The first word is the command's name, as on the command line. Each run has its own captures
    // and options, so output from one call does not show up in the next.
    Outcome run(const std::vector<std::string>& words) {
        Capture out, err;
        ProgramOptions start;
        Outcome o;
        o.status = dispatch(words, commands(), start, out.file(), err.file()).value_or(-1);
        o.out = out.text();
        o.err = err.text();
        return o;
    }
    std::string dir_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(OrbitCommands, TrackGivesDopplerCorrectedFrequenciesOfTheFirstTransponder) {
    const Outcome o = run({"track", "--tle", kElements, "--qth", "JO62QM", "--from", "2018-01-21T00:47:36Z",
                           "--seconds", "2", "ISS"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    const std::string header = "utc,azimuth,elevation,range_km,range_rate_km_s,downlink_hz,uplink_hz\n";
    ASSERT_EQ(o.out.substr(0, header.size()), header);
    // Three rows, a second apart, at closest approach: the shift is nearly nothing.
    EXPECT_NE(o.out.find("\n2018-01-21T00:47:36Z,"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\n2018-01-21T00:47:38Z,"), std::string::npos) << o.out;
    int rows = 0;
    for (char c : o.out) rows += c == '\n';
    // Both ends of the span count: 2 seconds at a step of one give rows for :36, :37 and :38, and
    // the header makes the fourth line.
    EXPECT_EQ(rows, 4);
    EXPECT_NE(o.out.find(",4378000"), std::string::npos) << o.out;  // 437.800 MHz within 100 Hz
    EXPECT_NE(o.out.find(",1459900"), std::string::npos) << o.out;  // 145.990 MHz within 100 Hz

    // Given frequencies win; a satellite moving away is heard low and must be sent high.
    const Outcome given = run({"track", "--tle", kElements, "--qth", "JO62QM", "--from", "2018-01-21T00:52:00Z",
                               "--seconds", "0", "--downlink", "435000000", "--uplink", "145000000", "iss"});
    ASSERT_EQ(given.status, 0) << given.err;
    const std::string row = given.out.substr(header.size());
    // Picks the downlink, the last field but one. The row ends in a nine-digit uplink and a line
    // end, which puts the last comma 11 characters from the end; searching from 12 finds the comma
    // before it. An uplink of ten digits would break this count.
    const long long down = std::stoll(row.substr(row.rfind(',', row.size() - 12) + 1));
    const long long up = std::stoll(row.substr(row.rfind(',') + 1));
    // The bounds are loose on purpose of the check: 5000 Hz at 435 MHz is a range rate of about
    // 3.4 km/s, 1500 Hz at 145 MHz about 3.1 km/s.
    EXPECT_LT(down, 435000000 - 5000);
    EXPECT_GT(up, 145000000 + 1500);
}

TEST_F(OrbitCommands, TransponderOutsideTheRadiosBandsIsShownNotUsed) {
    // The uplink comes first in a line, then the downlink, and a range stands for its centre:
    // 29.400-29.500 is reported as 29.450. AO-7's first entry is passed over for that downlink and
    // its second one used, with 432.150 up and 145.950 down. The ISS has a single entry and
    // nothing to fall back on.
    file("config/rigpilot/transponders.txt",
         "7530 | AO-7 | linear | 145.850-145.950 | 29.400-29.500 | non-inverting | test\n"
         "7530 | AO-7 | linear | 432.125-432.175 | 145.925-145.975 | inverting | test\n"
         "25544 | ISS | FM | 2400.000 | 10489.500 | | test\n");
    const Outcome ao7 = run({"track", "--tle", kElements, "--qth", "JO62QM", "--from", "2018-01-21T02:43:00Z",
                             "--seconds", "0", "AO-7"});
    ASSERT_EQ(ao7.status, 0) << ao7.err;
    EXPECT_EQ(ao7.err, "rigpilot track: AO-7: the transponder 29.450 MHz down is outside the radio's bands, not used\n");
    EXPECT_NE(ao7.out.find(",1459"), std::string::npos) << ao7.out;  // mode B's downlink centre, 145.950
    EXPECT_NE(ao7.out.find(",4321"), std::string::npos) << ao7.out;
    const Outcome iss = run({"track", "--tle", kElements, "--qth", "JO62QM", "--from", "2018-01-21T02:43:00Z",
                             "--seconds", "0", "ISS"});
    ASSERT_EQ(iss.status, 0) << iss.err;
    EXPECT_NE(iss.err.find("outside the radio's bands, not used"), std::string::npos);
    // The command still succeeds and gives the position; the last two fields are just empty.
    EXPECT_EQ(iss.out.substr(iss.out.size() - 3), ",,\n") << iss.out;  // no frequencies to give
}

// The downlink as calibrated on the satellite page ("offset" in the user's table) is the one
// tracked; a transponder the radio can hear but not send to is named by its uplink.
TEST_F(OrbitCommands, TrackUsesTheCalibrationAndNamesTheSideOutsideTheBands) {
    const std::vector<std::string> words = {"track", "--tle", kElements, "--qth", "JO62QM", "--from",
                                            "2018-01-21T00:47:36Z", "--seconds", "0", "ISS"};
    // Counts back from the end of the row as in the track test above, so it too needs a single row
    // and a nine-digit uplink, here 145.990 MHz.
    const auto downlink = [](const std::string& out) {
        const std::string row = out.substr(out.find('\n') + 1);
        return std::stoll(row.substr(row.rfind(',', row.size() - 12) + 1));
    };
    file("config/rigpilot/transponders.txt", "25544 | ISS | FM | 145.990 | 437.800 | | test\n");
    const Outcome plain = run(words);
    ASSERT_EQ(plain.status, 0) << plain.err;
    file("config/rigpilot/transponders.txt", "25544 | ISS | FM | 145.990 | 437.800 | offset +500 | test\n");
    const Outcome calibrated = run(words);
    ASSERT_EQ(calibrated.status, 0) << calibrated.err;
    // The offset is Doppler-shifted along with the downlink, but on 500 Hz that is far below 1 Hz.
    // The tolerance of 1 covers the rounding of the two results to whole hertz.
    EXPECT_NEAR(downlink(calibrated.out) - downlink(plain.out), 500, 1) << plain.out << calibrated.out;

    file("config/rigpilot/transponders.txt", "25544 | ISS | FM | 2400.000 | 437.800 | | test\n");
    const Outcome up = run(words);
    ASSERT_EQ(up.status, 0) << up.err;
    // Here the downlink is in range, so the message names the uplink. The entry's type chooses the
    // noun: FM gives repeater, linear gives transponder.
    EXPECT_EQ(up.err, "rigpilot track: ISS: the repeater 2400.000 MHz up is outside the radio's bands, not used\n");
}

TEST_F(OrbitCommands, PassesOfEverySatelliteOfTheTableInTimeOrder) {
    // Set directly, not through keep(): SetUp has already saved the old value and TearDown puts it
    // back.
    setenv("RIGPILOT_QTH", "52.52,13.40,40", 1);
    const Outcome o = run({"passes", "--tle", kElements, "--from", "2018-01-21T00:00:00Z", "--hours", "12"});
    ASSERT_EQ(o.status, 0) << o.err;
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = o.out.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(o.out.substr(at, end - at));
    }
    ASSERT_GT(lines.size(), 20u);
    EXPECT_EQ(lines[0], "satellite,aos_utc,aos_azimuth,tca_utc,max_elevation,los_utc,los_azimuth");
    for (size_t i = 2; i < lines.size(); ++i) EXPECT_LE(lines[i - 1].substr(lines[i - 1].find(',') + 1, 20),
                                                         lines[i].substr(lines[i].find(',') + 1, 20));
    // The satellites of the table that the file has, and no others.
    EXPECT_NE(o.out.find("\nISS (ZARYA),"), std::string::npos);
    EXPECT_NE(o.out.find("\nOSCAR 7 (AO-7),"), std::string::npos);
    EXPECT_EQ(o.out.find("MOLNIYA"), std::string::npos);
    // Those it has not are named once, on one line.
    const size_t missing = o.err.find("rigpilot passes: no element set for ");
    ASSERT_NE(missing, std::string::npos) << o.err;
    const std::string line = o.err.substr(missing, o.err.find('\n', missing) - missing);
    EXPECT_NE(line.find("AO-85 (40967), "), std::string::npos) << line;
    EXPECT_NE(line.find(", QO-100 (43700), left out"), std::string::npos) << line;
    // The blank after the name matters: it keeps a longer name that also begins with AO-7 from
    // matching.
    EXPECT_EQ(line.find("AO-7 "), std::string::npos) << line;
    EXPECT_EQ(o.err.find("no element set", missing + line.size()), std::string::npos) << o.err;
    // RS-44's set is of 2022: used, with a warning.
    EXPECT_NE(o.err.find("RS-44 & BREEZE-KM R/B: the elements (epoch 2022-09-30T15:49:25Z) are 1713.2 days ahead of "
                         "2018-01-21T12:00:00Z; their error grows by kilometres a day"),
              std::string::npos)
        << o.err;
}

TEST_F(OrbitCommands, ElementFilesFromTheDataDirectoryOrRepeatedOptions) {
    const Outcome none = run({"passes", "--qth", "JO62"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "rigpilot passes: no element sets: give --tle FILE, or put *.tle or *.txt element files in " +
                            dir_ + "/data/rigpilot/elements (rigpilot(1) tells where to get them)\n");
    file("data/rigpilot/elements/iss.tle", "ISS (ZARYA)\n" + kIss1 + "\n" + kIss2 + "\n");
    file("data/rigpilot/elements/ao7.txt", "AO-07\n" + kAo7_1 + "\n" + kAo7_2 + "\n");
    // Has neither of the two endings that are read, so it must not disturb the run.
    file("data/rigpilot/elements/notes.md", "not elements\n");
    const Outcome both = run({"passes", "--qth", "JO62", "--from", "2018-01-21T00:00:00Z", "ISS", "AO-7"});
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_NE(both.out.find("\nISS (ZARYA),"), std::string::npos);
    EXPECT_NE(both.out.find("\nAO-07,"), std::string::npos);

    const std::string a = file("a.tle", "ISS (ZARYA)\n" + kIss1 + "\n" + kIss2 + "\n");
    const std::string b = file("b.tle", "AO-07\n" + kAo7_1 + "\n" + kAo7_2 + "\n");
    // Asks for the same passes in another way: catalog numbers for names, in reverse order, and a
    // bare date for midnight. Equal output shows that rows are sorted by time and not by argument,
    // and that the copies still in the data directory add no second set of rows.
    const Outcome given = run({"passes", "--tle", a, "--tle", b, "--qth", "JO62", "--from", "2018-01-21", "7530",
                               "25544"});
    EXPECT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(given.out, both.out);
}

// Bad input: each case says what is wrong, exits with its status, and what can still be done
// is done.
TEST_F(OrbitCommands, BadInputGetsAClearMessage) {
    std::string badChecksum = kIss1;
    // Index 68 is column 69, the checksum, which is 2 in the good line. Only this digit is
    // changed, so nothing but the checksum can be the reason for the refusal.
    badChecksum[68] = '3';
    const std::string mixed = file("mixed.tle", "ISS (ZARYA)\n" + badChecksum + "\n" + kIss2 + "\nLONELY\n\nAO-07\n" +
                                                    kAo7_1 + "\n" + kAo7_2.substr(0, 50) + "\nAO-07\n" + kAo7_1 +
                                                    "\n" + kAo7_2 + "\n");
    // Eccentricity is written without its decimal point, so 9999999 means 0.9999999. Its digits
    // sum to 63 where the original's sum to 19; the 44 more turn the checksum from 4 into 8. With
    // a wrong checksum the set would be dropped on reading and the orbit never computed.
    const std::string eccentric =
        file("ecc.tle", "ECC\n" + kIss1 + "\n2 25544  51.6424  32.9776 9999999  28.7227  39.5332 15.54190080 95618\n");
    struct Case {
        const char* what;
        std::vector<std::string> words;
        int status;
        std::string says;  // a line of standard error
    };
    // The cases for --hours and --min-elevation give no element file, and the data directory is
    // empty. That they end with 2 and not 1 shows that options are checked before element sets are
    // looked for.
    const Case cases[] = {
        {"checksum off, name line with no elements, short line: the rest loads",
         {"passes", "--tle", mixed, "--qth", "JO62", "--from", "2018-01-21", "AO-7"},
         0,
         "rigpilot passes: " + mixed + ":2: checksum 3 in column 69, but the line sums to 2\n"
         "rigpilot passes: " + mixed + ":4: \"LONELY\" is followed by no element lines\n"
         "rigpilot passes: " + mixed + ":8: too short: 50 characters where 69 are wanted\n"},
        {"the satellite of the bad lines is not there",
         {"track", "--tle", mixed, "--qth", "JO62", "ISS"},
         1,
         "no element set for \"ISS\" (a name as in the element file, or a catalog number)"},
        {"an eccentricity of (nearly) 1",
         {"track", "--tle", eccentric, "--qth", "JO62", "--from", "2018-01-21", "ECC"},
         1,
         "rigpilot track: ECC: the semi-latus rectum has fallen below zero: no orbit"},
        {"long after decay",
         {"track", "--tle", kElements, "--qth", "JO62", "--from", "2040-01-21T00:00:00Z", "ISS"},
         1,
         "rigpilot track: ISS (ZARYA) at 2040-01-21T00:00:00Z: the orbit has decayed: the satellite is below the "
         "earth's surface (SGP4 error 6)\n"},
        {"passes long after decay",
         {"passes", "--tle", kElements, "--qth", "JO62", "--from", "2040-01-21T00:00:00Z", "ISS"},
         1,
         "rigpilot passes: ISS (ZARYA): no passes computed past this point: the orbit has decayed"},
        {"a locator of the wrong length",
         {"passes", "--tle", kElements, "--qth", "JO62Q"},
         2,
         "rigpilot passes: --qth: the locator \"JO62Q\" has 5 characters; a Maidenhead locator has 4, 6 or 8 "
         "(JO62, JO62QM, JO62QM15)\n"},
        {"a height of -20 km",
         {"track", "--tle", kElements, "--qth", "52.52,13.40,-20000", "ISS"},
         2,
         "rigpilot track: --qth: the height -20000 m is not one of a station on the ground (-500 to 9000 m)\n"},
        {"no station", {"passes", "--tle", kElements}, 2, "give --qth LOCATOR or --qth LAT,LON[,HEIGHT], or set RIGPILOT_QTH"},
        {"a time that is none",
         {"passes", "--tle", kElements, "--qth", "JO62", "--from", "yesterday"},
         2,
         "rigpilot passes: --from: \"yesterday\" is not a UTC time like 2018-01-21T10:15:03Z\n"},
        {"a step of 0", {"track", "--tle", kElements, "--qth", "JO62", "--step", "0", "ISS"}, 2, "--step: \"0\""},
        {"hours that are none", {"passes", "--qth", "JO62", "--hours", "-1"}, 2, "--hours: \"-1\""},
        {"an elevation beyond the zenith", {"passes", "--qth", "JO62", "--min-elevation", "95"}, 2, "--min-elevation"},
        {"a frequency that is none",
         {"track", "--tle", kElements, "--qth", "JO62", "--downlink", "145.9", "ISS"},
         2,
         "--downlink: \"145.9\" is not a frequency in hertz"},
        {"an element file that is not there",
         {"passes", "--tle", dir_ + "/missing.tle", "--qth", "JO62"},
         1,
         dir_ + "/missing.tle"},
        {"no satellite to track", {"track", "--tle", kElements, "--qth", "JO62"}, 2, "too few arguments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = run(c.words);
        EXPECT_EQ(o.status, c.status) << o.err;
        // Looks for the text anywhere in standard error, so other warnings may stand around it;
        // the three messages of the first case have to follow one another directly.
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    }
}

}  // namespace
