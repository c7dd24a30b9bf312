/*
 * Runs the simulated radio on a pty in one thread. Bytes read from the master go through the radio
 * model, whose replies wait in the pacer until their characters are due and are then written back
 * one at a time. Tuning, busy spells, the meter, noise and the planned hang-up are each an
 * optional deadline, and the wait lasts until the earliest of them or until a descriptor is ready.
 * start() has to succeed before run(), because it opens the descriptors and sets the first
 * deadlines.
 */
#include "simulator.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

namespace rigsim {

namespace {

using std::chrono::milliseconds;

// A command line that has gone quiet this long after its ";" is written to the log.
constexpr milliseconds kLogQuiet{20};
// While nobody holds the slave open the master reports a hang-up at once, so it is left out
// of the wait and looked at again this often.
constexpr milliseconds kLineCheck{25};
constexpr milliseconds kMeterPeriod{250};

// An empty path gives -1 and leaves `error` alone, so a log that was not asked for is no failure.
// Success does not clear `error` either, which lets start() open all four logs and test it once.
int OpenLog(const std::string& path, std::string& error) {
    if (path.empty()) return -1;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) error = path + ": " + std::strerror(errno);
    return fd;
}

// Repeats after a short write or EINTR and gives up silently on any other error, so a full disk
// does not stop the simulation. A negative descriptor is a log that is switched off, so callers
// need not check.
void WriteAll(int fd, const std::string& text) {
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

void WriteLines(int fd, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += Escape(l) + "\n";
    WriteAll(fd, text);
}

// An empty `t` is a timer that is not set and never wins; an empty `best` takes whatever time
// comes first.
void Earliest(std::optional<Time>& best, const std::optional<Time>& t) {
    if (t && (!best || *t < *best)) best = t;
}

}  // namespace

// A character at 8N2 takes 11 bits (start, 8 data, 2 stop), so at 4800 baud the pacer gets
// 11,000,000,000 / 4800 = 2,291,666 ns a character.
Simulator::Simulator(const Options& options)
    : options_(options), pacer_(std::chrono::nanoseconds(11'000'000'000LL / options.baud)), motion_(options.seed) {}

// The flags restrict the removal to names this object made itself, so a start() that failed
// halfway leaves a foreign file at either path.
Simulator::~Simulator() {
    if (linked_) ::unlink(options_.link.c_str());
    if (controlMade_) ::unlink(options_.control.c_str());
    for (int fd : {logFd_, rawLogFd_, replyLogFd_, frequencyLogFd_, controlFd_, controlKeepFd_})
        if (fd >= 0) ::close(fd);
}

bool Simulator::start(std::string& error) {
    if (!port_.open(error)) return false;
    logFd_ = OpenLog(options_.log, error);
    rawLogFd_ = OpenLog(options_.rawLog, error);
    replyLogFd_ = OpenLog(options_.replyLog, error);
    frequencyLogFd_ = OpenLog(options_.frequencyLog, error);
    if (!error.empty()) return false;
    if (!options_.control.empty()) {
        struct stat st{};
        // Only a leftover FIFO is replaced. lstat() does not follow links, so a symlink or a
        // regular file stays and makes mkfifo() fail.
        if (::lstat(options_.control.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) ::unlink(options_.control.c_str());
        if (::mkfifo(options_.control.c_str(), 0600) != 0) {
            error = options_.control + ": " + std::strerror(errno);
            return false;
        }
        controlMade_ = true;
        // The read end has to be opened first: a non-blocking open for writing fails with ENXIO
        // while a FIFO has no reader.
        controlFd_ = ::open(options_.control.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        controlKeepFd_ = ::open(options_.control.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (controlFd_ < 0 || controlKeepFd_ < 0) {
            error = options_.control + ": " + std::strerror(errno);
            return false;
        }
    }
    logFrequencies();
    if (!options_.link.empty()) {
        if (!MakeLink(port_.slavePath(), options_.link, error)) return false;
        linked_ = true;
    }
    // Written after the FIFO and the link exist, so a script that waits for this file can use both
    // at once.
    if (!options_.pathFile.empty() && !WriteWhole(options_.pathFile, port_.slavePath() + "\n", error))
        return false;
    const Time now = Clock::now();
    if (options_.tune) nextTune_ = now + milliseconds(options_.tuneMs);
    if (options_.meter) nextMeter_ = now + kMeterPeriod;
    if (options_.busy) nextBusy_ = now + motion_.busySpell(false);
    return true;
}

// True when a step is due to happen at all: the dial turns by option whether busy or not, while a
// scan rests as long as the radio is busy.
bool Simulator::tuning() const {
    const State& s = radio_.state();
    return options_.tune || (radio_.scanning() && !s.busy);
}

// Each reply draws its own delay, counted from `now`, the time of the event that caused it.
void Simulator::queue(const std::vector<Reply>& replies, Time now) {
    if (!connected_ || unplugged_) return;  // a reply to nobody is lost on the line
    for (const Reply& r : replies)
        pacer_.push(r.text, now + motion_.replyDelay(options_.slow, options_.delayMs), r.unsolicited);
}

// Reads until EAGAIN, so the master has to be non-blocking, or the loop would hold up every timer.
void Simulator::receive(Time now) {
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(port_.master(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;
        if (n <= 0) {  // EIO: the last holder of the slave has closed it
            lostLine();
            return;
        }
        const std::string_view bytes(buf, static_cast<std::size_t>(n));
        WriteAll(rawLogFd_, std::string(bytes));
        WriteLines(logFd_, received_.feed(bytes));
        lastReceived_ = now;
        // The noise and hang-up delays count from the first bytes of the computer, not from
        // start(). A hang-up delay of 0 is valid and falls due in the same pass of run(); a
        // negative one means never. With a noise delay of 0 the noise is pushed before the replies
        // to these bytes.
        if (!everSpoke_) {
            everSpoke_ = true;
            if (options_.noiseBytes > 0) noiseAt_ = now + milliseconds(options_.noiseAfterMs);
            sendNoise(now);
            if (options_.hangupAfterMs >= 0) hangupAt_ = now + milliseconds(options_.hangupAfterMs);
        }
        queue(radio_.receive(bytes), now);
        logFrequencies();
        // These commands may have started a scan. A timer already running is left alone, or a
        // steady stream of commands would keep putting the next step off.
        if (tuning() && !nextTune_) nextTune_ = now + milliseconds(options_.tuneMs);
    }
}

// The noise goes on the line when its time has come, behind whatever is queued by then.
void Simulator::sendNoise(Time now) {
    // The timer is cleared before the line is checked, so noise that falls due while nobody is
    // connected is dropped, not saved for later.
    if (!noiseAt_ || now < *noiseAt_) return;
    noiseAt_.reset();
    if (connected_ && !unplugged_)
        pacer_.push(MakeNoise(static_cast<std::size_t>(options_.noiseBytes), options_.noiseSeed), now);
}

void Simulator::sendDue(Time now) {
    if (!connected_ || unplugged_) return;
    for (;;) {
        // A character leaves the pacer before the pty has accepted it. Keeping it in held_ until
        // write() succeeds means that EAGAIN neither loses it nor lets a later one overtake it.
        if (!held_) held_ = pacer_.take(now);
        if (!held_) return;
        ssize_t n = ::write(port_.master(), &*held_, 1);
        if (n == 1) {
            blocked_ = false;
            WriteLines(replyLogFd_, sent_.feed(std::string_view(&*held_, 1)));
            lastSent_ = now;
            held_.reset();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            blocked_ = true;  // the computer is not reading; wait until the pty takes more
            return;
        }
        lostLine();
        return;
    }
}

void Simulator::runMotion(Time now) {
    if (nextTune_ && now >= *nextTune_) {
        if (tuning()) {
            queue(radio_.tuneStep(options_.tune), now);
            logFrequencies();
            *nextTune_ += milliseconds(options_.tuneMs);
            // Adding the period to the old deadline keeps the pace free of drift: with 100 ms, a
            // step due at 1000 and run at 1030 is followed by one at 1100. If it ran only at 1250,
            // 1100 is already past, so the next comes at 1350 and the missed steps are skipped
            // instead of coming in a burst.
            if (*nextTune_ < now) nextTune_ = now + milliseconds(options_.tuneMs);
        } else {
            // Nothing moves, so the timer stops waking the loop; receive() or the end of a busy
            // spell sets it again.
            nextTune_.reset();
        }
    }
    if (nextBusy_ && now >= *nextBusy_) {
        radio_.setBusy(!radio_.state().busy);
        nextBusy_ = now + motion_.busySpell(radio_.state().busy);
        // tuning() sees the new busy state here, so a scan that rested resumes one full period
        // after the radio falls quiet.
        if (tuning() && !nextTune_) nextTune_ = now + milliseconds(options_.tuneMs);
    }
    if (nextMeter_ && now >= *nextMeter_) {
        radio_.setMeter(motion_.nextMeter(radio_.state().meter, radio_.state().busy, options_.busy));
        nextMeter_ = now + kMeterPeriod;
    }
}

// Has to follow each action that can move a frequency, so that the two clock readings are close to
// the change they stamp.
void Simulator::logFrequencies() {
    if (frequencyLogFd_ < 0) return;
    timespec mono{}, utc{};
    ::clock_gettime(CLOCK_MONOTONIC, &mono);
    ::clock_gettime(CLOCK_REALTIME, &utc);
    const auto seconds = [](const timespec& t) { return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9; };
    WriteAll(frequencyLogFd_, frequencies_.changes(radio_.state(), seconds(mono), seconds(utc)));
}

void Simulator::readControl(Time now) {
    char buf[1024];
    for (;;) {
        const ssize_t n = ::read(controlFd_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // Covers EAGAIN as well as an end of file; an unfinished line stays in controlLine_ for
        // the next call.
        if (n <= 0) return;
        controlLine_.append(buf, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = controlLine_.find('\n')) != std::string::npos) {
            const std::string line = controlLine_.substr(0, end);
            controlLine_.erase(0, end + 1);
            const auto turn = ParseDialTurn(line);
            std::vector<Reply> replies;
            bool done = false;
            if (turn) {
                const Band& b = radio_.state().bands[static_cast<std::size_t>(turn->band)];
                // Signed arithmetic lets a relative turn go down: 144390000 with -5000 gives
                // 144385000. The test for hz > 0 below keeps a negative result from wrapping to a
                // huge unsigned frequency.
                const std::int64_t hz = turn->relative ? static_cast<std::int64_t>(b.active().hz) + turn->hz : turn->hz;
                done = hz > 0 && radio_.dial(turn->band, static_cast<std::uint64_t>(hz), replies);
            }
            if (!done) {
                const std::string message = "rigsim: control: cannot take \"" + Escape(line) + "\"\n";
                WriteAll(2, message);
            }
            queue(replies, now);
            logFrequencies();
        }
        if (controlLine_.size() > 4096) controlLine_.clear();  // no line end in sight: not ours
    }
}

void Simulator::flushLogs(Time now, bool all) {
    if (all || (received_.open() && now >= lastReceived_ + kLogQuiet)) WriteLines(logFd_, received_.flush(all));
    if (all || (sent_.open() && now >= lastSent_ + kLogQuiet)) WriteLines(replyLogFd_, sent_.flush(all));
}

// Drops what was still queued for the computer but keeps the radio's state, and run() looks for a
// new opener from here on. A program that opened and closed the port without sending anything does
// not end an --exit-on-hangup run.
void Simulator::lostLine() {
    connected_ = false;
    pacer_.clear();
    held_.reset();
    blocked_ = false;
    nextLineCheck_ = Clock::now() + kLineCheck;
    if (options_.exitOnHangup && everSpoke_) finished_ = true;
}

// The adapter is pulled out: the port goes away for good.
void Simulator::unplug() {
    unplugged_ = true;
    hangupAt_.reset();
    pacer_.clear();
    held_.reset();
    // The device name goes first, so whoever sees the line drop finds no device either.
    if (linked_) ::unlink(options_.link.c_str());
    // Keeps the destructor from removing a link that someone else has since made under the same
    // name.
    linked_ = false;
    port_.close();
    if (options_.exitOnHangup) finished_ = true;
}

std::optional<Time> Simulator::nextDeadline(Time now) const {
    std::optional<Time> t;
    // While the pty is full the pacer's due time is left out, because it would already be past and
    // make the loop spin; POLLOUT wakes it instead.
    if (connected_ && !unplugged_ && !blocked_) Earliest(t, pacer_.nextDue());
    Earliest(t, nextTune_);
    Earliest(t, nextMeter_);
    Earliest(t, nextBusy_);
    Earliest(t, hangupAt_);
    Earliest(t, noiseAt_);
    if (!connected_ && !unplugged_) Earliest(t, nextLineCheck_);
    if (received_.open()) Earliest(t, lastReceived_ + kLogQuiet);
    if (sent_.open()) Earliest(t, lastSent_ + kLogQuiet);
    // ppoll() rejects a negative timeout, so an overdue timer becomes a wait of zero.
    if (t && *t < now) t = now;
    return t;
}

void Simulator::run(volatile std::sig_atomic_t& stop) {
    sigset_t waitMask;
    // The empty mask unblocks signals for the wait alone. The caller has to keep the stop signal
    // blocked otherwise, or one that lands between the test of `stop` and ppoll() would not end
    // the wait.
    sigemptyset(&waitMask);
    while (!stop && !finished_) {
        Time now = Clock::now();
        // poll ignores an entry whose descriptor is -1, which covers both a lost line and a run
        // without a control channel.
        pollfd fds[2] = {{-1, 0, 0}, {controlFd_, POLLIN, 0}};
        pollfd& fd = fds[0];
        if (connected_ && !unplugged_) fd = {port_.master(), static_cast<short>(POLLIN | (blocked_ ? POLLOUT : 0)), 0};
        std::optional<Time> deadline = nextDeadline(now);
        timespec ts{};
        if (deadline) {
            auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(*deadline - now).count();
            ts.tv_sec = static_cast<time_t>(ns / 1000000000);
            ts.tv_nsec = static_cast<long>(ns % 1000000000);
        }
        int r = ppoll(fds, 2, deadline ? &ts : nullptr, &waitMask);
        if (r < 0 && errno != EINTR) break;
        now = Clock::now();
        if (r > 0 && fd.fd >= 0) {
            // Input is tested before the hang-up because both can be reported together: the last
            // bytes of a program that closed the port are still read, and receive() then meets the
            // error and calls lostLine().
            if (fd.revents & POLLIN)
                receive(now);
            else if (fd.revents & (POLLHUP | POLLERR))
                lostLine();
            if (fd.revents & POLLOUT) blocked_ = false;
        }
        if (r > 0 && (fds[1].revents & POLLIN)) readControl(now);
        if (!connected_ && !unplugged_ && nextLineCheck_ && now >= *nextLineCheck_) {
            // Someone has opened the slave again once the master stops reporting a hang-up.
            pollfd check{port_.master(), POLLIN, 0};
            if (poll(&check, 1, 0) >= 0 && !(check.revents & POLLHUP)) {
                connected_ = true;
                nextLineCheck_.reset();
            } else {
                nextLineCheck_ = now + kLineCheck;
            }
        }
        // Unplugging comes first so that nothing is written to a closed master. Sending comes
        // after noise and motion, so characters they make due go out in this same pass.
        if (hangupAt_ && now >= *hangupAt_) unplug();
        sendNoise(now);
        runMotion(now);
        sendDue(now);
        flushLogs(now, false);
    }
    // Writes out what is still open in the two line logs without waiting for the quiet time.
    flushLogs(Clock::now(), true);
}

}  // namespace rigsim
