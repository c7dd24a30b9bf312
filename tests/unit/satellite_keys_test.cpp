// The satellite page in the running program, on the virtual console and the fake link: Alt-P,
// a satellite chosen with Enter, the radio set up through the step boundary, Esc back to the
// help page, and the keys as before.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "fixture.h"
#include "satellite/service.h"
#include "satellite_sky.h"

namespace rp::test {
namespace {

using namespace rp::satellite;

double Now() { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }

// A satellite up now: closest approach 100 s from the test's start.
std::vector<SatelliteEntry> Sky(double tca) {
    Transponder t;
    t.downLowHz = 435'800'000;
    t.downHighHz = 435'900'000;
    t.upLowHz = 145'900'000;
    t.upHighHz = 146'000'000;
    t.inverting = true;
    return PassOver(tca, "TESTSAT", t);
}

// A frequency as the information reply holds it: eleven digits.
std::string Digits(long long hz) {
    char text[24];
    std::snprintf(text, sizeof text, "%011lld", hz);
    return text;
}

// Cells as the eye sees them: a blank shows no foreground colour.
std::vector<Cell> Seen(std::vector<Cell> cells) {
    for (Cell& c : cells) {
        if (c.ch == ' ' && !c.blink) c.fg = 0;
    }
    return cells;
}

class SatelliteKeys : public ProgramTest {
protected:
    SatelliteKeys() : service(nullptr, SatelliteClock(), Sky(Now() + 100)) { platform.clients = &service; }
    SatelliteService service;
    bool tracking = false;
    // Tracking with the controls on the sub band, which the radio reports as `sub` holding the
    // tracker's downlink; then a step of it waits for the line, still busy with the set-up,
    // until the line comes free. `before`: the writes until then.
    void stepWaitingOnTheSubBand(Info& sub, size_t& before) {
        startOnCom1();
        feedInfo(Info{});
        service.track(0, 0);
        prog->serve();  // the set-up
        ASSERT_TRUE(service.tracker().tracking());
        service.keysWrote("dc1;");  // the controls to the sub band: the radio reports it
        sub.frequency = Digits(*service.tracker().view(Now()).held[kDownlinkBand]);
        feedInfo(sub);  // the radio shows the tracker's value
        before = link.writes.size();
        ASSERT_TRUE(service.tracker().tune(100));
        prog->serve();  // the line is still busy with the set-up: the step waits
        ASSERT_EQ(link.writes.size(), before);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the line comes free
    }
    // What went to the radio after the first `before` writes, the program served for 300 ms.
    std::string servedAWhile(size_t before) {
        for (int i = 0; i < 3; ++i) {
            prog->serve();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::string after;
        for (size_t i = before; i < link.writes.size(); ++i) after += link.writes[i];
        return after;
    }
};

TEST_F(SatelliteKeys, AltPChoosesEnterTracksEscLeavesAndTheKeysWorkAsBefore) {
    startOnCom1();
    feedInfo(Info{});
    con.type(keys::alt('p'));
    con.then([&] {
        EXPECT_EQ(con.text(15, 1, 11), " SATELLITES");
        EXPECT_EQ(con.text(16, 1, 11), ">  TESTSAT ");
    });
    con.type(keys::kEnter);
    con.gap();
    con.gap();
    con.then([&] { EXPECT_EQ(con.text(16, 1, 11), ">* TESTSAT "); });
    con.type(keys::kEscape);
    con.type("w");  // back at the dispatcher: W sends nothing at all
    // Tracking wakes the program while it waits; the script ends once it stops.
    con.then([&] {
        tracking = service.tracker().tracking();
        service.stop();
    });
    ASSERT_EQ(resume(), "script");
    const std::string sent = link.written();
    // The set-up of both bands, the sub band's with the controls moved there and back.
    EXPECT_NE(sent.find("fn0;sp0;FA00145"), std::string::npos) << sent;
    EXPECT_NE(sent.find(";md1;to0;dc1;fn0;FA00435"), std::string::npos) << sent;
    EXPECT_NE(sent.find(";md2;dc0;"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("tx;"), std::string::npos);
    // Esc left the page, not the program: page 1 of the help is back.
    EXPECT_EQ(con.text(15, 2, 16), "F1:  FREQ SOURCE");
    EXPECT_TRUE(tracking);
}

// Esc from the page, tracking or not: the help area is page 1 again cell for cell, row 25 too
// (page 1 writes its row 25 over what stands there, so the page must not be left under it).
TEST_F(SatelliteKeys, EscLeavesThePageWithNothingOfItBehindTheHelpPage) {
    startOnCom1();
    feedInfo(Info{});
    const std::vector<Cell> helpPage = Seen(cells(14, 25));
    const std::string page1Row25 = con.text(25);
    for (const bool track : {false, true}) {
        SCOPED_TRACE(track ? "tracking" : "not tracking");
        con.type(keys::alt('p'));
        if (track) con.type(keys::kEnter);
        con.gap();
        con.then([&] { EXPECT_EQ(con.text(25, 1, 9), "PGUP/PGDN"); });
        con.type(keys::kEscape);
        con.then([&] {
            EXPECT_EQ(con.text(25), page1Row25);
            EXPECT_TRUE(Seen(cells(14, 25)) == helpPage);
            service.stop();
        });
        ASSERT_EQ(resume(), "script");
    }
}

// F on the page while tracking: a downlink typed in MHz, in the satellite's frame. One beyond
// the passband tunes to its edge, and text that is no frequency changes nothing; the page's
// title says which.
TEST_F(SatelliteKeys, ATypedDownlinkTunesWithinThePassbandAndTheTitleSaysWhatWasDone) {
    startOnCom1();
    feedInfo(Info{});
    std::vector<double> down;
    std::vector<std::string> titles;
    const auto note = [&] {
        down.push_back(service.tracker().view(Now()).downSatHz);
        titles.push_back(con.text(15, 1, 40));
    };
    con.type(keys::alt('p'));
    con.type(keys::kEnter);
    con.gap();
    for (const char* typed : {"435.8512", "436.2", "abc"}) {
        con.type("F");
        con.typeText(typed);
        con.type(keys::kEnter);
        con.gap();
        con.gap();
        con.then(note);
    }
    con.type(keys::kEscape);
    con.then([&] { service.stop(); });
    ASSERT_EQ(resume(), "script");
    ASSERT_EQ(down.size(), 3u);
    EXPECT_DOUBLE_EQ(down[0], 435'851'200);
    EXPECT_EQ(titles[0].find("KEPT"), std::string::npos) << titles[0];
    EXPECT_DOUBLE_EQ(down[1], 435'900'000);
    EXPECT_NE(titles[1].find("KEPT TO THE PASSBAND"), std::string::npos) << titles[1];
    EXPECT_DOUBLE_EQ(down[2], 435'900'000);
    EXPECT_NE(titles[2].find("NOT A FREQUENCY"), std::string::npos) << titles[2];
}

// Tracking chosen before the radio has reported (or after the port went): the tracker waits for
// the link, and the program sleeps until the radio says something instead of waking at once.
TEST_F(SatelliteKeys, TrackingWaitsForTheRadioWithoutWakingTheProgram) {
    startOnCom1();
    service.track(0, 0);
    prog->serve();
    EXPECT_EQ(service.msUntilDue(), -1);
    feedInfo(Info{});
    EXPECT_TRUE(service.tracker().tracking());
    EXPECT_GT(service.msUntilDue(), 0);
    service.stop();
}

// The operator turns the sub band's dial while a step of it waits for the line: the radio's
// report, waiting to be read when the line comes free, is heard out first, and the step is not
// sent after it. The uplink's step goes.
TEST_F(SatelliteKeys, ADialTurnWinsOverAStepWaitingForTheLine) {
    Info sub;
    sub.mode = "2";
    size_t before = 0;
    ASSERT_NO_FATAL_FAILURE(stepWaitingOnTheSubBand(sub, before));
    Info dialed = sub;
    dialed.frequency = Digits(std::stoll(sub.frequency) + 1000);
    link.arrive(dialed.text() + ";");
    const std::string after = servedAWhile(before);
    EXPECT_EQ(after.find("FA00435"), std::string::npos) << after;
    EXPECT_NE(after.find("dc0;FA00145"), std::string::npos) << after;
    service.stop();
}

// A report that noise on the line lengthened by a digit reads, past its code, as another
// frequency on VFO B (the mode digit of LSB shifted into the VFO's place). Read together with a
// whole report of the tracker's value, it is no report of the radio's, so it is no dial turn
// either, and the step waiting goes when the line is free.
TEST_F(SatelliteKeys, AReportLengthenedByNoiseIsNoDialTurn) {
    Info sub;
    sub.mode = "1";
    sub.function = "1";
    size_t before = 0;
    ASSERT_NO_FATAL_FAILURE(stepWaitingOnTheSubBand(sub, before));
    std::string noisy = sub.text();
    noisy.insert(4, "7");  // 38 characters: "IF00" "7" ...
    link.arrive(sub.text() + ";" + noisy + ";");
    const std::string after = servedAWhile(before);
    EXPECT_NE(after.find("FB00435"), std::string::npos) << after;
    service.stop();
}

TEST_F(SatelliteKeys, WithoutSatelliteWorkAltPSendsOnlyTheInformationRequest) {
    platform.clients = nullptr;
    startOnCom1();
    con.type(keys::alt('p'));
    ASSERT_EQ(resume(), "script");
    EXPECT_EQ(link.written(), "IF;");
}

}  // namespace
}  // namespace rp::test
