// Runs the real program code on the virtual console and the fake link.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake_link.h"
#include "platform/key_codes.h"
#include "platform/virtual_console.h"
#include "station/station.h"

namespace rp::test {

class FixedClock : public SystemClock {
public:
    void now(std::string& d, std::string& t) override {
        d = date;
        t = time;
    }
    std::string date = "12-20-2026";
    std::string time = "21:30:05";
};

class FakeShell : public CommandShell {
public:
    bool run(Console& c, const std::string& b) override {
        banner = b;
        ++runs;
        if (during) during(c);
        return starts;
    }
    std::function<void(Console&)> during;  // runs while the "shell" has the terminal
    std::string banner;
    int runs = 0;
    bool starts = true;
};

// An information reply of 37 characters with the given fields (defaults: VFO A on
// 144.390.0 MHz FM, step 05000, RIT off +0000, channel 00, receiving, scan/split off, tone on
// with tone 08, simplex).
struct Info {
    std::string frequency = "00144390000";
    std::string step = "05000";
    std::string rit = "+0000";
    std::string ritOn = "0";
    std::string unused = "00";
    std::string channel = "00";
    std::string tx = "0";
    std::string mode = "4";
    std::string function = "0";
    std::string scan = "0";
    std::string split = "0";
    std::string toneOn = "1";
    std::string toneNumber = "08";
    std::string offset = "0";
    std::string text() const {
        return "IF" + frequency + step + rit + ritOn + unused + channel + tx + mode + function +
               scan + split + toneOn + toneNumber + offset;
    }
};

class ProgramTest : public ::testing::Test {
protected:
    ProgramTest() {
        platform.stepMicros = 0;
        platform.com1 = "/dev/test-com1";
        platform.com2 = "/dev/test-com2";
        prog = std::make_unique<StationProgram>(platform);
    }

    // Runs the whole program from launch until the keyboard script has run out.
    // Returns how it ended: "script" (waiting for a key), "quit".
    std::string runProgram() {
        try {
            int status = prog->run();
            (void)status;
            return "quit";
        } catch (ScriptEnded&) {
            return "script";
        }
    }

    // Goes on from the main loop (after startOnCom1) until the script has run out.
    // Returns "script", "quit" or "restart".
    std::string resume();

    // Launches the program, answers "1" at the port question and lets it reach the main loop;
    // the writes of the start-up are then forgotten.
    void startOnCom1() {
        con.type("1");
        ASSERT_EQ(runProgram(), "script");
        link.writes.clear();
        con.beeps = 0;
    }

    // Text arrives from the radio and the program reaches a step boundary.
    void feed(const std::string& text) {
        link.arrive(text);
        prog->serve();
    }
    void feedInfo(const Info& info) { feed(info.text() + ";"); }

    // One pass of the dispatcher with the keys scripted before; returns the pending command.
    std::string dispatch();

    // Every cell of rows first-last, to see what a step changed.
    std::vector<Cell> cells(int first, int last) const {
        std::vector<Cell> all;
        for (int r = first; r <= last; ++r)
            for (int c = 1; c <= kCols; ++c) all.push_back(con.at(r, c));
        return all;
    }

    VirtualConsole con;
    FakeLink link;
    FixedClock clock;
    FakeShell shell;
    Platform platform{con, link, clock, shell};
    std::unique_ptr<StationProgram> prog;
};

}  // namespace rp::test
