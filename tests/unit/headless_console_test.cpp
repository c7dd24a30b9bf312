// The console of the headless mode: no terminal needed, and an end signal ends a wait at once,
// also one that came just before it (it is held back until the wait, never lost).
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "platform/headless_console.h"

namespace rp {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

long long msSince(Clock::time_point t) {
    return std::chrono::duration_cast<milliseconds>(Clock::now() - t).count();
}

TEST(HeadlessConsole, WaitsForTheDescriptorsOrTheTimeAndHasNoKeys) {
    HeadlessConsole con;
    con.print("drawn into the model only");
    con.flush();
    EXPECT_EQ(con.inkey(), "");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    auto t = Clock::now();
    con.waitForInput({fds[0]}, milliseconds(50), true);
    EXPECT_GE(msSince(t), 50);
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    t = Clock::now();
    con.waitForInput({fds[0]}, milliseconds(5000), true);
    EXPECT_LT(msSince(t), 1000);
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(HeadlessConsole, AnEndSignalEndsTheWaitAsTerminated) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        HeadlessConsole con;
        // Sent before the wait: held back, then taken by the wait at once.
        ::kill(::getpid(), sig);
        auto t = Clock::now();
        try {
            con.waitForInput({}, milliseconds(5000), false);
            ADD_FAILURE() << "signal " << sig << " did not end the wait";
        } catch (Terminated& e) {
            EXPECT_EQ(e.signal, sig);
        }
        EXPECT_LT(msSince(t), 1000);
        // Sent during a wait without a time limit.
        std::thread later([sig] {
            std::this_thread::sleep_for(milliseconds(50));
            ::kill(::getpid(), sig);
        });
        t = Clock::now();
        try {
            con.waitForInput({}, kNoTimeLimit, false);
            ADD_FAILURE() << "signal " << sig << " did not end the wait";
        } catch (Terminated& e) {
            EXPECT_EQ(e.signal, sig);
        }
        later.join();
        EXPECT_LT(msSince(t), 1000);
    }
}

}  // namespace
}  // namespace rp
