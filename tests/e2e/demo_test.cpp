// scripts/demo, the README's way to try rigpilot without a radio: rigpilot in this terminal
// against rigsim, sharing the simulated radio with Hamlib's rigctl.
#include <dirent.h>
#include <unistd.h>

#include "harness.h"

namespace e2e {
namespace {

class Demo : public Session {
protected:
    // Whether a process still runs whose command line names this test's directory (the
    // demo's rigsim has its link in a directory below it).
    bool anyProcessNamesDir() {
        DIR* proc = opendir("/proc");
        bool found = false;
        while (dirent* e = proc ? readdir(proc) : nullptr) {
            if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
            const std::string cmdline = readFile(std::string("/proc/") + e->d_name + "/cmdline");
            if (cmdline.find(dir + "/rigpilot-demo.") != std::string::npos) found = true;
        }
        if (proc) closedir(proc);
        return found;
    }
    bool demoDirectoryLeft() { return run({"/bin/sh", "-c", "ls -d " + quote(dir) + "/rigpilot-demo.*"}) != ""; }
};

TEST_F(Demo, SharesTheSimulatedRadioWithHamlibsRigctlAndStopsTheSimulatorOnQuit) {
    ASSERT_EQ(access(kRigctl, X_OK), 0) << "Hamlib's rigctl is needed (Debian libhamlib-utils)";
    const std::string log = quote(dir + "/sim.log");
    const std::string build = RIGPILOT_BIN;
    // rigsim's options as ever (its command log, which the checks read), rigpilot's among
    // them or after "--". A free port: tests running at once on one machine cannot collide.
    const struct {
        std::string what;
        std::string args;  // PORT stands for the port
    } cases[] = {
        {"--rigctld among rigsim's options", "--log " + log + " --rigctld=PORT --delay 5"},
        {"rigpilot's options after --", "--log " + log + " -- --rigctld=127.0.0.1:PORT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        run({"/bin/rm", "-f", dir + "/exit", dir + "/sim.log"});
        const std::string port = std::to_string(freePort());
        std::string args = c.args;
        args.replace(args.find("PORT"), 4, port);
        runInTerminal("TMPDIR=" + quote(dir) + " BUILD=" + quote(build.substr(0, build.rfind('/'))) +
                      " REBUILD=0 " + quote(RIGPILOT_SOURCE_DIR "/scripts/demo") + " " + args);
        key("1");
        ASSERT_TRUE(waitRow(4, "VFO A  - 144.390.0"));

        Ran r = runCommand({kRigctl, "-m", "2", "-r", "127.0.0.1:" + port, "f"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "144390000\n");
        // A plain set, as the README shows it.
        r = runCommand({kRigctl, "-m", "2", "-r", "127.0.0.1:" + port, "F", "145500000"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(waitLog("FA00145500000;"));
        EXPECT_TRUE(waitRow(4, "VFO A  - 145.500.0"));

        key("q");
        ASSERT_TRUE(waitExit());
        EXPECT_EQ(exitStatus(), 0);
        EXPECT_TRUE(waitFor("the demo to stop rigsim and remove its directory",
                            [&] { return !anyProcessNamesDir() && !demoDirectoryLeft(); }));
        tmux({"kill-server"});
    }
}

}  // namespace
}  // namespace e2e
