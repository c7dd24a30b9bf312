/*
 * Follows satellites with one radio and, where there is one, an antenna rotator. serve() does the
 * work at each step: it hands a new radio reply to the tracker and the arming, may choose a pass,
 * serves the rotator and ticks the tracker. What the tracker wants waits in staged_ until the line
 * is free; then Commands() makes text of it and write() sends it. msUntilDue() tells the program
 * when to call again. Passes run on the satellite clock, which may be offset, while the line and
 * the rotator link use the steady clock.
 */
#include "satellite/service.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "core/line_pace.h"
#include "core/program.h"
#include "core/tones.h"
#include "orbit/utc.h"
#include "platform/deadline.h"

namespace rp::satellite {

namespace {

using Steady = std::chrono::steady_clock;

// A frequency set, with the band switched there and back, and the information request behind
// it: the time from the write to the radio having taken it.
constexpr double kSetLandsS = line::seconds(25);

double RealNow() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

std::string Frequency11(long long hz) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%011lld", hz);
    return buf;
}

std::string Clock(double utc) { return orbit::formatUtc(utc).substr(11, 8) + "Z"; }

double SteadySeconds() { return std::chrono::duration<double>(Steady::now().time_since_epoch()).count(); }

// The rotator's position as the page and the log write it.
std::string Position(const RotatorPosition& p) {
    char text[32];
    std::snprintf(text, sizeof text, "AZ %.1f EL %.1f", p.az, p.el);
    return text;
}

}  // namespace

std::string LocalTime(double unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(std::llround(unixSeconds));
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%m-%d %H:%M:%S", &tm);
    return buf;
}

// Finds the pass that rises first, then lets a higher one replace it if that rises before the
// first one sets. With A from 1000 to 1600 at 20 degrees, B from 1300 at 60 and C from 1700 at 80,
// A is first, B rises before 1600 and wins, and C is left for a later choice. The limit stays A's
// los even if B sets later. The result is an index into passes, or -1 when none is Found.
int NextPass(const std::vector<PassSummary>& passes) {
    int first = -1;
    for (size_t i = 0; i < passes.size(); ++i) {
        if (passes[i].kind != PassSummary::Found) continue;
        if (first < 0 || passes[i].aos < passes[static_cast<size_t>(first)].aos) first = static_cast<int>(i);
    }
    if (first < 0) return -1;
    int best = first;
    const double los = passes[static_cast<size_t>(first)].los;
    for (size_t i = 0; i < passes.size(); ++i) {
        if (passes[i].kind == PassSummary::Found && passes[i].aos < los &&
            passes[i].maxElevationDeg > passes[static_cast<size_t>(best)].maxElevationDeg)
            best = static_cast<int>(i);
    }
    return best;
}

// page_ is built from satellites_ and tracker_, so the class must declare both before it: members
// are initialised in the order of declaration, not in the order written here.
SatelliteService::SatelliteService(RigctldServer* server, SatelliteClock clock, std::vector<SatelliteEntry> satellites,
                                   Settings settings)
    : server_(server),
      clock_(clock),
      satellites_(std::move(satellites)),
      tracker_(nullptr, settings),
      page_(satellites_, tracker_, LocalTime) {}

double SatelliteService::satNow() const { return clock_.now(RealNow()); }

void SatelliteService::watch(std::vector<int>& fds) const {
    if (server_) server_->watch(fds);
    if (rotator_ && rotator_->fd() >= 0) fds.push_back(rotator_->fd());
}

// -1 means nothing is due, so each source replaces it or takes the smaller value. The conditions
// must agree with those in serve(): a time given as due on which serve() does not act would wake
// the program over and over.
int SatelliteService::msUntilDue() const {
    int due = server_ ? server_->msUntilDue() : -1;
    // The tracker runs only while the link is up; until then the link's own event wakes the
    // program.
    if (tracker_.chosen() && linkUp_) {
        const int ms = msLeft(std::chrono::duration<double>(tracker_.nextTickAt() - satNow()));
        due = due < 0 ? ms : std::min(due, ms);
    }
    // While a report is heard out the line's own event wakes the program.
    if (staged_.any() && !reportComing_) {
        const int ms = msLeft(lineFreeAt() - Steady::now());
        due = due < 0 ? ms : std::min(due, ms);
    }
    if (rotator_) {
        const auto sooner = [&due](int ms) { due = due < 0 ? ms : std::min(due, ms); };
        sooner(rotator_->msUntilDue(SteadySeconds()));
        if (pointer_.hasPass() && rotator_->ready())
            sooner(static_cast<int>(std::ceil(std::max(0.0, pointer_.nextTickAt() - satNow()) * 1000)));
    }
    if (!every_.empty()) {
        const double at = passChosen_ ? passLos_ + 1 : nextChoiceAt_;
        const int ms = static_cast<int>(std::ceil(std::max(0.0, at - satNow()) * 1000));
        due = due < 0 ? ms : std::min(due, ms);
    }
    return due;
}

// Keeps the last "dc0;" or "dc1;" in the text as the band the controls are on; a command is seen
// only if it is whole within one text. controlBand() falls back on band_ when there is no server.
void SatelliteService::keysWrote(const std::string& text) {
    for (size_t at = text.find("dc"); at != std::string::npos; at = text.find("dc", at + 1)) {
        if (at + 3 < text.size() && (text[at + 2] == '0' || text[at + 2] == '1') && text[at + 3] == ';') {
            band_ = text[at + 2];
        }
    }
    if (server_) server_->keysWrote(text);
}

void SatelliteService::keyboardPtt(bool transmit) {
    if (server_) server_->keyboardPtt(transmit);
}

size_t SatelliteService::connected() const { return server_ ? server_->connected() : 0; }

bool SatelliteService::clientKeyed() const { return server_ && server_->clientKeyed(); }

char SatelliteService::controlBand() const { return server_ ? server_->controlBand() : band_; }

Steady::time_point SatelliteService::lineFreeAt() const { return server_ ? server_->nextWriteAt() : nextWrite_; }

// Both indexes must be valid, as they are not checked here. Staged steps, the pointer's pass and
// the arming belong to the choice before and are dropped, so none carries over. With
// pointerRetryAt_ at 0, serveRotator() may look for a pass at once.
void SatelliteService::track(int satellite, int transponder) {
    SatelliteEntry& s = satellites_[static_cast<size_t>(satellite)];
    tracked_ = satellite;
    trackedTransponder_ = transponder;
    tracker_.choose(s.transponders[static_cast<size_t>(transponder)], s.look);
    page_.setChosen(satellite);
    page_.setMessage(s.name + " CHOSEN");
    staged_ = {};
    pointer_.clear();
    pointerRetryAt_ = 0;
    arming_.reset();
}

void SatelliteService::stop() {
    tracker_.release();
    tracked_ = -1;
    page_.setChosen(-1);
    page_.setMessage("TRACKING STOPPED");
    staged_ = {};
    pointer_.clear();
    arming_.reset();
}

// The link must not be null, because rotatorText dereferences rotator_ when it is called. The
// lambda holds this, so the service must stay at its address from here on.
void SatelliteService::setRotator(std::unique_ptr<RotctldLink> link, PointingSettings settings) {
    rotator_ = std::move(link);
    pointer_ = AntennaPointer(settings);
    page_.rotatorText = [this] {
        const auto& at = rotator_->position();
        return at ? Position(*at) : std::string(rotator_->ready() ? "AZ ... EL ..." : "NOT CONNECTED");
    };
}

void SatelliteService::trackEvery(std::vector<std::pair<int, int>> satellites) {
    every_ = std::move(satellites);
    passChosen_ = false;
    nextChoiceAt_ = 0;
}

void SatelliteService::tell(Program& p, const std::string& text, bool prompt) {
    if (prompt) {
        p.st.notice = text;
        p.st.noticeBeeped = false;
    }
    if (onTell) onTell(text);
}

// Keeps the chosen pass until a second after it has set: with a los of 5000, nothing is chosen
// until now is past 5001. With none chosen it waits for nextChoiceAt_, which a search without
// result puts 600 s ahead.
void SatelliteService::chooseNextPass(Program& p, double now) {
    if (every_.empty() || (passChosen_ && now <= passLos_ + 1) || (!passChosen_ && now < nextChoiceAt_)) return;
    // The pass before has set (or none was chosen yet): the next one.
    passChosen_ = false;
    std::vector<PassSummary> passes;
    for (const auto& [satellite, transponder] : every_) {
        SatelliteEntry& s = satellites_[static_cast<size_t>(satellite)];
        // A satellite without findPass still gets an entry, so that an index into passes is also
        // the right one into every_.
        passes.push_back(s.findPass ? s.findPass(now) : PassSummary{});
    }
    const int next = NextPass(passes);
    if (next < 0) {
        tell(p, "NO PASS OF THE SATELLITES TRACKED IN 24 HOURS", false);
        nextChoiceAt_ = now + 600;
        return;
    }
    const auto [satellite, transponder] = every_[static_cast<size_t>(next)];
    const PassSummary& pass = passes[static_cast<size_t>(next)];
    track(satellite, transponder);
    const SatelliteEntry& s = satellites_[static_cast<size_t>(satellite)];
    const Transponder& t = s.transponders[static_cast<size_t>(transponder)];
    passChosen_ = true;
    passLos_ = pass.los;
    // Must come after track(), which clears the pointer.
    if (rotator_) pointer_.follow(s.look, pass.aos, pass.los);
    char text[160];
    std::snprintf(text, sizeof text, "NEXT PASS %s%s%s AOS %s MAX %.0f LOS %s", s.name.c_str(), t.name.empty() ? "" : " ",
                  t.name.c_str(), Clock(pass.aos).c_str(), pass.maxElevationDeg, Clock(pass.los).c_str());
    tell(p, text, false);
}

// The link is served first, so the pointer works with the newest limits and position. An order
// given at the end is only noted by the link and written on a later call, which msUntilDue() asks
// for at once unless a request is still unanswered.
void SatelliteService::serveRotator(Program& p, double now) {
    if (!rotator_) return;
    rotator_->serve(SteadySeconds());
    if (rotator_->takeConnected()) {
        pointer_.setLimits(rotator_->limits().value_or(RotatorLimits{}));
        pointer_.forgetSent();
    }
    if (rotator_->position()) pointer_.reported(*rotator_->position());
    // The wording decides where a report goes: one that contains CONNECTED stays off the prompt
    // line, while "THE CONNECTION BROKE" does not match and is shown there.
    for (const std::string& text : rotator_->takeReports()) tell(p, text, text.find("CONNECTED") == std::string::npos);
    // From the page: the next pass of the satellite tracked.
    if (every_.empty() && tracked_ >= 0 && tracker_.chosen() && (!pointer_.hasPass() || pointer_.done(now)) &&
        now >= pointerRetryAt_) {
        SatelliteEntry& s = satellites_[static_cast<size_t>(tracked_)];
        const PassSummary pass = s.findPass ? s.findPass(now) : PassSummary{};
        if (pass.kind == PassSummary::Found && pass.los > now) {
            pointer_.follow(s.look, pass.aos, pass.los);
        } else {
            pointer_.clear();
            pointerRetryAt_ = now + 60;
        }
    }
    if (!pointer_.hasPass() || !rotator_->ready() || now < pointer_.nextTickAt()) return;
    // This and the next value are taken before tick(), which may change what lastSent() gives.
    // They limit the message to the first order before AOS, rather than one for each step.
    const bool waiting = now < pointer_.aos();
    const bool first = !pointer_.lastSent();
    const RotatorOrder order = pointer_.tick(now);
    if (order.kind == RotatorOrder::Point) {
        rotator_->point(order.to);
        if (waiting && first) {
            const char* how = pointer_.path().kind == PassPath::Flipped    ? " (ELEVATION OVER 90)"
                              : pointer_.path().kind == PassPath::Swinging ? " (ONE SWING ROUND IN THE PASS)"
                                                                           : "";
            tell(p, "ANTENNA TO " + Position(order.to) + " FOR AOS" + how, false);
        }
    } else if (order.kind == RotatorOrder::Park) {
        rotator_->park();
        tell(p, "ANTENNA PARKED", false);
    }
}

// Copies the offset from the tracker into satellites_, so that choosing this transponder again
// starts with it. Without onCalibrated the message says KEPT, otherwise its result decides: 350
// gives "CALIBRATION +350 HZ KEPT".
void SatelliteService::calibrated() {
    if (tracked_ < 0 || !tracker_.transponder()) return;
    SatelliteEntry& s = satellites_[static_cast<size_t>(tracked_)];
    s.transponders[static_cast<size_t>(trackedTransponder_)].downOffsetHz = tracker_.transponder()->downOffsetHz;
    const double hz = tracker_.transponder()->downOffsetHz;
    char text[48];
    std::snprintf(text, sizeof text, "CALIBRATION %+.0f HZ", hz);
    page_.setMessage(std::string(text) + (!onCalibrated || onCalibrated(s, trackedTransponder_, hz) ? " KEPT" : " NOT KEPT"));
}

// Makes one group for each band with something to send. Unless the controls are on that band
// already, the group stands between a switch to it and one back, so the controls end where they
// were. With the controls on '1' and only an uplink step to 145990000 on VFO A, the result is
// "dc0;", "FA00145990000;", "dc1;".
std::vector<std::string> SatelliteService::Commands(const Actions& a, const Transponder& t, char control,
                                                    const char vfo[2]) {
    std::vector<std::string> out;
    for (int b : {kUplinkBand, kDownlinkBand}) {
        const char band = b == kUplinkBand ? '0' : '1';
        const bool used = b == kDownlinkBand || t.hasUplink();
        std::vector<std::string> body;
        const bool setUp = a.setUp && used;
        if (setUp) {
            body.push_back("fn0;");  // VFO A, as the set-up leaves it
            if (b == kUplinkBand) body.push_back("sp0;");
        }
        // After a set-up "fn0;" has chosen VFO A, so the VFO last reported no longer counts and FA
        // is right. Without one, a reported '1' calls for FB.
        if (a.hz[b]) body.push_back((!setUp && vfo[b] == '1' ? "FB" : "FA") + Frequency11(*a.hz[b]) + ";");
        if (setUp) {
            body.push_back(std::string("md") + static_cast<char>(b == kUplinkBand ? UplinkMode(t) : DownlinkMode(t)) + ";");
            if (b == kUplinkBand) {
                // Without FM or a known tone the number is not above 0 and "to0;" goes out, so a
                // tone from earlier use does not stay on. Number 8 is written "tn08;".
                const int tone = t.fm ? RadioToneNumber(t.toneHz) : 0;
                if (tone > 0) {
                    char text[16];
                    std::snprintf(text, sizeof text, "tn%02d;", tone);
                    body.push_back(text);
                }
                body.push_back(tone > 0 ? "to1;" : "to0;");
            }
        }
        if (body.empty()) continue;
        if (band != control) out.push_back(std::string("dc") + band + ";");
        out.insert(out.end(), body.begin(), body.end());
        if (band != control) out.push_back(std::string("dc") + control + ";");
    }
    return out;
}

void SatelliteService::announce(Program& p, const std::vector<Event>& events) {
    if (tracked_ < 0) return;
    const std::string& name = satellites_[static_cast<size_t>(tracked_)].name;
    const double now = satNow();
    for (Event e : events) {
        std::string text;
        switch (e) {
            case Event::SetUp: text = name + ": RADIO SET UP FOR THE PASS"; break;
            case Event::Aos: text = "AOS " + name + " " + Clock(now); break;
            case Event::Los: text = "LOS " + name + " " + Clock(now) + ": TRACKING STOPPED"; break;
            case Event::DialMoved: text = name + ": DIAL FOLLOWED"; break;
            case Event::Lost: text = name + ": ORBIT LOST, TRACKING STOPPED"; break;
        }
        page_.setMessage(text);
        if (onTell) onTell(text);
        // The prompt line tells of rising and setting; the page of everything.
        if (e == Event::Aos || e == Event::Los || e == Event::Lost) {
            p.postNotice(text, Program::Notice::AsWritten);
        }
    }
}

bool SatelliteService::arm(Program& p) {
    if (tracked_ < 0 || !tracker_.transponder() || !linkUp_) return false;
    const auto commands = arming_.arm(*tracker_.transponder());
    if (commands.empty()) return false;
    sendUplink(p, commands);
    page_.setMessage(arming_.describe(satNow(), satellites_[static_cast<size_t>(tracked_)].name, Clock));
    return true;
}

void SatelliteService::sendUplink(Program& p, const std::vector<std::string>& body) {
    const char control = controlBand();
    std::vector<std::string> commands;
    if (control != '0') commands.push_back("dc0;");
    commands.insert(commands.end(), body.begin(), body.end());
    if (control != '0') commands.push_back(std::string("dc") + control + ";");
    write(p, commands);
}

// Without a server the commands go out as one text, and nextWrite_ allows for its length and that
// of one information reply, so the next write leaves room for the radio's report.
void SatelliteService::write(Program& p, const std::vector<std::string>& commands) {
    if (server_) {
        server_->submit(commands);
        return;
    }
    // No information request behind: the radio reports the change of its own accord.
    std::string text;
    for (const std::string& c : commands) text += c;
    p.link.write(text);
    nextWrite_ = line::freeAfter(Steady::now(), text.size(), line::kInfoReplyChars);
}

void SatelliteService::serve(Program& p) {
    ProgramState& st = p.st;
    const bool linkUp = st.eventArmed && p.link.isOpen() && st.status.lastInfoReply.size() >= 37;
    linkUp_ = linkUp;
    const double now = satNow();
    // The radio's word on the band the controls follow: only a whole information reply, never
    // one that noise on the line lengthened (its digits shifted into the frequency).
    if (st.tally.info != infoSeen_) {
        infoSeen_ = st.tally.info;
        const std::string& info = st.tally.lastInfo;
        const char band = controlBand();
        if (ReplyTally::wholeInfo(info)) {
            const char function = info[30];
            // Filled at 0 or 1 here but read by kUplinkBand and kDownlinkBand in Commands(), so
            // those must be 0 and 1 in that order.
            function_[band == '1'] = function;
            const std::string digits = info.substr(2, 11);
            const Band b = band == '1' ? kDownlinkBand : kUplinkBand;
            // The operator's dial wins over a step of that band still waiting for the line.
            if ((function == '0' || function == '1') && digits.find_first_not_of("0123456789") == std::string::npos &&
                tracker_.reported(b, std::stoll(digits), now))
                staged_.hz[b].reset();
            // A transmission armed for a repeater that must be woken: its end puts the
            // repeater's tone back.
            const Arming::State before = arming_.state();
            const auto tones = arming_.observe(info[28] == '1', now);
            if (!tones.empty() && linkUp) sendUplink(p, tones);
            if (arming_.state() != before && tracked_ >= 0) {
                page_.setMessage(arming_.describe(now, satellites_[static_cast<size_t>(tracked_)].name, Clock));
            }
        }
    }
    chooseNextPass(p, now);
    serveRotator(p, now);
    if (tracker_.chosen() && linkUp && now >= tracker_.nextTickAt()) {
        const Steady::time_point steady = Steady::now();
        const double wait = std::max(0.0, std::chrono::duration<double>(lineFreeAt() - steady).count());
        // The second moment is when a frequency set now will have reached the radio: with the line
        // busy for another 0.2 s, it is now + 0.2 + kSetLandsS. Only a difference of steady times
        // is added, so an offset satellite clock does not matter.
        Actions a = tracker_.tick(now, now + wait + kSetLandsS);
        announce(p, a.events);
        // Merged rather than replaced: a waiting set-up stays wanted, and a newer frequency takes
        // the place of an older one for the same band, so a busy line does not pile up outdated
        // steps.
        staged_.setUp = staged_.setUp || a.setUp;
        for (int b = 0; b < 2; ++b) {
            if (a.hz[b]) staged_.hz[b] = a.hz[b];
        }
    }
    if (!tracker_.tracking()) staged_ = {};  // after LOS nothing more goes out
    // A report on its way in (read in part, or waiting on the line) is heard out first: it may
    // be the operator's dial, which the steps waiting must not be sent after.
    reportComing_ = staged_.any() && (st.status.replyInProgress.compare(0, 2, "IF") == 0 || (linkUp && p.link.waiting() > 0));
    if (staged_.any() && linkUp && !reportComing_ && Steady::now() >= lineFreeAt()) {
        // The control band and the VFOs are read now and not at the tick, as the operator may have
        // changed them while the steps waited.
        const auto commands = Commands(staged_, *tracker_.transponder(), controlBand(), function_);
        staged_ = {};
        write(p, commands);
    }
    // Steps are not kept for a link that is down, as their frequencies would be out of date once
    // it returns.
    if (!linkUp) staged_ = {};
    if (server_) {
        server_->trackedBands(tracker_.tracks(kUplinkBand), tracker_.tracks(kDownlinkBand));
        server_->serve(p);
    }
}

}  // namespace rp::satellite
