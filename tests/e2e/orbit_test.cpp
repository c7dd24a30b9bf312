// The orbit commands against Skyfield (Debian python3-skyfield, with python3-sgp4, the
// authors' SGP4 in Python) as the peer: the same real element sets from two stations, every
// minute over a day, and the passes of that day.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "harness.h"

namespace e2e {
namespace {

const std::string kElements = std::string(RIGPILOT_SOURCE_DIR) + "/tests/e2e/data/elements.tle";

struct Station {
    const char* qth;  // as rigpilot takes it
    double lat, lon, height;
};
// A locator's centre (JO62QM: Berlin) and a point in the southern hemisphere (Sydney).
const Station kStations[] = {
    {"JO62QM", 52.52083333333333, 13.375, 0.0},
    {"-33.87,151.21,58", -33.87, 151.21, 58.0},
};

struct Satellite {
    const char* name;  // as rigpilot is asked
    long catalog;
    const char* day;   // the day compared, near the elements' epoch
    double dayUnix;
};
const Satellite kSatellites[] = {
    {"ISS", 25544, "2018-01-21T00:00:00Z", 1516492800},
    {"SO-50", 27607, "2018-01-21T00:00:00Z", 1516492800},
    {"AO-91", 43017, "2018-01-21T00:00:00Z", 1516492800},
    {"AO-7", 7530, "2018-01-21T00:00:00Z", 1516492800},
    {"FO-29", 24278, "2018-01-21T00:00:00Z", 1516492800},
    {"RS-44", 44909, "2022-10-01T00:00:00Z", 1664582400},
    {"MOLNIYA 1-36", 9880, "2018-01-21T00:00:00Z", 1516492800},
    {"METEOSAT-11", 40732, "2018-01-21T00:00:00Z", 1516492800},
    {"GOES 16", 41866, "2018-01-21T00:00:00Z", 1516492800},
};

std::vector<std::vector<std::string>> csvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::string field;
        std::istringstream l(line);
        while (std::getline(l, field, ',')) fields.push_back(field);
        if (!line.empty() && line.back() == ',') fields.push_back("");
        rows.push_back(fields);
    }
    return rows;
}

// Seconds since the Unix epoch of rigpilot's "2018-01-21T10:15:03Z".
double unixOf(const std::string& iso) {
    struct tm tm {};
    strptime(iso.c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm);
    return static_cast<double>(timegm(&tm));
}

class Orbit : public ::testing::Test {
protected:
    void SetUp() override {
        const Ran probe = runCommand({SKYFIELD_PYTHON, "-c", "import skyfield.api, sgp4.api"});
        ASSERT_EQ(probe.status, 0) << "Skyfield cannot be imported by " << SKYFIELD_PYTHON
                                   << " (install it with: sudo apt-get install python3-skyfield)\n" << probe.err;
        char tmpl[] = "/tmp/rigpilot-orbit-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { run({"rm", "-rf", dir}); }

    // rigpilot with no user files of its own (the installed transponder table).
    Ran rigpilot(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {RIGPILOT_BIN};
        argv.insert(argv.end(), args.begin(), args.end());
        return runCommand(argv, dir, {"XDG_CONFIG_HOME=" + dir + "/config", "XDG_DATA_HOME=" + dir + "/data",
                                      "RIGPILOT_QTH"});
    }
    Ran skyfield(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {SKYFIELD_PYTHON, ORBIT_PEER};
        argv.insert(argv.end(), args.begin(), args.end());
        return runCommand(argv);
    }
    static std::string num(double v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.10g", v);
        return buf;
    }

    std::string dir;
};

// Every minute of a day: azimuth and elevation within 0.01 degrees (rigpilot prints two
// decimals), range within 100 m, range rate within 1 m/s.
TEST_F(Orbit, LooksEveryMinuteOfADayAgreeWithSkyfield) {
    double worstAz = 0, worstEl = 0, worstRange = 0, worstRate = 0;
    size_t compared = 0;
    for (const Station& st : kStations) {
        for (const Satellite& sat : kSatellites) {
            SCOPED_TRACE(std::string(sat.name) + " from " + st.qth);
            const Ran ours = rigpilot({"track", "--tle", kElements, "--qth", st.qth, "--from", sat.day, "--seconds",
                                       "86400", "--step", "60", sat.name});
            ASSERT_EQ(ours.status, 0) << ours.err;
            const Ran peer = skyfield({"track", kElements, std::to_string(sat.catalog), num(st.lat), num(st.lon),
                                       num(st.height), num(sat.dayUnix), "86400", "60"});
            ASSERT_EQ(peer.status, 0) << peer.err;
            const auto a = csvRows(ours.out);
            const auto b = csvRows(peer.out);
            ASSERT_EQ(a.size(), 1442u);
            ASSERT_EQ(b.size(), 1441u);
            EXPECT_EQ(a[0][0], "utc");
            for (size_t i = 0; i < b.size(); ++i) {
                const auto& r = a[i + 1];
                const auto& p = b[i];
                ASSERT_EQ(r.size(), 7u);
                ASSERT_EQ(unixOf(r[0]), std::stod(p[0]));
                const double el = std::stod(p[2]);
                double dAz = std::fabs(std::stod(r[1]) - std::stod(p[1]));
                dAz = std::min(dAz, 360.0 - dAz);
                // The azimuth is meaningless straight overhead and underfoot.
                if (std::fabs(el) < 85.0) worstAz = std::max(worstAz, dAz);
                worstEl = std::max(worstEl, std::fabs(std::stod(r[2]) - el));
                worstRange = std::max(worstRange, std::fabs(std::stod(r[3]) - std::stod(p[3])));
                worstRate = std::max(worstRate, std::fabs(std::stod(r[4]) - std::stod(p[4])));
                ++compared;
            }
        }
    }
    std::printf("looks compared: %zu; largest differences: azimuth %.4f deg, elevation %.4f deg, range %.1f m, "
                "range rate %.2f m/s\n",
                compared, worstAz, worstEl, worstRange * 1000, worstRate * 1000);
    EXPECT_LE(worstAz, 0.01);
    EXPECT_LE(worstEl, 0.01);
    EXPECT_LE(worstRange, 0.1);
    EXPECT_LE(worstRate, 0.001);
}

// Every pass of the day that Skyfield finds whole in it, and no other: AOS, TCA and LOS within
// 1 s (rigpilot prints whole seconds), the greatest elevation within 0.01 degrees. The
// geostationary satellites have none: one stays in view of Berlin, the other below its horizon.
TEST_F(Orbit, PassesOfADayAgreeWithSkyfield) {
    struct Case {
        const Station* st;
        const Satellite* sat;
        const char* minEl;
        std::string ours;
    };
    std::vector<Case> cases;
    std::vector<std::string> args = {"passes", kElements};
    for (const Station& st : kStations) {
        for (const Satellite& sat : kSatellites) {
            for (const char* minEl : {"0", "10"}) {
                const Ran ours = rigpilot({"passes", "--tle", kElements, "--qth", st.qth, "--from", sat.day,
                                           "--min-elevation", minEl, sat.name});
                ASSERT_EQ(ours.status, 0) << ours.err;
                cases.push_back({&st, &sat, minEl, ours.out});
                args.push_back(std::to_string(sat.catalog) + ":" + num(st.lat) + ":" + num(st.lon) + ":" +
                               num(st.height) + ":" + num(sat.dayUnix) + ":24:" + minEl);
            }
        }
    }
    const Ran peer = skyfield(args);
    ASSERT_EQ(peer.status, 0) << peer.err;
    std::vector<std::vector<std::vector<std::string>>> theirs(cases.size());
    for (auto& row : csvRows(peer.out)) {
        const size_t job = std::stoul(row[0]);
        ASSERT_LT(job, cases.size());
        row.erase(row.begin());
        theirs[job].push_back(row);
    }

    double worstAos = 0, worstTca = 0, worstLos = 0, worstMax = 0;
    size_t compared = 0;
    for (size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(std::string(c.sat->name) + " from " + c.st->qth + " above " + c.minEl);
        auto a = csvRows(c.ours);
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a[0][0], "satellite");
        a.erase(a.begin());
        // Those of rigpilot's passes that lie whole in the day, as Skyfield's do.
        std::vector<std::vector<std::string>> whole;
        for (const auto& r : a) {
            if (unixOf(r[1]) >= c.sat->dayUnix && unixOf(r[5]) <= c.sat->dayUnix + 86400) whole.push_back(r);
        }
        const auto& b = theirs[k];
        ASSERT_EQ(whole.size(), b.size()) << c.ours;
        for (size_t i = 0; i < b.size(); ++i) {
            worstAos = std::max(worstAos, std::fabs(unixOf(whole[i][1]) - std::stod(b[i][0])));
            worstTca = std::max(worstTca, std::fabs(unixOf(whole[i][3]) - std::stod(b[i][1])));
            worstMax = std::max(worstMax, std::fabs(std::stod(whole[i][4]) - std::stod(b[i][2])));
            worstLos = std::max(worstLos, std::fabs(unixOf(whole[i][5]) - std::stod(b[i][3])));
            ++compared;
        }
    }
    std::printf("passes compared: %zu; largest differences: AOS %.2f s, TCA %.2f s, LOS %.2f s, "
                "maximum elevation %.4f deg\n",
                compared, worstAos, worstTca, worstLos, worstMax);
    EXPECT_GT(compared, 100u);
    EXPECT_LE(worstAos, 1.0);
    EXPECT_LE(worstTca, 1.0);
    EXPECT_LE(worstLos, 1.0);
    EXPECT_LE(worstMax, 0.01);
}

// The geostationary pair tells why it has no passes.
TEST_F(Orbit, GeostationarySatellitesSayWhyTheyHaveNoPasses) {
    const Ran up = rigpilot({"passes", "--tle", kElements, "--qth", "JO62QM", "--from", "2018-01-21T00:00:00Z",
                             "METEOSAT-11"});
    EXPECT_EQ(up.status, 0);
    EXPECT_EQ(up.out, "satellite,aos_utc,aos_azimuth,tca_utc,max_elevation,los_utc,los_azimuth\n");
    EXPECT_NE(up.err.find("METEOSAT-11 (MSG-4): above 0.00 degrees the whole time"), std::string::npos) << up.err;
    const Ran down = rigpilot({"passes", "--tle", kElements, "--qth", "JO62QM", "--from", "2018-01-21T00:00:00Z",
                               "GOES 16"});
    EXPECT_EQ(down.status, 0);
    EXPECT_NE(down.err.find("GOES 16: never rises above 0.00 degrees at this station"), std::string::npos) << down.err;
}

}  // namespace
}  // namespace e2e
