// rigsim's event loop: the radio model on one side, the pty master on the other, and the
// radio's own motion in between. One thread; everything waits in ppoll() with a deadline,
// so an idle simulator uses no CPU.
#pragma once

#include <csignal>
#include <optional>
#include <string>

#include "command_log.h"
#include "frequency_log.h"
#include "line_pacer.h"
#include "motion.h"
#include "options.h"
#include "pty_port.h"
#include "radio.h"

namespace rigsim {

class Simulator {
public:
    explicit Simulator(const Options& options);
    ~Simulator();

    // Opens the pty, the logs and the link; false with `error` set when one fails.
    bool start(std::string& error);
    const std::string& slavePath() const { return port_.slavePath(); }
    // Runs until `stop` is set (from a signal handler; signals are delivered only inside
    // the wait) or, with --exit-on-hangup, until the computer closes the port.
    void run(volatile std::sig_atomic_t& stop);

private:
    void receive(Time now);
    void sendDue(Time now);
    void sendNoise(Time now);
    void queue(const std::vector<Reply>& replies, Time now);
    void runMotion(Time now);
    // Writes the frequency changes since the last call to --frequency-log.
    void logFrequencies();
    // Reads the control channel's lines and turns the dials they name.
    void readControl(Time now);
    void flushLogs(Time now, bool all);
    void lostLine();
    void unplug();
    std::optional<Time> nextDeadline(Time now) const;
    bool tuning() const;

    Options options_;
    PtyPort port_;
    Radio radio_;
    LinePacer pacer_;
    Motion motion_;
    CommandCutter received_, sent_;
    int logFd_ = -1, rawLogFd_ = -1, replyLogFd_ = -1, frequencyLogFd_ = -1;
    FrequencyLog frequencies_;
    // The control FIFO, and a write end of our own, so that it never reads as ended when a
    // writer closes it.
    int controlFd_ = -1, controlKeepFd_ = -1;
    std::string controlLine_;
    bool linked_ = false, controlMade_ = false;

    bool connected_ = true;     // nobody has hung up (a fresh pty counts as connected)
    bool everSpoke_ = false;    // the computer has sent something
    bool unplugged_ = false;    // --hangup-after-ms has closed the master
    bool finished_ = false;
    std::optional<char> held_;  // a character the pty would not take yet
    bool blocked_ = false;
    Time lastReceived_{}, lastSent_{};
    std::optional<Time> nextTune_, nextMeter_, nextBusy_, hangupAt_, nextLineCheck_, noiseAt_;
};

}  // namespace rigsim
