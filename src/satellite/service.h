// Satellite work at the program's step boundary: the tracker is run on the satellite clock,
// what it asks of the radio goes out through the rigctld server's merged, paced writer (or one
// of its own when no server runs), the radio's reports are fed back to it, and AOS and LOS
// become the prompt line's notice. The rigctld server, when there is one, is served from here
// too, so the program has one service at its step boundary.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/client_service.h"
#include "rigctl/server.h"
#include "satellite/arming.h"
#include "satellite/page.h"
#include "satellite/pointing.h"
#include "satellite/rotctld_link.h"
#include "satellite/sat_clock.h"
#include "satellite/tracker.h"

namespace rp::satellite {

class SatelliteService : public ClientService {
public:
    // `server` may be null (no --rigctld); it outlives this service.
    SatelliteService(RigctldServer* server, SatelliteClock clock, std::vector<SatelliteEntry> satellites,
                     Settings settings = {});

    void watch(std::vector<int>& fds) const override;
    int msUntilDue() const override;
    void serve(Program& p) override;
    void keysWrote(const std::string& text) override;
    void keyboardPtt(bool transmit) override;
    size_t connected() const override;
    bool clientKeyed() const override;

    // The satellite clock now.
    double satNow() const;
    const SatelliteClock& clock() const { return clock_; }
    std::vector<SatelliteEntry>& satellites() { return satellites_; }
    Tracker& tracker() { return tracker_; }
    SatellitePage& page() { return page_; }

    // The page's choices: track transponder `transponder` of satellite `satellite`; stop.
    void track(int satellite, int transponder);
    void stop();
    // The page's A key: the arming tone on the uplink for the next transmission of a repeater
    // that must be woken, the repeater's tone once it is over. False when there is nothing to
    // arm or no radio to tell.
    bool arm(Program& p);
    const Arming& arming() const { return arming_; }
    // Called when the calibration of the transponder tracked has changed, to keep it; false when
    // it could not be kept.
    std::function<bool(const SatelliteEntry&, int transponder, double offsetHz)> onCalibrated;
    void calibrated();

    // The antenna: the rotator daemon's link and how the pointing works. Without one nothing
    // is pointed.
    void setRotator(std::unique_ptr<RotctldLink> link, PointingSettings settings);
    RotctldLink* rotator() { return rotator_.get(); }
    AntennaPointer& pointer() { return pointer_; }
    // Unattended: every pass of these satellites (index, transponder) is worked, the next one
    // chosen at each LOS (the higher where two overlap).
    void trackEvery(std::vector<std::pair<int, int>> satellites);
    // What is told outside the screen (the headless mode's log): AOS, LOS, each set-up, the
    // rotator's reports, the passes chosen.
    std::function<void(const std::string&)> onTell;

    // What the tracker asks of the radio as command texts, for the band the controls follow
    // (`control`: '0' main, '1' sub): a set of the other band is wrapped in "dc1;" ... "dc0;".
    // `vfo[b]`: the function in use on each band ('1' VFO B, else VFO A).
    static std::vector<std::string> Commands(const Actions& a, const Transponder& t, char control,
                                             const char vfo[2]);

private:
    void announce(Program& p, const std::vector<Event>& events);
    void tell(Program& p, const std::string& text, bool prompt);
    void serveRotator(Program& p, double now);
    void chooseNextPass(Program& p, double now);
    char controlBand() const;
    // Tone commands for the uplink (main) band, the controls moved there and back if need be.
    void sendUplink(Program& p, const std::vector<std::string>& body);
    // Commands to the radio: through the server's paced writer, or at the own writer's pace.
    void write(Program& p, const std::vector<std::string>& commands);
    std::chrono::steady_clock::time_point lineFreeAt() const;

    RigctldServer* server_;
    SatelliteClock clock_;
    std::vector<SatelliteEntry> satellites_;
    Tracker tracker_;
    SatellitePage page_;
    int tracked_ = -1, trackedTransponder_ = 0;
    uint64_t infoSeen_ = 0;        // information replies taken in
    bool linkUp_ = false;          // the radio has reported on a working link: the tracker may run
    char band_ = '0';              // the band the controls follow, when no server keeps it
    char function_[2] = {'0', '0'};
    Arming arming_;
    Actions staged_;               // asked for and not yet written: the newest values only
    bool reportComing_ = false;    // a report is being read: the staged values wait for it
    std::chrono::steady_clock::time_point nextWrite_{};  // the own writer's pace
    std::unique_ptr<RotctldLink> rotator_;
    AntennaPointer pointer_;
    double pointerRetryAt_ = 0;    // no pass was found for the antenna: looked for again then
    std::vector<std::pair<int, int>> every_;  // unattended: the satellites worked
    double passLos_ = 0;           // unattended: the LOS of the pass being worked
    bool passChosen_ = false;
    double nextChoiceAt_ = 0;
};

// Of the next passes of the satellites worked unattended, the one to work: the first to rise,
// or the highest of those that overlap it (rise before it sets). -1 when none is found.
int NextPass(const std::vector<PassSummary>& passes);

// The local time of a moment as the computer's clock shows it: "MM-DD HH:MM:SS".
std::string LocalTime(double unixSeconds);

}  // namespace rp::satellite
