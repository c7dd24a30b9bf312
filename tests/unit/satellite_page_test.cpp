// The satellite page without the program: its rows at a moment, its keys, and drawing only the
// rows that changed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "platform/key_codes.h"
#include "platform/virtual_console.h"
#include "satellite/page.h"
#include "satellite/service.h"
#include "orbit/utc.h"

namespace rp::satellite {
namespace {

// 2026-12-21T10:00:00Z; a pass from 10:05:00 to 10:15:00, highest at 10:10:00.
constexpr double kNow = 1797847200;
constexpr double kAos = kNow + 300, kTca = kNow + 600, kLos = kNow + 900;

std::optional<orbit::Look> Look(double t) {
    orbit::Look l;
    const double x = t - kTca;
    l.rangeKm = std::sqrt(500.0 * 500.0 + 49.0 * x * x);
    l.rangeRateKmS = 49.0 * x / l.rangeKm;
    l.elevationDeg = t < kAos || t > kLos ? -5 : 70 * std::sin(M_PI * (t - kAos) / (kLos - kAos));
    l.azimuthDeg = 180;
    return l;
}

Transponder Linear() {
    Transponder t;
    t.name = "U/V";
    t.downLowHz = 435'610'000;
    t.downHighHz = 435'670'000;
    t.upLowHz = 145'935'000;
    t.upHighHz = 145'995'000;
    t.inverting = true;
    return t;
}

Transponder Fm() {
    Transponder t;
    t.name = "FM";
    t.downLowHz = t.downHighHz = 437'800'000;
    t.upLowHz = t.upHighHz = 145'990'000;
    t.fm = true;
    t.toneHz = 67;
    return t;
}

std::vector<SatelliteEntry> Table() {
    std::vector<SatelliteEntry> s(4);
    s[0].name = "RS-44";
    s[0].transponders = {Linear(), Fm()};
    s[0].look = Look;
    s[0].findPass = [](double) {
        PassSummary p;
        p.kind = PassSummary::Found;
        p.aos = kAos;
        p.tca = kTca;
        p.los = kLos;
        p.maxElevationDeg = 70;
        return p;
    };
    s[1].name = "GEO-SAT";
    s[1].transponders = {Fm()};
    s[1].findPass = [](double) { return PassSummary{PassSummary::NeverRises}; };
    s[2].name = "HF-ONLY";
    s[2].outsideBands = true;
    s[3].name = "QUIET";
    s[3].transponders = {Fm()};
    s[3].findPass = [](double) { return PassSummary{PassSummary::NoneSoon}; };
    return s;
}

// Local time one hour ahead of UTC, as a zone east of Greenwich shows it.
std::string Local(double t) { return orbit::formatUtc(t + 3600).substr(5, 5) + " " + orbit::formatUtc(t + 3600).substr(11, 8); }

const std::string kPgDn = keys::ext(keys::kPgDn), kPgUp = keys::ext(keys::kPgUp);

TEST(SatellitePage, ListsThePassesInLocalTimeAndUtc) {
    auto table = Table();
    Tracker tracker;
    SatellitePage page(table, tracker, Local);
    const auto r = page.rows(kNow);
    EXPECT_EQ(r[0].substr(0, 12), " SATELLITES ");
    EXPECT_NE(r[0].find("SAT CLOCK 2026-12-21T10:00:00Z"), std::string::npos) << r[0];
    EXPECT_EQ(r[1], ">  RS-44      AOS 12-21 11:05:00 10:05:00Z  MAX 70  LOS 11:15:00 10:15:00Z      ") << r[1];
    EXPECT_EQ(r[2].substr(0, 31), "   GEO-SAT    NEVER RISES HERE ");
    EXPECT_EQ(r[3].substr(0, 39), "   HF-ONLY    OUTSIDE THE RADIO'S BANDS");
    EXPECT_EQ(r[4].substr(0, 33), "   QUIET      NO PASS IN 24 HOURS");
    EXPECT_EQ(r[6].substr(0, 69), "  1/2 U/V LINEAR INV  DN 435.610-435.670  UP 145.935-145.995  LSB/USB")
        << r[6];
    EXPECT_NE(r[7].find("AZ 180.0  EL  -5.0  RANGE  4230 KM  RATE -6.951 KM/S"), std::string::npos) << r[7];
    EXPECT_EQ(r[8].substr(0, 34), "  DOWN  SAT 435.640.000  RADIO 435");
    for (const auto& row : r) EXPECT_EQ(row.size(), 80u);
    // During the pass the list says so.
    EXPECT_NE(page.rows(kTca)[1].find("  UP"), std::string::npos);
}

// The list shows each moment twice, in local time and in UTC: both must name the same second,
// also for the fractions of a second the pass search finds.
TEST(SatellitePage, LocalTimeAndUtcNameTheSameSecond) {
    const char* was = std::getenv("TZ");
    const std::string saved = was ? was : "";
    setenv("TZ", "UTC", 1);
    tzset();
    for (double t : {1516512793.0, 1516512793.4, 1516512793.6, 1516512799.5}) {
        const std::string utc = orbit::formatUtc(t);
        EXPECT_EQ(LocalTime(t), utc.substr(5, 5) + " " + utc.substr(11, 8)) << t;
    }
    if (was) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();
}

TEST(SatellitePage, KeysChooseTrackTuneAndLeave) {
    auto table = Table();
    Tracker tracker;
    SatellitePage page(table, tracker, Local);
    struct Step {
        std::string key;
        PageAction action;
        int selected;
        int transponder;
    };
    // Before anything is tracked the tuning keys do nothing.
    for (const Step& s : std::vector<Step>{
             {keys::ext(keys::kUp), PageAction::None, 0, 0},
             {"+", PageAction::None, 0, 0},
             {"\t", PageAction::Redraw, 0, 1},
             {"\t", PageAction::Redraw, 0, 0},
             {kPgUp, PageAction::Redraw, 3, 0},  // round to the last
             {kPgDn, PageAction::Redraw, 0, 0},
             {kPgDn, PageAction::Redraw, 1, 0},
             {"\t", PageAction::None, 1, 0},     // one transponder only
             {kPgDn, PageAction::Redraw, 2, 0},
             {keys::kEnter, PageAction::None, 2, 0},  // outside the bands: not offered
             {kPgUp, PageAction::Redraw, 1, 0},
             {kPgUp, PageAction::Redraw, 0, 0},
             {keys::kEnter, PageAction::Track, 0, 0},
             {keys::kEscape, PageAction::Leave, 0, 0},
         }) {
        EXPECT_EQ(page.key(s.key, kNow), s.action) << s.selected;
        EXPECT_EQ(page.selected(), s.selected);
        EXPECT_EQ(page.transponder(), s.transponder);
    }
    // The program tracks what the page chose; now the keys tune.
    tracker.choose(table[0].transponders[0], table[0].look);
    page.setChosen(0);
    EXPECT_EQ(page.rows(kNow)[1].substr(0, 3), ">* ");
    const double mid = tracker.view(kNow).downSatHz;
    EXPECT_EQ(page.key(keys::ext(keys::kUp), kNow), PageAction::Tuned);
    EXPECT_EQ(page.key(keys::ext(keys::kRight), kNow), PageAction::Tuned);
    EXPECT_DOUBLE_EQ(tracker.view(kNow).downSatHz, mid + 1100);
    EXPECT_DOUBLE_EQ(tracker.view(kNow).upSatHz, UplinkFor(Linear(), mid + 1100));  // the other way
    EXPECT_EQ(page.key("-", kNow), PageAction::Calibrated);
    EXPECT_DOUBLE_EQ(tracker.transponder()->downOffsetHz, -10);
    EXPECT_EQ(page.key("f", kNow), PageAction::TypeFrequency);
    EXPECT_EQ(page.key("\t", kNow), PageAction::Track);  // the satellite's other transponder
    EXPECT_EQ(page.key(keys::kEnter, kNow), PageAction::Stop);
    // Another satellite selected: the keys leave the one tracked alone.
    EXPECT_EQ(page.key(kPgDn, kNow), PageAction::Redraw);
    EXPECT_EQ(page.key(keys::ext(keys::kUp), kNow), PageAction::None);
    EXPECT_DOUBLE_EQ(tracker.view(kNow).downSatHz, mid + 1100);
}

TEST(SatellitePage, DrawsOnlyTheRowsThatChanged) {
    auto table = Table();
    Tracker tracker;
    SatellitePage page(table, tracker, Local);
    VirtualConsole con;
    page.draw(con, kNow);
    EXPECT_EQ(con.text(16, 1, 9), ">  RS-44 ");
    EXPECT_EQ(con.at(16, 4).fg, 14);
    EXPECT_EQ(con.at(15, 2).bg, 1);
    EXPECT_EQ(con.text(25, 1, 9), "PGUP/PGDN");
    // Marks left on rows that do not change stay; rows that change are written again.
    con.locate(17, 1);
    con.print("#");
    con.locate(22, 1);
    con.print("#");
    page.draw(con, kNow + 1);  // the clock and the look move, the list does not
    EXPECT_EQ(con.text(17, 1, 1), "#");
    EXPECT_EQ(con.text(22, 1, 3), "  A");
    EXPECT_NE(con.text(15), std::string());
    EXPECT_NE(con.text(15).find("10:00:01Z"), std::string::npos);
    page.reset();
    page.draw(con, kNow + 1);
    EXPECT_EQ(con.text(17, 1, 1), " ");
    EXPECT_EQ(con.screen().row(), 25);  // the last row stops short of the corner: no scrolling
}

TEST(SatellitePage, TypedFrequencies) {
    struct Case {
        const char* text;
        std::optional<double> hz;
    };
    for (const Case& c : std::vector<Case>{{"435.65", 435'650'000.0},
                                           {"435650500", 435'650'500.0},
                                           {"145.9355", 145'935'500.0},
                                           {"435.650.5", std::nullopt},
                                           {".5", std::nullopt},
                                           {"435.", std::nullopt},
                                           {"", std::nullopt},
                                           {"4e8", std::nullopt}}) {
        const auto hz = ParseTypedFrequency(c.text);
        ASSERT_EQ(hz.has_value(), c.hz.has_value()) << c.text;
        if (hz) {
            EXPECT_NEAR(*hz, *c.hz, 1e-3) << c.text;
        }
    }
    EXPECT_EQ(Megahertz(435648123.4), "435.648.123");
}

}  // namespace
}  // namespace rp::satellite
