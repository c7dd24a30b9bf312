// Working a satellite pass with the radio's two bands: the uplink on the main band (it
// transmits), the downlink on the sub band. The tracker decides what each band should be set to
// and when, from the satellite's look at each moment; it keeps no clock and touches no line:
// time comes in as seconds since the Unix epoch (UTC, the satellite clock), the radio's reports
// come in as they are decoded, and what to send comes out.
//
// The rules:
// - Set-up once a transponder is chosen and the satellite is up, or within a minute of its
//   AOS: both frequencies, the modes, the repeater's tone.
// - From then on a band gets a new frequency only when the value it holds is off the
//   Doppler-corrected one by more than its threshold (10 Hz SSB and CW, 100 Hz FM, on the
//   70 cm band; each band's in proportion to its frequency, as its Doppler drift is, so 3.4 Hz
//   and 34 Hz on the 2 m band: both bands are written about as often). The value
//   sent leads the Doppler: it is the one for the moment the set lands plus half the time the
//   drift takes to use up the threshold, so the error swings from +threshold to -threshold
//   about zero instead of lagging behind it.
// - The radio's own dial is followed: a reported frequency on a tracked band that is none of
//   the values sent to it lately, and that stays for a second, becomes the new position in the
//   satellite's frame, and the other band moves to match. Meanwhile the band is left alone,
//   and a set of it that is still waiting for the line is not sent (`reported` says so); a
//   step sent before the dial moved that lands on top of the move does not undo it: the
//   operator's value is sent back once it is followed.
// - Tuning on the page moves the downlink across the passband in the satellite's frame; the
//   uplink follows, the other way on an inverting transponder.
// - At LOS tracking stops and the radio stays as it is; the next pass is set up again. The
//   tracker never keys the transmitter.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "orbit/orbit.h"

namespace rp::satellite {

// The radio's modes as it numbers them on the wire.
enum Mode : char { kLsb = '1', kUsb = '2', kCw = '3', kFm = '4' };

// One transponder as the tracker works it; frequencies in the satellite's frame. An FM
// repeater has one frequency each way (low == high) and maybe a tone; a linear transponder
// has a passband each way, inverting or not.
struct Transponder {
    std::string name;
    double downLowHz = 0, downHighHz = 0;
    double upLowHz = 0, upHighHz = 0;
    bool inverting = false;
    bool fm = false;
    double toneHz = 0;        // the repeater's CTCSS tone, 0 for none
    double armToneHz = 0;     // the tone that wakes it (held armHoldS, open armOpenS), 0: none
    double armHoldS = 0, armOpenS = 0;
    double downOffsetHz = 0;  // calibration: the satellite's downlink is off by this much
    bool cw = false;          // a linear transponder worked in CW on both links
    bool hasUplink() const { return upLowHz > 0; }
};

// The usual modes: FM both ways; CW both ways; else the downlink USB, and the uplink LSB on an
// inverting transponder, USB on one that is not.
Mode UplinkMode(const Transponder& t);
Mode DownlinkMode(const Transponder& t);

// The uplink, in the satellite's frame, that comes down on `downHz` (the transponder's mapping).
double UplinkFor(const Transponder& t, double downHz);
// And the other way round.
double DownlinkFor(const Transponder& t, double upHz);

// The radio's bands.
enum Band : int { kUplinkBand = 0, kDownlinkBand = 1 };  // main, sub

struct Settings {
    double linearThresholdHz = 10;  // SSB and CW, at thresholdAtHz; each band's in proportion
    double fmThresholdHz = 100;     // to its frequency
    double thresholdAtHz = 435e6;   // the frequency the two thresholds are given for
    double setUpBeforeAosS = 60;    // the radio is set up this long before AOS
    double minElevationDeg = 0;     // AOS and LOS
    double dialSettleS = 1.0;       // a dial move counts once it has stayed this long
    double dialToleranceHz = 2;     // a report this close to a value sent is that value
    double sentRememberedS = 3.0;   // a report of a value sent this recently is the radio
                                    // catching up, not the dial
    double landedOnTopS = 0.5;      // ... except within this long of a dial move the radio
                                    // had been following the tracker before: that is a set
                                    // sent before the move landing on top of it
    double maxLeadS = 10;            // the lead never reaches further ahead than this
    double linePaceS = 0.09;        // the shortest time between two writes landing: at 4800
                                    // baud a frequency set and the information reply it
                                    // brings back take 87 ms
};

enum class Event {
    SetUp,      // the radio was set up for the pass (tracking began)
    Aos,        // the satellite rose above the horizon
    Los,        // it set: tracking stopped
    DialMoved,  // a move of the radio's dial became the new position
    Lost,       // the orbit could not be propagated: tracking stopped
};

// What one tick asks of the radio.
struct Actions {
    bool setUp = false;              // set both bands' VFO, mode (and the uplink's tone) first
    std::optional<long long> hz[2];  // a new frequency for the main / the sub band
    std::vector<Event> events;
    bool any() const { return setUp || hz[0] || hz[1] || !events.empty(); }
};

// Everything the satellite page shows.
struct View {
    bool chosen = false;
    bool tracking = false;
    std::optional<orbit::Look> look;
    double downSatHz = 0, upSatHz = 0;      // positions in the satellite's frame
    double downRadioHz = 0, upRadioHz = 0;  // Doppler-corrected, as the radio should hold them
    double downDopplerHz = 0, upDopplerHz = 0;
    std::optional<long long> held[2];       // what was last sent to each band (or followed)
};

class Tracker {
public:
    explicit Tracker(orbit::LookFunction look = nullptr, Settings settings = {});

    // The transponder worked from now on (the page's choice): the downlink starts in the middle
    // of the passband. Tracking begins at the next tick that finds the satellite up or near.
    void choose(const Transponder& t);
    // The same for another satellite, whose look this is.
    void choose(const Transponder& t, orbit::LookFunction look);
    // No transponder any more: tracking stops, the radio stays.
    void release();
    bool chosen() const { return chosen_.has_value(); }
    bool tracking() const { return tracking_; }
    const std::optional<Transponder>& transponder() const { return chosen_; }
    // The bands the tracker sets now (both while it tracks).
    bool tracks(Band b) const { return tracking_ && (b == kDownlinkBand || chosen_->hasUplink()); }

    // Locked tuning: the downlink moves by `hz` in the satellite's frame, kept inside the
    // passband; the uplink follows. Nothing for an FM repeater. Returns whether it moved.
    bool tune(double hz);
    // The downlink to a frequency in the satellite's frame, inside the passband.
    bool tuneTo(double downHz);
    // Calibration: the downlink offset by `hz` more.
    void calibrate(double hz);

    // The radio reported `hz` on band `b` at `now`. True when the band is at the operator's
    // dial (a value none of those sent, after the radio had shown the tracker's): a set of this
    // band handed over earlier and not yet written must not be sent after it.
    bool reported(Band b, long long hz, double now);
    // The threshold of band `b` for the transponder chosen.
    double threshold(Band b) const;

    // One step at `now`. `landsAt`: when a set handed over now would reach the radio (the line
    // may be busy with an earlier write). Never sends the same value twice in a row.
    Actions tick(double now, double landsAt);
    // When the next tick is worth running (sooner when the Doppler moves fast).
    double nextTickAt() const { return nextTick_; }

    View view(double now) const;
    const Settings& settings() const { return settings_; }
    Settings& settings() { return settings_; }

private:
    struct Sent {
        double at;
        long long hz;
    };
    struct Candidate {
        long long hz;
        double since;
        std::optional<long long> landedOnTop;  // a set sent before the move that came after it
    };
    // The looks of one tick: each moment propagated once, for both bands.
    class Looks {
    public:
        explicit Looks(const orbit::LookFunction& f) : f_(f) {}
        const std::optional<orbit::Look>& at(double t);

    private:
        const orbit::LookFunction& f_;
        std::vector<std::pair<double, std::optional<orbit::Look>>> seen_;
    };
    // The frequency band `b` should hold at `t`: nothing where the orbit fails.
    std::optional<double> wanted(Band b, Looks& looks, double t) const;
    // The frequency band `b` holds while the transponder sits at the middle of its passband.
    double bandHz(Band b) const;
    void send(Band b, long long hz, double now, Actions& out);
    void follow(Band b, long long hz, Looks& looks, double now, Actions& out);
    bool upAt(Looks& looks, double t, bool& failed) const;

    orbit::LookFunction look_;
    Settings settings_;
    std::optional<Transponder> chosen_;
    double downSatHz_ = 0;  // the downlink's position in the satellite's frame
    double upSatHz_ = 0;    // the uplink's, kept matching it
    bool tracking_ = false;
    std::optional<bool> wasUp_;  // above the horizon at the last tick
    std::optional<long long> held_[2];
    std::deque<Sent> sent_[2];
    std::optional<Candidate> candidate_[2];
    bool followsUs_[2] = {false, false};   // the radio has shown a value sent since the set-up
    std::optional<long long> reported_[2];  // what the radio last reported
    bool force_[2] = {false, false};  // tuned or calibrated: sent at the next tick
    double nextTick_ = 0;
};

}  // namespace rp::satellite
