// The satellite page: in the help area (rows 15-25), under the radio's panel, the satellites of
// the transponder table with their next passes, the one chosen with its transponder, and while
// it is tracked the look, the Doppler and both links in the satellite's frame and on the radio.
// The page is text in rows; what it shows and what its keys do are worked out here without a
// screen, the drawing writes only the rows that changed.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "satellite/tracker.h"

namespace rp {
class Console;
}

namespace rp::satellite {

// The next pass of a satellite, or why there is none.
struct PassSummary {
    enum Kind { Found, NoneSoon, NeverRises, AlwaysUp, Failed } kind = NoneSoon;
    double aos = 0, tca = 0, los = 0;
    double maxElevationDeg = 0;
};

// One satellite of the table as the page offers it.
struct SatelliteEntry {
    std::string name;
    std::vector<Transponder> transponders;  // those the radio can tune
    std::vector<size_t> tableLines;         // each one's line in the transponder table
    bool outsideBands = false;              // it has transponders, none in the radio's bands
    orbit::LookFunction look;
    // The first pass whose LOS comes after a moment.
    std::function<PassSummary(double from)> findPass;
    PassSummary pass;  // the one shown
    bool passKnown = false;
};

// What a key on the page asks for.
enum class PageAction {
    None,
    Leave,           // Esc
    Redraw,          // the choice on the page moved
    Track,           // Enter on a satellite not tracked: track its transponder
    Stop,            // Enter on the one tracked: stop
    Tuned,           // the downlink moved (arrows)
    TypeFrequency,   // F: the operator types a downlink frequency
    Calibrated,      // + or -: the downlink offset moved by 10 Hz
    Arm,             // A: the arming tone for the next transmission (a repeater to be woken)
};

constexpr int kPageTop = 15;    // the page's first row
constexpr int kPageRows = 11;   // rows 15-25
constexpr int kListRows = 5;    // satellites shown at once
constexpr double kTuneStepHz = 100;      // Up / Down
constexpr double kTuneBigStepHz = 1000;  // Right / Left
constexpr double kCalibrationStepHz = 10;

class SatellitePage {
public:
    // `localTime`: a moment (seconds since the epoch) as the computer's clock shows it in local
    // time, "MM-DD HH:MM:SS".
    SatellitePage(std::vector<SatelliteEntry>& satellites, Tracker& tracker,
                  std::function<std::string(double)> localTime);

    // The key (as the console gives it) at `now` on the satellite clock.
    PageAction key(const std::string& key, double now);
    // The rows as they stand at `now`; the passes shown are brought up to date first.
    std::array<std::string, kPageRows> rows(double now);
    // Writes the rows that differ from those written last (all after reset()).
    void draw(Console& con, double now);
    void reset() { drawn_ = {}; }
    // Blanks the page's rows (15-25, black on black) as it goes, so that the help page drawn
    // after it shows nothing of it: page 1 writes its row 25 over what stands there.
    void erase(Console& con);

    int selected() const { return selected_; }
    int transponder() const { return transponder_; }
    // The satellite being tracked (chosen), or -1.
    int chosen() const { return chosen_; }
    void setChosen(int index) { chosen_ = index; }
    // A line about what happened last (AOS, LOS, a dial followed), shown on the page.
    void setMessage(const std::string& text) { message_ = text; }
    // What the page says when it has no satellites (what is missing).
    void setEmptyText(const std::string& text) { empty_ = text; }
    // The rotator's reported position as the look's row shows it beside the wanted one; none
    // without a rotator.
    std::function<std::string()> rotatorText;

private:
    void refreshPasses(double now);
    std::string listRow(int index, double now) const;

    std::vector<SatelliteEntry>& satellites_;
    Tracker& tracker_;
    std::function<std::string(double)> localTime_;
    int selected_ = 0;
    int transponder_ = 0;
    int top_ = 0;
    int chosen_ = -1;
    std::string message_;
    std::string empty_ = "NO SATELLITES: NO ELEMENT SETS FOR THE TRANSPONDER TABLE'S SATELLITES";
    std::array<std::string, kPageRows> drawn_{};
};

// "435.648.123": a frequency in hertz as the panel writes it, to the hertz.
std::string Megahertz(double hz);
// A typed downlink frequency: MHz with a decimal point ("435.65", "435.650.5" no) or whole
// hertz ("435650000"); nothing for anything else.
std::optional<double> ParseTypedFrequency(const std::string& text);

}  // namespace rp::satellite
