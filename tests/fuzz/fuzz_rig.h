// What every fuzz target needs: the real program on the virtual console and the fake link,
// launched to its main loop, and a directory of its own for the files the program writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/program.h"
#include "platform/fake_link.h"
#include "platform/virtual_console.h"
#include "station/station.h"

namespace rp::fuzz {

class FixedClock : public SystemClock {
public:
    void now(std::string& date, std::string& time) override {
        date = "12-20-2026";
        time = "21:30:05";
    }
};

// The shell comes back at once.
class NoShell : public CommandShell {
public:
    bool run(Console&, const std::string&) override { return true; }
};

// The program with the fakes around it. Counting steps take no time.
struct Rig {
    VirtualConsole con;
    FakeLink link;
    FixedClock clock;
    NoShell shell;
    Platform platform{con, link, clock, shell};
    std::unique_ptr<StationProgram> prog;

    Rig() {
        platform.stepMicros = 0;
        platform.com1 = "/dev/fuzz-com1";
        platform.com2 = "/dev/fuzz-com2";
        prog = std::make_unique<StationProgram>(platform);
    }

    // Runs the program from launch until the keyboard script has run out; false when it
    // ended by quitting.
    bool run() {
        try {
            prog->run();
            return false;
        } catch (ScriptEnded&) {
            return true;
        }
    }

    // Goes on from the main loop until the script has run out or the program has quit; a
    // restart starts the program over, as it does for good. False when it quit.
    bool resume() {
        try {
            RunFromArmReceiveEvent(*prog);
        } catch (ScriptEnded&) {
            return true;
        } catch (QuitRequested&) {
            return false;
        } catch (RestartRequested&) {
            return run();
        }
    }

    // Launched, "1" answered, waiting for a key in the main loop; the start-up's writes are
    // forgotten.
    void startOnCom1() {
        con.type("1");
        run();
        link.writes.clear();
    }

    // The same as startOnCom1(), faster: the screen and the state are copied from a program
    // that was launched once.
    void startOnCom1FromCopy() {
        static Rig* launched = [] {
            Rig* r = new Rig;
            r->startOnCom1();
            return r;
        }();
        con = launched->con;
        link.open(platform.com1, "com1:4800,n,8,2,ds,cs,pe");
        link.opens.clear();
        prog->st = launched->prog->st;
    }
};

// Reads the fuzz input front to back; past its end every read gives zero.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool done() const { return pos_ >= size_; }
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // Up to `n` bytes as text.
    std::string text(size_t n) {
        if (n > size_ - pos_) n = size_ - pos_;
        std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// A fault the sanitizers cannot see: say what broke and stop, so that libFuzzer keeps the input.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}
inline void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

// A field that the writers of the memory files and the logbook put down as it is and the field
// reader gives back as it was: no comma, line end or Ctrl-Z, no blank or quote at the start.
inline bool writtenAsIs(const std::string& field) {
    if (!field.empty() && (field[0] == ' ' || field[0] == '"')) return false;
    return field.find_first_of(",\r\n\x1a") == std::string::npos;
}

// Makes a fresh directory (in /dev/shm when there is one, so that saving is cheap) the current
// directory for good; every run empties it first with emptyWorkDir(). Called from the first
// run, not before: libFuzzer reads its corpus and writes its logs in the directory it was
// started in. Give it the corpus as an absolute path: it reads each seed file only when it
// runs it, after the first run has left that directory.
void enterWorkDir();
void emptyWorkDir();

}  // namespace rp::fuzz
