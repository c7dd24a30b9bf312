// The radio's own command set, answered for a program that thinks it talks to a TS-790A on a
// serial line (the virtual port): commands cut at ";" as the radio cuts them, reads answered
// from what the program knows of the radio, sets handed on as the radio's commands. No I/O
// here; the server moves the bytes and paces the sets with its clients'.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rigctl/protocol.h"

namespace rp::rigctl {

class CatPort {
public:
    // A command longer than this is noise: only its tail is kept, as the radio does.
    static constexpr size_t kMaxCommand = 64;
    // Bytes held behind a command that waits for a reading; past this the rest is dropped.
    static constexpr size_t kMaxWaiting = 4096;

    bool readOnly = false;  // every set answers "?;" and nothing reaches the radio

    // Takes the program's bytes and answers every whole command into `out` (the replies, and
    // the commands for the radio without "IF;"). A read that needs the radio asked (the
    // S-meter, the busy reading, a VFO nothing is known of) holds itself and what follows
    // until `resume` finds the reading, or a second has passed (then it gets no answer, as a
    // radio that missed it).
    void feed(std::string_view bytes, RadioState& radio, Outcome& out, Clock::time_point now);
    void resume(RadioState& radio, Outcome& out, Clock::time_point now);
    bool waiting() const { return waiting_; }
    Clock::time_point deadline() const { return waitedSince_ + kQuestionTimeout; }
    // With auto-information on ("AI1;"), the information reply is sent whenever it changes.
    bool autoInfo() const { return autoInfo_; }
    // The program went away: what it left unfinished is forgotten.
    void reset();

    // The program's own VFO, as every client has: its "FN1;" (or "FN0;") to the other VFO of
    // the band in control is its own, its reads and mode sets go there, nothing reaches the
    // radio, and "FN" back undoes it. The switch stands (goes to the radio, for everyone) when
    // the program asks for what the radio does only on the VFO it is on (it keys, tunes, the
    // RIT, the tone, the shift, a memory, the other band), has sent nothing for
    // kOwnVfoStandsAfter, or goes away. '\0': the radio's VFO.
    char ownVfo() const { return ownVfo_; }
    Clock::time_point ownVfoStandsAt() const { return lastHeard_ + kOwnVfoStandsAfter; }
    // The commands that make the own VFO the radio's ("fn1;"), none without one.
    std::vector<std::string> standOwnVfo(RadioState& radio);

private:
    enum class Done { Answered, Waits };
    void run(RadioState& radio, Outcome& out, Clock::time_point now);
    Done execute(const std::string& command, RadioState& radio, Outcome& out, Clock::time_point now);
    // One command, upper case, without ";": false when the radio would not take it.
    bool apply(const std::string& command, RadioState& radio, Outcome& out, Clock::time_point now, bool& waits);

    std::string partial_;   // the command being received
    std::string queued_;    // whole commands held behind a waiting one, each with its ";"
    bool waiting_ = false;
    Clock::time_point waitedSince_{};
    bool autoInfo_ = false;
    std::string lastSent_;  // the information reply last sent of the program's own accord
    // The program's own last set of each function the information reply does not show, while
    // it may still wait in the queue for the line: the digit and when.
    struct OwnFlag {
        std::string code;
        char digit;
        Clock::time_point at;
    };
    std::vector<OwnFlag> ownFlags_;
    char ownVfo_ = '\0';
    char ownBand_ = kMainBand;
    Clock::time_point lastHeard_{};
};

}  // namespace rp::rigctl
