// Faults of the world around the program: noise on the radio's line, an adapter pulled out in
// the middle of a dialog, a disk that takes nothing more.
#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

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

    // Names in the directory that hold ".tmp": the safe save's temporary files.
    std::vector<std::string> temporaryFiles(const std::string& where) {
        std::vector<std::string> found;
        if (DIR* d = opendir(where.c_str())) {
            while (dirent* e = readdir(d)) {
                if (std::string(e->d_name).find(".tmp") != std::string::npos) found.push_back(e->d_name);
            }
            closedir(d);
        }
        return found;
    }

    // The memory-file editor, started from the menu, with channel 05 entered and the channel
    // number asked again; the file's name is `name`.
    void editOneChannel(const std::string& name) {
        key("f");
        ASSERT_TRUE(waitRow(19, "(2) Create Memory File"));
        key("2");
        answerFileName(name);
        ASSERT_TRUE(waitRow(13, "ENTER MEMORY CHANNEL #"));
        keys({"0", "5"});
        ASSERT_TRUE(waitRow(13, "05 ENTER FREQUENCY (use one decimal pt) :"));
        type("146.94");
        key("Enter");
        ASSERT_TRUE(waitRow(13, "MODE:  (1) FM"));
        key("3");  // LSB: no offset or tone questions
        ASSERT_TRUE(waitRow(13, " NOTES (70 chars max):  "));
        type("net");
        key("Enter");
        ASSERT_TRUE(waitRow(13, "ENTER MEMORY CHANNEL #"));
    }

    // Alt-E: a contact with W1AW, report 59, and the note.
    void logContact(const std::string& note) {
        key("M-e");
        ASSERT_TRUE(waitScreen("ENTER CALLSIGN :"));
        type("W1AW");
        key("Enter");
        ASSERT_TRUE(waitScreen("Signal Report (RST):"));
        type("59");
        key("Enter");
        ASSERT_TRUE(waitScreen("NOTES (60 chars max):"));
        type(note);
        key("Enter");
    }

    // A filesystem of `kb` kB at `where`, so small it can be filled; false (and the test is
    // skipped) where this machine will not mount one.
    bool smallDisk(const std::string& where, int kb) {
        if (mkdir(where.c_str(), 0755) != 0) return false;
        const std::string opts = "size=" + std::to_string(kb) + "k";
        if (mount("tmpfs", where.c_str(), "tmpfs", 0, opts.c_str()) != 0) return false;
        mounted = where;
        return true;
    }
    // Writes until the disk takes no more.
    void fillDisk(const std::string& where) {
        int fd = open((where + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        std::string block(4096, 'x');
        for (size_t n = block.size(); n > 0; n /= 2) {
            while (write(fd, block.data(), n) == static_cast<ssize_t>(n)) {
            }
        }
        close(fd);
    }
    void TearDown() override {
        if (!mounted.empty()) umount2(mounted.c_str(), MNT_DETACH);
        Session::TearDown();
    }
    std::string mounted;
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
    logContact("");
    key("M-a");
    ASSERT_TRUE(waitMessage(" WRITE ERROR - PRESS ESC KEY TO RESUME "));
    key("x");  // only Escape goes on
    EXPECT_TRUE(onScreen("WRITE ERROR"));
    key("Escape");
    ASSERT_TRUE(waitFor("the prompt line blanked", [&] { return !onScreen("WRITE ERROR"); }));
    // The entry is still there to be written: the session list shows it.
    key("M-v");
    ASSERT_TRUE(waitScreen("W1AW"));
    ASSERT_TRUE(waitScreen("PRESS ANY KEY TO RETURN TO RADIO DISPLAY"));
    key("x");
    ASSERT_TRUE(waitRow(4, "VFO A  - 144.390.0"));
}

TEST_F(Fault, AFullDiskKeepsTheOldMemoryFileAndOnlyWholeLogbookLines) {
    const std::string disk = dir + "/d";
    if (!smallDisk(disk, 64)) GTEST_SKIP() << "cannot mount a small filesystem here";
    // An old memory file, and a logbook whose last block has room for part of a line only.
    const std::string oldFile = "0, ,00,01443900,4,0,0,01,0,old\r\n";
    std::ofstream(disk + "/club.str", std::ios::binary) << oldFile;
    std::string oldLog;
    while (oldLog.size() < 4096 - 40) oldLog += "K1ABC,144.390.0,FM,12-20-2026,21:30:05,59,\r\n";
    oldLog.resize(4096 - 40 - (4096 - 40) % 44);
    std::ofstream(disk + "/logbook.lgb", std::ios::binary) << oldLog;
    ASSERT_EQ(symlink("d/logbook.lgb", (dir + "/logbook.lgb").c_str()), 0);
    fillDisk(disk);

    startOnCom1();
    ASSERT_TRUE(waitRow(4, "VFO A  - 144.390.0"));
    editOneChannel("d/club");
    key("s");
    ASSERT_TRUE(waitMessage(" WRITE ERROR - PRESS ESC KEY TO RESUME "));
    EXPECT_EQ(readFile(disk + "/club.str"), oldFile);
    EXPECT_EQ(temporaryFiles(disk), std::vector<std::string>{});
    key("Escape");
    ASSERT_TRUE(waitRow(21, "(4) Return"));
    key("4");
    ASSERT_TRUE(waitRow(15, "F1:  FREQ SOURCE"));

    logContact("a note long enough to need more than the room left");
    key("M-a");
    ASSERT_TRUE(waitMessage(" WRITE ERROR - PRESS ESC KEY TO RESUME "));
    // The disk took part of the line; the part is taken off again.
    EXPECT_EQ(readFile(disk + "/logbook.lgb"), oldLog);
    key("Escape");
    ASSERT_TRUE(waitFor("the prompt line blanked", [&] { return !onScreen("WRITE ERROR"); }));
}

TEST_F(Fault, ASignalDuringAMemoryFileSaveLeavesNoTemporaryFile) {
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        TearDown();
        SetUp();
        startOnCom1();
        ASSERT_TRUE(waitRow(4, "VFO A  - 144.390.0"));
        editOneChannel("club");
        const int pid = rigpilotPid();
        ASSERT_GT(pid, 0);
        // The save key and the signal at once, so that the signal comes while the program saves.
        run({TMUX_BIN, "-L", socket, "send-keys", "s"});
        kill(pid, sig);
        ASSERT_TRUE(waitExit());
        EXPECT_EQ(exitStatus(), 128 + sig);
        EXPECT_EQ(temporaryFiles(dir), std::vector<std::string>{});
        // The file is there whole, or not at all.
        const std::string saved = readFile(dir + "/club.str");
        if (!saved.empty()) {
            size_t lines = 0;
            for (size_t at = saved.find("\r\n"); at != std::string::npos; at = saved.find("\r\n", at + 2)) ++lines;
            EXPECT_EQ(lines, 30u);
        }
        const std::string stty = readFile(dir + "/stty");
        EXPECT_NE(stty.find(" icanon"), std::string::npos);
    }
}

// The program killed (SIGKILL: nothing of it runs) while a save waits for the disk, as when the
// power goes: the file is whole, old or new; the temporary it was writing is left, and the
// next start removes it. Then a save that is not cut short leaves none either.
TEST_F(Fault, ASaveKilledWhileTheDiskIsSlowLeavesATemporaryThatTheNextStartRemoves) {
    ASSERT_EQ(std::system("command -v strace >/dev/null"), 0)
        << "strace slows the disk here: apt-get install strace (scripts/setup test does it)";
    // The temporaries of club.str's saves.
    const auto ours = [&] {
        std::vector<std::string> found;
        for (const std::string& name : temporaryFiles(dir)) {
            if (name.rfind("club.str.", 0) == 0) found.push_back(name);
        }
        return found;
    };
    const auto restart = [&](const std::string& before) {
        tmux({"kill-server"});
        killSim();
        ::unlink((dir + "/exit").c_str());
        start({}, before);
    };
    const auto wholeOrAbsent = [&] {
        const std::string saved = readFile(dir + "/club.str");
        size_t lines = 0;
        for (size_t at = saved.find("\r\n"); at != std::string::npos; at = saved.find("\r\n", at + 2)) ++lines;
        return saved.empty() || (lines == 30 && saved.size() == saved.rfind("\r\n") + 2);
    };
    // Every fsync of the program waits 300 ms first.
    const std::string slowDisk = "strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=300000";
    for (int afterMs : {0, 120, 240}) {
        SCOPED_TRACE("killed " + std::to_string(afterMs) + " ms into the save");
        restart(slowDisk);
        key("1");
        ASSERT_TRUE(waitFor("the start-up commands", [&] { return simRaw() == kStartupBytes; }));
        ASSERT_TRUE(waitRow(4, "VFO A  - 144.390.0"));
        editOneChannel("club");
        // The save key alone, without the pause after a key.
        tmux({"send-keys", "s"});
        ASSERT_TRUE(waitFor("the save's temporary file", [&] { return !ours().empty(); }, 5000));
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
        // The program is strace's child.
        const std::string tracer = std::to_string(rigpilotPid());
        const int pid = std::atoi(readFile("/proc/" + tracer + "/task/" + tracer + "/children").c_str());
        ASSERT_GT(pid, 0);
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        ASSERT_TRUE(waitExit());
        EXPECT_EQ(ours().size(), 1u) << "the temporary of the save cut short";
        EXPECT_TRUE(wholeOrAbsent());

        restart("");
        key("1");
        ASSERT_TRUE(waitRow(4, "VFO A  - 144.390.0"));
        EXPECT_EQ(ours(), std::vector<std::string>{});
        EXPECT_TRUE(wholeOrAbsent());
    }
    // A save to the end, in the program started last: no temporary, the file whole.
    editOneChannel("club");
    key("s");
    ASSERT_TRUE(waitRow(15, "F1:  FREQ SOURCE"));
    EXPECT_EQ(ours(), std::vector<std::string>{});
    EXPECT_NE(readFile(dir + "/club.str").find(",05,00146940000,1,"), std::string::npos);
    EXPECT_TRUE(wholeOrAbsent());
}

}  // namespace
}  // namespace e2e
