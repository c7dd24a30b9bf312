// The rigctld network protocol (Hamlib's "NET rigctl"), as other station programs speak it to
// share the radio: loggers, digital-mode programs, satellite trackers. This layer only turns
// request bytes into reply text and radio commands; it touches no socket and no serial port.
//
// Reads answer from what the radio last reported (the radio pushes every change, AI1), from the
// sets just answered until the radio has reported after taking them, and, for the S-meter and
// the squelch, from a reading the radio is asked for when the last one is too old. Sets are
// checked and become the radio's own command texts (core/wire.h); the caller writes them,
// followed by "IF;".
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rp::rigctl {

using Clock = std::chrono::steady_clock;

// Hamlib's error codes as they go out in "RPRT x".
enum Status {
    kOk = 0,
    kInvalid = -1,       // a value the radio cannot take, or a request that cannot be read
    kTimeout = -5,       // the radio did not answer a question in time, or does not answer at all
    kIoError = -6,       // the radio has not reported yet (start-up, port error screen)
    kRejected = -9,      // the radio's present state refuses it (a frequency in memory mode)
    kNotAvailable = -11, // a command the radio cannot do
    kRefused = -19,      // a set from a client that may only read (Hamlib's security error)
};

// What the radio last reported, as the program's reply store holds it at this moment, and how
// many replies of each kind have ended so far (the same reply twice is still two reports).
struct RadioView {
    bool linkUp = false;          // the working connection is open and its receive event armed
    std::string_view infoReply;   // the last whole information reply that ended ("IF", 35 characters)
    std::string_view meterReply;  // the last S-meter reply filed ("SM...")
    uint64_t infoReplies = 0;     // information replies ended
    uint64_t meterReplies = 0;    // S-meter replies ended
    uint64_t busyReplies = 0;     // busy replies ended
    char busy = '\0';             // the digit of the last busy reply
    bool infoComing = false;      // an information reply is arriving now
    bool silent = false;          // the radio has owed an answer too long (core/silence_watch.h)
    // The reports of a VFO the radio was switched to and back from in one write (to be asked,
    // or to set its mode), which the program keeps apart from its reply store; they are counted
    // in infoReplies as well.
    std::string_view lookReply{};
    uint64_t lookReplies = 0;
};

// A reading the radio gives only when it is asked.
// Vfo: the information reply of a VFO not in use on the band the controls follow, asked for by
// switching to it and back in one write ("fn1;IF;fn0;IF;") when nothing is known of it yet.
enum class Reading { None, Meter, Busy, Vfo };

// A reading younger than this answers at once; an older one is asked for again. A quarter of a
// second is shorter than any client's poll, and longer than the question takes on the line
// (about 25 ms), so a burst of clients polling together is served by one question.
constexpr auto kReadingFreshFor = std::chrono::milliseconds(250);
// A question the radio leaves unanswered this long fails the requests waiting for it.
constexpr auto kQuestionTimeout = std::chrono::milliseconds(1000);
// A set the radio has not reported on this long after it went out stops being answered; the
// radio's slowest replies take about 1.6 s. Information requests still unanswered when the
// radio has been silent this long are taken as lost.
constexpr auto kSetShownFor = std::chrono::milliseconds(3000);

// One of the radio's two receivers: the main band (it transmits) and the sub band.
enum Band : char { kMainBand = '0', kSubBand = '1' };

// The radio as the clients see it, shared by them all.
class RadioState {
public:
    // Takes in what the radio has reported since the last call. Without a working link
    // everything is forgotten, so that a restart begins with an unknown radio.
    void update(const RadioView& view, Clock::time_point now = Clock::now());
    // A whole information reply has come in since the link came up.
    bool known() const { return !info_.empty(); }
    // The radio does not answer: what it last said may be stale, and a set would reach it late
    // or never, so requests are refused until it answers again. So too when a set went out and
    // the radio has not reported for kSetShownFor since (it answered other commands than the
    // ones asked, or the request was lost): its last report is older than the set, so requests
    // are refused until it reports again, never answered with the value the set replaced.
    bool silent() const { return silent_ || unreported_; }
    // The last whole information reply (37 characters), with the sets not yet reported on
    // written over it: what the radio shows once it has taken them.
    const std::string& info() const { return shown_; }
    // The radio's own last word, without the sets.
    const std::string& reported() const { return info_; }

    // The band the controls (and the information reply) follow: the last "dc" written.
    char band() const { return band_; }
    // The function in use on a band ('0' VFO A, '1' VFO B, '2' memory); the band in control
    // answers from its information reply, the other from what was last known of it.
    char function(char band) const;
    // The 11-digit frequency and the mode digit last known for a VFO of a band; empty or '\0'
    // when unknown.
    const std::string& vfoFrequency(char band, char vfo) const;
    char vfoMode(char band, char vfo) const;

    // The readings: whether one younger than kReadingFreshFor is there, its text, and how many
    // replies of the kind have come.
    bool fresh(Reading r, Clock::time_point now) const;
    const std::string& meter() const { return meter_; }  // "SM" and four digits, or empty
    char busy() const { return busy_; }                   // '0', '1', or '\0'
    uint64_t replies(Reading r) const;
    // A request needs a reading: the radio is asked, unless a question is already out.
    void want(Reading r, Clock::time_point now);
    // The questions to write now ("sm;", "by;"); they count as out from now on.
    std::string takeQuestions(Clock::time_point now);
    bool questionsWaiting() const { return wantMeter_ || wantBusy_ || wantVfo_; }
    // A request needs VFO `vfo` ('0' or '1') of the band in control, and nothing is known of it.
    void askVfo(char vfo);

    // What a set accepted now will change, once the radio has taken it: a patch of the
    // information reply of a band, and what is known of its VFOs.
    void patch(char band, size_t at, const std::string& text);
    void setVfoFrequency(char band, char vfo, const std::string& elevenDigits);
    void setVfoMode(char band, char vfo, char modeDigit);

    // Text went to the radio, from the keys or from the clients: the information requests in it
    // are counted, and a "dc" in it moves the controls to that band.
    void sawWrite(const std::string& text);
    // The clients' commands went out (followed by "IF;"): the sets patched since the last write
    // stand until the radio's answer to that request has come.
    void written(const std::string& text, Clock::time_point now);

    // The last on/off digit written with an on/off command the information reply does not
    // show ("lk", "mt", "ct"), by the keys or a client; '\0' when none went out.
    char switched(const std::string& prefix) const;

    // Satellite work: the uplink on the main band, the downlink on the sub band, as a client
    // asked with a split to Main or Sub; '\0' when off. The name is the one the client gave.
    const std::string& duplex() const { return duplex_; }
    void setDuplex(const std::string& txName) { duplex_ = txName; }

    // A band whose frequency and mode the program's own satellite tracking sets: a client's set
    // of either is refused (kRejected) until tracking stops, so that the two never fight.
    void setTracked(char band, bool on) { tracked_[band == kSubBand] = on; }
    bool tracked(char band) const { return tracked_[band == kSubBand]; }

private:
    struct Patch {
        char band;
        size_t at;
        std::string text;
        uint64_t write;  // 0 until it has gone out
    };
    struct Write {
        uint64_t seq;
        uint64_t after;  // it is taken once more information replies than this have ended
        Clock::time_point at;
    };
    struct Vfo {
        std::string frequency;
        char mode = '\0';
    };
    void reshow();
    void confirm(Clock::time_point now);
    void learn(const std::string& info);

    std::string info_;
    std::string shown_;
    std::string meter_;
    char busy_ = '\0';
    char band_ = kMainBand;
    char infoBand_ = kMainBand;  // the band the last information reply was of
    Vfo vfo_[2][2];
    char function_[2] = {'\0', '\0'};  // of the band not in control, as last known
    std::vector<Patch> patches_;
    std::deque<Write> writes_;
    uint64_t seq_ = 0;
    uint64_t infoReplies_ = 0;
    uint64_t meterReplies_ = 0;
    uint64_t busyReplies_ = 0;
    uint64_t infoOwed_ = 0;  // information requests written and not yet answered
    bool owedGrew_ = false;
    Clock::time_point owedSince_{};  // the last change of the information requests owed
    bool infoComing_ = false;
    bool silent_ = false;
    bool unreported_ = false;  // a set's time ran out before the radio reported after it
    Clock::time_point meterAt_{}, busyAt_{};
    bool wantMeter_ = false, wantBusy_ = false;
    bool meterOut_ = false, busyOut_ = false;
    Clock::time_point meterAsked_{}, busyAsked_{};
    std::string duplex_;
    bool tracked_[2] = {false, false};
    char lock_ = '\0', mute_ = '\0', ctcss_ = '\0';
    bool wantVfo_ = false;
    bool vfoOut_ = false;        // its answer has not come yet
    bool questionOpen_ = false;  // the radio has not reported being back yet
    char askedVfo_ = '\0', askedBand_ = kMainBand, returnTo_ = '\0';
    Clock::time_point vfoAsked_{};
    uint64_t vfoReplies_ = 0;
    std::string answeredQuestion_;  // the reply that answered it, not the radio's state
    uint64_t lookReplies_ = 0;
};

// What one client has chosen for its connection.
struct ClientOptions {
    // What "\chk_vfo" answers: 0 (the plain requests of Hamlib's manual, as Hamlib's daemon
    // without -o), or 1 (the VFO form, as "rigctld -o") after "\set_vfo_opt 1" or for every
    // client with --rigctld-vfo-mode. Hamlib's client then names the VFO in every request
    // ("f VFOB"). Requests are read in either form on every connection: a VFO name before the
    // arguments names the VFO.
    bool vfoFirst = false;
    bool readOnly = false;  // sets are refused
    // The client's own VFO. Hamlib's client reaches a VFO not in use by switching to it and
    // back ("V VFOB", "f", "V VFOA"): a switch to the other VFO of the band in control is kept
    // for this client alone, its reads and sets go to that VFO and nothing reaches the radio,
    // until the client switches back (nothing is sent at all) or the switch stands
    // (StandOwnVfo). '\0': the VFO the radio is on.
    char ownVfo = '\0';
    char ownBand = kMainBand;
};

// A client's own VFO stands when the client has sent nothing for this long (a switch typed at
// rigctl's prompt), as when it asks for something the radio does there (it keys, tunes, ...)
// or its connection ends. Hamlib's client switches back within a few round trips.
constexpr auto kOwnVfoStandsAfter = std::chrono::milliseconds(500);

// A client's own VFO goes to the radio: from now on it is the radio's VFO for every client.
// The commands to write ("fn1;"; none when the radio is there already), and the client
// follows the radio again.
std::vector<std::string> StandOwnVfo(RadioState& radio, ClientOptions& client);

// What one line of a client asks for.
struct Outcome {
    std::string reply;                  // text for the client (empty for an empty line)
    std::vector<std::string> commands;  // radio commands, in order, without the "IF;"
    bool close = false;                 // "q" or "Q": the client is done
    Reading wait = Reading::None;       // a request waits for this reading: the requests before it
                                        // are answered, it and the rest are in `unanswered`
    std::string unanswered;
};

// Answers one request line (without its line end), read as Hamlib's daemon reads it: request
// after request ("f m v", "+f +m +v", ";f;m;v", "F 145500000 f"), each with the arguments it
// takes and answered in the form its own prefix selects; an unknown one-character request is
// answered RPRT -11 and the next character read as a request. `timedOut`: the reading the first
// request waits for did not come, and it is answered with kTimeout.
Outcome Answer(std::string_view line, RadioState& radio, ClientOptions& client,
               Clock::time_point now = Clock::now(), bool timedOut = false);
Outcome Answer(std::string_view line, RadioState& radio);

// One client's connection: its byte stream cut into lines (LF or CRLF; a lone CR ends a line
// as well), answered in order. A line that waits for a reading is parked, and the lines behind
// it wait with it, so that the answers keep their order.
class Session {
public:
    static constexpr size_t kMaxLine = 4096;
    static constexpr size_t kMaxWaiting = 64 * 1024;  // bytes held behind a parked line
    // Answers asked for in one go: a line of 4 KiB can ask for thousands of long answers
    // ("1111..." is as many \dump_caps); past this the rest is not answered.
    static constexpr size_t kMaxAnswer = 256 * 1024;

    // Feeds bytes; every whole line is answered into `out` (replies appended, commands
    // appended, close set) until a "q", a line that must wait, or the end of the turn's work
    // (newTurn). Returns false once a line has grown past kMaxLine, too much waits behind a
    // parked one, or the answers to one line (over all its turns) or in `out` have passed
    // kMaxAnswer: the client is to be closed.
    bool feed(std::string_view bytes, RadioState& radio, Outcome& out, Clock::time_point now = Clock::now());
    // Goes on with a parked line once its reading has come (or has not, in time), and with the
    // lines behind it.
    bool resume(RadioState& radio, Outcome& out, Clock::time_point now = Clock::now());
    bool parked() const { return parked_.has_value(); }
    // The work of one turn of the server's: requests answered, a long answer counting as one
    // more for every 256 bytes, so that one client's flood of requests never holds up the
    // others for long. What a turn does not cover is parked for the next (behind()); resume
    // goes on with it. Without turns (newTurn never called) there is no limit.
    static constexpr size_t kWorkPerTurn = 200;
    void newTurn() { budget_ = kWorkPerTurn; }
    bool behind() const { return parked_.has_value() && behind_; }
    // When a parked line times out.
    Clock::time_point deadline() const { return parkedAt_ + kQuestionTimeout; }
    bool quit() const { return quit_; }
    // When the client's last line was answered (its own VFO stands after a while of quiet).
    Clock::time_point lastAnswered() const { return lastAnswered_; }

    ClientOptions options;

private:
    void answerLine(std::string_view line, RadioState& radio, Outcome& out, Clock::time_point now, bool timedOut);

    std::string line_;
    bool afterCr_ = false;
    std::optional<std::string> parked_;
    Reading waitFor_ = Reading::None;
    uint64_t repliesAtPark_ = 0;
    Clock::time_point parkedAt_{};
    std::string waiting_;  // bytes behind the parked line
    bool quit_ = false;
    Clock::time_point lastAnswered_{};
    size_t budget_ = SIZE_MAX;  // the work left in this turn
    bool behind_ = false;       // the parked line waits for the next turn, not for a reading
    size_t lineAnswer_ = 0;     // bytes answered to the line in progress, over all its turns
};

// Sets waiting for the line, merged so that a stream of sets faster than the radio's line
// never builds a backlog: a newer set of the same kind (a frequency of the same VFO, the
// mode, PTT, split, ...) replaces the older one unless a change of VFO or band stands between
// them, so the radio always gets the latest values, in an order that means the same.
class SetQueue {
public:
    static constexpr size_t kMaxCommands = 64;
    void add(const std::string& command);
    bool empty() const { return commands_.empty(); }
    size_t size() const { return commands_.size(); }
    // The waiting commands joined in order; the queue is empty afterwards.
    std::string take();

private:
    std::vector<std::string> commands_;
};

// The text of `\dump_state`: the radio's bands, modes, tuning steps, filters, functions and
// levels in the form Hamlib's NET rigctl client reads when it opens, for a client in the plain
// form or in the VFO form (what it says of targetable VFOs differs, see probes.cpp).
const std::string& DumpState(bool vfoForm = false);

}  // namespace rp::rigctl
