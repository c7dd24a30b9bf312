// Faults of the world around the program: noise on the radio's line, an adapter pulled out in
// the middle of a dialog, a disk that takes nothing more.
#include <unistd.h>

#include <fstream>
#include <string>

#include "harness.h"

namespace e2e {
namespace {

class Fault : public Session {
protected:
    // Resident memory of rigpilot in kB (VmRSS of /proc/PID/status).
    long residentKb() {
        std::ifstream in("/proc/" + std::to_string(rigpilotPid()) + "/status");
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
        }
        return -1;
    }

    bool onScreen(const std::string& text) {
        for (const auto& l : screen()) {
            if (l.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(Fault, NoiseFromTheRadioIsSurvivedAndTheDisplayCatchesUp) {
    // 200 kB of random bytes (NUL, 0xFF, ";" and a first half without any ";") a second after
    // the replies to the greeting, on a line far faster than the radio's so that the test is
    // short: the program reads the noise in big pieces, up to the pseudo-terminal's buffer.
    start({"--noise", "200000", "--noise-after-ms", "1000", "--baud", "2000000"});
    key("1");
    ASSERT_TRUE(waitRow(4, "VFO A  - 144.390.0"));
    const long before = residentKb();
    ASSERT_GT(before, 0);
    // A key pressed while the noise comes: its reply, behind the noise, is shown once the noise
    // has gone through (well within the limit unless every ";" of the noise costs a completion
    // pass of its own).
    usleep(1200 * 1000);
    key("Up");
    ASSERT_TRUE(waitRow(4, "VFO A  - 144.395.0", 60000));
    EXPECT_NE(row(4).find("FM"), std::string::npos);
    EXPECT_NE(row(5).find("simplex"), std::string::npos);
    EXPECT_NE(row(8).find("RCVE"), std::string::npos);
#if !defined(__SANITIZE_ADDRESS__)  // AddressSanitizer keeps freed memory for a while
    const long after = residentKb();
    EXPECT_LT(after - before, 256) << "VmRSS grew from " << before << " kB to " << after << " kB";
#endif
    // Still at work.
    key("Down");
    EXPECT_TRUE(waitRow(4, "VFO A  - 144.390.0"));
}

TEST_F(Fault, AnAdapterPulledOutDuringADialogGivesThePortErrorScreen) {
    startOnCom1({"--hangup-after-ms", "1500"});
    ASSERT_TRUE(waitRow(4, "VFO A  - 144.390.0"));
    key("F4");  // the mode question waits on the prompt line when the line goes
    ASSERT_TRUE(waitScreen("An I/O ERROR was detected"));
    ASSERT_TRUE(waitScreen("hung up"));
    // Starting over finds no port any more, and says so.
    key("c");
    ASSERT_TRUE(waitScreen("Which Comport is your IF-232C connected to ?"));
    key("1");
    ASSERT_TRUE(waitScreen("No such file or directory"));
    key("q");
    ASSERT_TRUE(waitExit());
    EXPECT_EQ(exitStatus(), 0);
    const std::string stty = readFile(dir + "/stty");
    EXPECT_NE(stty.find(" icanon"), std::string::npos);
    EXPECT_NE(stty.find(" echo "), std::string::npos);
}

TEST_F(Fault, AFullDiskOnTheLogbookAppendShowsTheWriteErrorAndGoesOn) {
    ASSERT_EQ(symlink("/dev/full", (dir + "/logbook.lgb").c_str()), 0);
    startOnCom1();
    ASSERT_TRUE(waitRow(4, "VFO A  - 144.390.0"));
    key("M-e");
    ASSERT_TRUE(waitScreen("ENTER CALLSIGN :"));
    type("W1AW");
    key("Enter");
    ASSERT_TRUE(waitScreen("Signal Report (RST):"));
    type("59");
    key("Enter");
    ASSERT_TRUE(waitScreen("NOTES (60 chars max):"));
    key("Enter");
    key("M-a");
    ASSERT_TRUE(waitRow(13, " WRITE ERROR - PRESS ESC KEY TO RESUME "));
    key("x");  // only Escape goes on
    EXPECT_TRUE(onScreen("WRITE ERROR"));
    key("Escape");
    ASSERT_TRUE(waitFor("the prompt line blanked", [&] { return !onScreen("WRITE ERROR"); }));
    // The entry is still there to be written: the session list shows it.
    key("M-v");
    ASSERT_TRUE(waitScreen("W1AW"));
    key("x");
    ASSERT_TRUE(waitRow(4, "VFO A  - 144.390.0"));
}

}  // namespace
}  // namespace e2e
