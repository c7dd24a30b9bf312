// The program's state and the services every part uses: the screen and keyboard, the radio
// link, the step clock with its receive event, and the ways the program jumps. What runs at
// the step boundary beyond the link (the receive handler, the network clients, the notices)
// comes from above: station/ fills it in.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/channel_table.h"
#include "core/client_service.h"
#include "core/logbook_entry.h"
#include "core/radio_status.h"
#include "core/silence_watch.h"
#include "core/station_events.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/serial_link.h"
#include "platform/system.h"

namespace rp {

// Jumps of the program, carried by exceptions so that everything under way is abandoned.
struct RestartRequested {};  // start over from the start-up screen
struct QuitRequested {};     // end the program
struct LinkRecovery {};      // a broken information reply: ask again, resume the main loop

// Which error trap is in force.
enum class Trap { None, Port, Program };

struct Platform {
    Console& console;
    SerialLink& link;
    SystemClock& clock;
    CommandShell& shell;
    std::string com1 = "/dev/ttyS0";  // device paths of COM1 and COM2
    std::string com2 = "/dev/ttyS1";
    int stepMicros = 100;  // real length of one counting step; 0 in unit tests
    // Other programs controlling the radio over the network (the rigctld server); nullptr
    // when off.
    ClientService* clients = nullptr;
    // The headless mode: the radio is on COM1 and nobody answers a question or sees a screen.
    bool headless = false;
    // The port error screen opens the port again every second and starts over once it opens
    // (always so when headless).
    bool reconnect = false;
    // Whether a radio that owes an answer too long is taken as silent (the notice, RPRT -5, the
    // probe). Off where the radio is a script that answers only when told (the unit tests and
    // fuzz targets, whose timed waits end at once).
    bool watchSilence = false;
    // Told what the program does of its own accord (the headless mode's log); nullptr: nobody.
    StationEvents* events = nullptr;
    // The satellite contact a logbook entry completed now would be (a satellite tracked);
    // nothing, or nullptr, for an ordinary contact.
    std::function<std::optional<SatelliteContact>()> satelliteContact = nullptr;
    // Tests: called as every pause begins, to look at the screen while the pause lasts.
    std::function<void(int steps)> onPause = nullptr;
};

// How many whole replies of the kinds the rigctld clients read have ended, and the digit of the
// last busy reply (the completion pass empties the busy reply once it has shown it). A reply
// of the wrong length (cut off, or run into by noise) is no report of the radio's: it counts
// for nothing.
struct ReplyTally {
    static constexpr size_t kInfoLength = 37;  // "IF" and 35 characters
    static constexpr size_t kMeterLength = 6;  // "SM" and four digits
    static constexpr size_t kBusyLength = 3;   // "BY" and a digit
    uint64_t info = 0;
    uint64_t meter = 0;
    uint64_t busy = 0;
    char busyDigit = '\0';
    // The last whole information reply that ended, of the radio's state (a look's are kept
    // apart); empty until one has.
    std::string lastInfo;
    // A whole information reply ("IF" and 35 characters).
    static bool wholeInfo(const std::string& reply) {
        return reply.size() == kInfoLength && reply.compare(0, 2, "IF") == 0;
    }
    // The reply in progress ends here.
    void ended(const std::string& reply) {
        if (wholeInfo(reply)) ++info;
        if (reply.size() == kMeterLength && reply.compare(0, 2, "SM") == 0) ++meter;
        if (reply.size() == kBusyLength && reply.compare(0, 2, "BY") == 0) {
            ++busy;
            busyDigit = reply[2];
        }
    }
};

// A look at a VFO the radio is not on: the rigctld server switches the radio there and back
// in one write, to ask for its information reply ("fn1;IF;fn0;IF;") or to set what can only
// be set on the VFO in use ("fn1;md2;fn0;"). The radio's reports of that VFO in between are
// what is known of it, not the radio's state: the receive handler files them here, away from
// the panel, until the radio reports the function it went back to after them (or the server
// gives the look up).
struct VfoLook {
    bool open = false;
    bool answered = false;  // a report of the VFO looked at has come since the look began
    char function = '\0';  // the function digit of the VFO looked at ('0' or '1')
    char back = '\0';      // the function digit the radio goes back to
    std::string reply;     // its last report, "IF" and 35 characters
    uint64_t replies = 0;  // its reports filed here
};

// Every program-wide value. A restart replaces the whole of it with a fresh one.
struct ProgramState {
    // Control core.
    std::string portKey;
    std::string blankLine;
    Trap trap = Trap::None;
    bool eventArmed = false;
    bool eventHeld = false;
    std::string pendingCommand;
    // A dialog has its question, its echo or its message on the prompt line (row 13); see
    // PromptLineOwner.
    bool promptLineOwned = false;
    // What is told on the prompt line unasked (the transmitter unkeyed, the radio silent, a
    // satellite's rising and setting; Program::postNotice); empty when nothing is to be told.
    std::string notice;
    bool noticeBeeped = false;
    bool noticeSilence = false;  // the notice says the radio does not answer

    // Whether the radio answers; `heard`: it has, since the link came up.
    SilenceWatch silence;
    bool heard = false;

    // Radio display.
    RadioStatus status;
    ReplyTally tally;
    VfoLook look;

    // Keyboard commands.
    std::string identificationText;
    std::string modelName;
    int toggleFlag = 0;
    std::string toneShowPending;
    std::array<double, 39> toneTable{};  // entry 0 holds 0; 1-38 the tone frequencies in Hz
    std::string rememberedFunctionDigit;

    // Memory files.
    ChannelTable channelTable{};
    int lastSlot = 0;
    std::string currentFileName;
    bool nameAborted = false;
    int loadCounter = 0;

    // Logbook.
    EntryList entryList;
    EntryList logbookTable;
    bool abortRequested = false;
};

class Program {
public:
    explicit Program(Platform& platform);
    virtual ~Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Platform& platform;
    Console& con;
    SerialLink& link;
    ProgramState st;

    // --- Step clock and receive event -------------------------------------------------------
    // A step boundary: runs the receive handler when the event is armed, not held, and text
    // is waiting.
    void serve();
    // Pauses for `steps` counting steps, serving the receive event meanwhile.
    void pause(int steps);
    // Reads keys without waiting until one comes, serving the receive event meanwhile.
    // `forCommand`: the main loop's wait, while the status display has the prompt line, so a
    // notice stands there meanwhile and goes with the key.
    std::string waitKey(bool forCommand = false);
    // The same, but for at most `limit`: empty when no key came.
    std::string waitKeyFor(std::chrono::microseconds limit);
    // Beeps twice so that two beeps are heard: the screen is brought up to date first, and the
    // second beep follows the first after a short pause (a terminal sounds two bells sent back
    // to back as one).
    void beepTwice();
    // Reads keys without waiting until a read gives nothing.
    void discardTypeAhead();
    // A typed line with echo in the colours in force, ended by Enter (at most `max`
    // characters; Backspace takes back the last one). The echo never passes column 80.
    std::string readLine(size_t max = 255);

    // --- Screen helpers ---------------------------------------------------------------------
    void at(int row, int col, int fg, int bg, const std::string& text) {
        con.locate(row, col);
        con.color(fg, bg);
        con.print(text);
    }
    void clearPromptLine();

    // Sends text to the radio exactly as it is. The keys switching the VFO or the band end a
    // look at another VFO: what the radio reports from then on is where the operator put it.
    void send(const std::string& text) {
        if (st.look.open && (text.find("fn") != std::string::npos || text.find("dc") != std::string::npos)) {
            st.look.open = false;
        }
        write(text);
        if (platform.clients) platform.clients->keysWrote(text);
    }
    // Every write to the radio goes here, the keys' and the clients': what it asks for is owed.
    void write(const std::string& text);
    // A reply of the radio ended (its text without the ";").
    void heardReply(const std::string& reply);
    // The working connection is up: the radio owes nothing yet.
    void linkUp();
    // Puts a notice up for the prompt line (ShowNotice draws it, with one beep), in place of
    // any other.
    enum class Notice {
        AsWritten,    // the text as it is: it tells its own time
        Stamped,      // after the clock's time and two blanks
        RadioSilent,  // stamped, and the one that goes when the radio answers again
    };
    void postNotice(const std::string& text, Notice kind);
    // The device of the port key ("1" COM1, "2" COM2); empty for the others.
    std::string portPath() const;
    // Opens the port of the port key for the probe or for good (nothing for "3" and "4");
    // throws PortFailure.
    void openPort(bool working);

    // Start over on this port after a restart, without the port question: the port error
    // screen found it again.
    std::string restartOnPort;

protected:
    // What the step boundary serves for the layers above; here they do nothing
    // (StationProgram, station/station.h, fills them in).
    // The receive event's handler, run when text is waiting and the event is armed and not
    // held; the event is held meanwhile.
    virtual void onSerialReceive() {}
    // The main loop's key wait: the clients' notice stands on the prompt line meanwhile, and
    // goes with the key.
    virtual void showNotice() {}
    virtual void takeDownNotice() {}
    // Every step boundary, before the clients are served (whether the radio answers, what
    // is to be told outside the screen).
    virtual void onStep() {}
    // When onStep wants to run again, in milliseconds; -1 when nothing is due.
    virtual int msUntilStep() const { return -1; }

private:
    // The descriptors of a wait (in watchFds_) and its time limit: at most `limit`
    // (kNoTimeLimit: none), shorter when a network client is due to be served.
    std::chrono::microseconds prepareWait(std::chrono::microseconds limit);
    std::vector<int> watchFds_;
};

// Held by a dialog for as long as it has the prompt line (row 13): its question, the keys
// echoed behind it, its message. Meanwhile the completion pass leaves row 13 as the dialog
// drew it, instead of writing the memory channel's notes there; the first pass after the
// dialog writes them again. Dialogs nest (the frequency entry of the P key, a file error in
// the memory-file menu): the outermost one gives the line back.
class PromptLineOwner {
public:
    explicit PromptLineOwner(Program& p) : st_(p.st), before_(p.st.promptLineOwned) {
        st_.promptLineOwned = true;
    }
    ~PromptLineOwner() { st_.promptLineOwned = before_; }
    PromptLineOwner(const PromptLineOwner&) = delete;
    PromptLineOwner& operator=(const PromptLineOwner&) = delete;

private:
    ProgramState& st_;
    bool before_;
};

// The text of 80 blanks.
inline const std::string kBlankLine(80, ' ');

}  // namespace rp
