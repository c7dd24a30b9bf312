// The full screen left to itself: a radio that falls silent is shown on the prompt line and
// the notice goes once it answers; with --reconnect the port error screen finds the port again
// by itself; a signal that ends the program unkeys what a client keyed.
#include <csignal>
#include <thread>

#include "rigctld_peer.h"

namespace e2e {
namespace {

class Unattended : public SharedRadio {
protected:
    void TearDown() override {
        if (simPid > 0) ::kill(simPid, SIGCONT);  // a stopped rigsim would never end
        SharedRadio::TearDown();
    }
};

TEST_F(Unattended, ASilentRadioIsShownOnThePromptLineUntilItAnswers) {
    ASSERT_NO_FATAL_FAILURE(startShared());
    Client c(port);
    ASSERT_EQ(c.ask("f\n"), "144390000\n");
    ::kill(simPid, SIGSTOP);
    // The set goes out; its information request is owed, and not answered.
    EXPECT_EQ(c.ask("F 145500000\n"), "RPRT 0\n");
    ASSERT_TRUE(waitRow(13, "  THE RADIO DOES NOT ANSWER", 6000));
    const std::string notice = row(13);
    // "hh:mm:ss  THE RADIO DOES NOT ANSWER" from column 2, as the unkeying notice stands.
    EXPECT_EQ(notice.substr(0, 1), " ");
    EXPECT_EQ(notice[3], ':');
    EXPECT_EQ(notice[6], ':');
    EXPECT_EQ(notice.substr(9, 27), "  THE RADIO DOES NOT ANSWER") << notice;
    EXPECT_EQ(c.ask("f\n"), "RPRT -5\n");
    EXPECT_EQ(c.ask("F 146000000\n"), "RPRT -5\n");

    ::kill(simPid, SIGCONT);
    ASSERT_TRUE(waitFor("the notice to go", [&] { return row(13).find("DOES NOT ANSWER") == std::string::npos; }, 5000));
    // The panel is brought up to date: the set made before the silence was noticed landed.
    EXPECT_TRUE(waitRow(4, "145.500.0", 5000));
    EXPECT_EQ(c.ask("f\n"), "145500000\n");
    // The one refused never reached the radio.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const auto& l : simLog()) EXPECT_NE(l, "FA00146000000;");
    // The keys work as ever.
    key("Up");
    EXPECT_TRUE(waitLog("up;"));
}

TEST_F(Unattended, WithReconnectThePortErrorScreenFindsThePortAgain) {
    ASSERT_NO_FATAL_FAILURE(startShared({"--hangup-after-ms", "2500"}, "--reconnect"));
    Client c(port);
    ASSERT_EQ(c.ask("f\n"), "144390000\n");
    ASSERT_TRUE(waitScreen("An I/O ERROR was detected", 8000));
    EXPECT_EQ(c.ask("f\n"), "RPRT -6\n");
    killSim();
    ASSERT_NO_FATAL_FAILURE(startSim());
    // Started over on the same port, without the port question and without a key.
    ASSERT_TRUE(waitRow(4, "VFO A  - 144.390.0", 5000));
    EXPECT_EQ(simLog().at(0), "AI1;");
    EXPECT_EQ(c.ask("f\n"), "144390000\n");
}

TEST_F(Unattended, WithoutReconnectThePortErrorScreenWaitsForItsKey) {
    ASSERT_NO_FATAL_FAILURE(startShared({"--hangup-after-ms", "2500"}));
    ASSERT_TRUE(waitScreen("An I/O ERROR was detected", 8000));
    killSim();
    ASSERT_NO_FATAL_FAILURE(startSim());
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_NE(row(16).find("Press C to continue or Q to quit."), std::string::npos) << row(16);
    EXPECT_TRUE(simLog().empty());
    key("c");
    EXPECT_TRUE(waitScreen("Which Comport is your IF-232C connected to ?"));
}

TEST_F(Unattended, AHangUpOrTerminationUnkeysWhatAClientKeyed) {
    for (int sig : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(sig == SIGHUP ? "SIGHUP" : "SIGTERM");
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(startShared());
        Client c(port);
        ASSERT_EQ(c.ask("T 1\n"), "RPRT 0\n");
        ASSERT_TRUE(waitLog("tx;"));
        ::kill(rigpilotPid(), sig);
        ASSERT_TRUE(waitExit(3000));
        EXPECT_EQ(exitStatus(), 128 + sig);
        EXPECT_TRUE(waitLog("rx;", 2000));
        EXPECT_EQ(c.line(1000), "<closed>");
        // The terminal was given back before: the shell's stty found it sane.
        EXPECT_NE(readFile(dir + "/stty").find(" echo "), std::string::npos);
    }
}

}  // namespace
}  // namespace e2e
