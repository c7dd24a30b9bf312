/*
 * Turns the satellite list and the tracker's state into eleven text rows, and turns keys into
 * requests for the caller. rows() brings the passes up to date, then builds the title, the list
 * and the block for the selected satellite; draw() compares the result with drawn_ and prints what
 * differs. key() moves the selection and steps the tracker's tuning and calibration itself, while
 * tracking, stopping, arming and typing a frequency are left to the caller through the PageAction
 * returned. The selection (selected_, transponder_) is apart from what is tracked: a satellite
 * counts as tracked when chosen_ names it and the tracker has something chosen.
 */
#include "satellite/page.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/console.h"
#include "platform/key_codes.h"
#include "orbit/utc.h"

namespace rp::satellite {

namespace {

constexpr int kCols = 80;
constexpr int kTitleFg = 15, kTitleBg = 1;  // bright white on blue
constexpr int kTextFg = 7, kTextBg = 0;     // as the help pages
constexpr int kChosenFg = 14;               // yellow: the row under the choice

// Pads or cuts to exactly 80 characters, so that a short row also wipes what stood to its right
// before.
std::string Fit(std::string s) {
    s.resize(kCols, ' ');
    return s;
}

// The attribute lets the compiler check the arguments against the format. It needs a declaration
// of its own, because GCC does not take it in this place on a definition.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
    char buf[256];
    va_list args;
    va_start(args, format);
    // Text beyond 255 characters is cut, not overrun; that is still more than three screen rows.
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return buf;
}

std::string SignedHz(double hz) { return Printf("%+.0f HZ", hz); }

// A passband in MHz to the kilohertz ("435.800-435.900"), a single frequency to the hertz.
std::string Passband(double low, double high) {
    if (low == high) return Megahertz(low);
    return Printf("%.3f-%.3f", low / 1e6, high / 1e6);
}

const char* ModeName(Mode m) {
    switch (m) {
        case kLsb: return "LSB";
        case kUsb: return "USB";
        case kCw: return "CW";
        case kFm: return "FM";
    }
    return "?";
}

// A key without a character of its own comes as two characters, a zero and its scan code. Anything
// else gives 0, and the cast keeps codes from 128 up positive.
int ScanOf(const std::string& key) { return key.size() == 2 && key[0] == '\0' ? static_cast<unsigned char>(key[1]) : 0; }

}  // namespace

std::string Megahertz(double hz) {
    const long long h = std::llround(hz);
    return Printf("%lld.%03lld.%03lld", h / 1000000, h / 1000 % 1000, h % 1000);
}

// The point decides the unit: "435.65" is MHz and gives 435650000, "435650000" is taken as hertz
// unchanged. The checks let only digits and one point through to strtod, which would otherwise
// accept signs, exponents and hexadecimal.
std::optional<double> ParseTypedFrequency(const std::string& text) {
    if (text.empty() || text.size() > 14) return std::nullopt;
    const size_t dot = text.find('.');
    if (text.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
    if (dot != std::string::npos && text.find('.', dot + 1) != std::string::npos) return std::nullopt;
    // A digit must stand on both sides of the point, so ".5" and "435." are refused. Without a
    // point, dot + 1 wraps to 0, which cannot equal the size of a text already known not to be
    // empty.
    if (dot == 0 || dot + 1 == text.size()) return std::nullopt;
    const double v = std::strtod(text.c_str(), nullptr);
    return dot == std::string::npos ? v : v * 1e6;
}

// The list and the tracker are held by reference: both must outlive the page.
SatellitePage::SatellitePage(std::vector<SatelliteEntry>& satellites, Tracker& tracker,
                             std::function<std::string(double)> localTime)
    : satellites_(satellites), tracker_(tracker), localTime_(std::move(localTime)) {}

// A result is kept until a found pass has ended or passKnown is cleared, so the search does not
// run at every redraw.
void SatellitePage::refreshPasses(double now) {
    for (SatelliteEntry& s : satellites_) {
        if (!s.findPass) continue;
        if (s.passKnown && !(s.pass.kind == PassSummary::Found && s.pass.los < now)) continue;
        s.pass = s.findPass(now);
        s.passKnown = true;
    }
}

// The first two marks are independent: ">" is the selection, "*" the satellite tracked. A
// satellite that cannot be worked returns with its reason before its pass is looked at.
std::string SatellitePage::listRow(int index, double now) const {
    const SatelliteEntry& s = satellites_[static_cast<size_t>(index)];
    std::string row = index == selected_ ? ">" : " ";
    row += index == chosen_ && tracker_.chosen() ? "* " : "  ";
    row += Printf("%-10.10s ", s.name.c_str());
    if (s.outsideBands) return row + "OUTSIDE THE RADIO'S BANDS";
    if (s.transponders.empty()) return row + "NO TRANSPONDER IN THE TABLE";
    switch (s.pass.kind) {
        case PassSummary::Found: {
            const std::string aos = localTime_(s.pass.aos), los = localTime_(s.pass.los);
            const std::string aosUtc = orbit::formatUtc(s.pass.aos), losUtc = orbit::formatUtc(s.pass.los);
            // The local text starts with "MM-DD ", which AOS keeps and LOS drops with substr(6).
            // The UTC texts give their eight characters from position 11; substr throws if a text
            // is shorter than its start position.
            row += Printf("AOS %s %sZ  MAX %2.0f  LOS %s %sZ", aos.c_str(), aosUtc.substr(11, 8).c_str(),
                          s.pass.maxElevationDeg, los.substr(6).c_str(), losUtc.substr(11, 8).c_str());
            // refreshPasses() has replaced the passes that ended before `now`, so an AOS already
            // behind means the satellite is up.
            if (s.pass.aos <= now) row += "  UP";
            return row;
        }
        case PassSummary::NoneSoon: return row + "NO PASS IN 24 HOURS";
        case PassSummary::NeverRises: return row + "NEVER RISES HERE";
        case PassSummary::AlwaysUp: return row + "ALWAYS UP";
        case PassSummary::Failed: return row + "ORBIT CANNOT BE COMPUTED";
    }
    return row;
}

// Row 0 is the title, 1-5 the list, 6 the transponder, 7 the look, 8 and 9 the links, 10 the keys.
// Rows left unset stay empty strings until the last loop pads them, which blanks them on the
// screen.
std::array<std::string, kPageRows> SatellitePage::rows(double now) {
    refreshPasses(now);
    std::array<std::string, kPageRows> r;
    std::string title = " SATELLITES";
    if (!message_.empty()) title += "  " + message_;
    const std::string clock = "SAT CLOCK " + orbit::formatUtc(now) + " ";
    // A long message loses its end here, so the clock keeps its place at the right.
    title.resize(kCols - clock.size(), ' ');
    r[0] = title + clock;
    for (int i = 0; i < kListRows; ++i) {
        const int index = top_ + i;
        r[static_cast<size_t>(1 + i)] =
            Fit(index < static_cast<int>(satellites_.size()) ? listRow(index, now) : "");
    }
    if (satellites_.empty()) r[2] = Fit("  " + empty_);
    if (!satellites_.empty()) {
        const SatelliteEntry& s = satellites_[static_cast<size_t>(selected_)];
        const bool tracked = selected_ == chosen_ && tracker_.chosen();
        if (!s.transponders.empty()) {
            // While tracked, the transponder comes from the tracker and not from the list, so the
            // rows show the one being worked.
            const Transponder& t = tracked ? *tracker_.transponder() : s.transponders[static_cast<size_t>(transponder_)];
            std::string kind = t.fm ? "FM" : t.inverting ? "LINEAR INV" : "LINEAR";
            r[6] = Printf("  %d/%zu %s%s%s  DN %s  UP %s  %s/%s", transponder_ + 1, s.transponders.size(),
                          t.name.c_str(), t.name.empty() ? "" : " ", kind.c_str(), Passband(t.downLowHz, t.downHighHz).c_str(),
                          t.hasUplink() ? Passband(t.upLowHz, t.upHighHz).c_str() : "NONE", ModeName(UplinkMode(t)),
                          ModeName(DownlinkMode(t)));
            if (t.fm && t.toneHz > 0) r[6] += Printf("  TONE %.1f", t.toneHz);
            // A repeater that must be woken: A arms it.
            if (t.fm && t.armToneHz > 0) r[6] += Printf(" ARM %.1f (A)", t.armToneHz);
            // The look and both links: of the transponder tracked, else of the one selected.
            std::optional<orbit::Look> look = s.look ? s.look(now) : std::nullopt;
            View v;
            if (tracked) {
                v = tracker_.view(now);
            } else if (look) {
                // Not tracked, the links are a preview for the middle of the downlink passband.
                // The calibration offset goes in before the Doppler shift and comes off again in
                // the Doppler figure: satellite 435650000, offset 500 and radio 435660000 show
                // +9500 HZ, with the 500 under CAL.
                v.look = look;
                v.downSatHz = (t.downLowHz + t.downHighHz) / 2;
                v.upSatHz = UplinkFor(t, v.downSatHz);
                v.downRadioHz = orbit::downlinkHeardHz(v.downSatHz + t.downOffsetHz, look->rangeRateKmS);
                v.upRadioHz = orbit::uplinkToSendHz(v.upSatHz, look->rangeRateKmS);
                v.downDopplerHz = v.downRadioHz - v.downSatHz - t.downOffsetHz;
                v.upDopplerHz = v.upRadioHz - v.upSatHz;
            }
            if (v.look) {
                const orbit::Look& l = *v.look;
                std::string state = !tracked ? "" : v.tracking ? "TRACKING" : "WAITING FOR THE PASS";
                if (rotatorText) {
                    // With a rotator the range rate gives way to where the antenna is.
                    r[7] = Printf("  AZ %5.1f  EL %5.1f  ROTATOR %-21s %s", l.azimuthDeg, l.elevationDeg,
                                  rotatorText().c_str(), state.c_str());
                } else {
                    r[7] = Printf("  AZ %5.1f  EL %5.1f  RANGE %5.0f KM  RATE %+6.3f KM/S  %s", l.azimuthDeg,
                                  l.elevationDeg, l.rangeKm, l.rangeRateKmS, state.c_str());
                }
                // The Doppler field is nine wide, enough for "+10000 HZ", so CAL does not move as
                // the shift changes.
                r[8] = Printf("  DOWN  SAT %s  RADIO %s  DOPPLER %-9s CAL %s", Megahertz(v.downSatHz).c_str(),
                              Megahertz(v.downRadioHz).c_str(), SignedHz(v.downDopplerHz).c_str(),
                              SignedHz(t.downOffsetHz).c_str());
                if (t.hasUplink()) {
                    r[9] = Printf("  UP    SAT %s  RADIO %s  DOPPLER %s", Megahertz(v.upSatHz).c_str(),
                                  Megahertz(v.upRadioHz).c_str(), SignedHz(v.upDopplerHz).c_str());
                }
            } else if (s.look) {
                // The satellite has a look function but no look came for this moment. Without such
                // a function the row stays blank.
                r[7] = "  ORBIT CANNOT BE COMPUTED AT THIS TIME";
            }
        }
    }
    // \x18 and \x19 are the up and down arrows of the PC character set. The space after \x19 ends
    // the escape, which would otherwise swallow the digits of 100.
    r[10] = "PGUP/PGDN SAT  TAB XPDR  ENTER TRACK/STOP  \x18\x19 100 HZ  LT/RT 1 KHZ  F FREQ  +/- CAL  ESC";
    for (std::string& row : r) row = Fit(row);
    return r;
}

void SatellitePage::draw(Console& con, double now) {
    const auto r = rows(now);
    for (int i = 0; i < kPageRows; ++i) {
        const size_t k = static_cast<size_t>(i);
        // The row under the choice goes in another colour: it is told apart in the cache too.
        const bool mark = i >= 1 && i <= kListRows && top_ + i - 1 == selected_;
        const std::string cached = (mark ? "*" : " ") + r[k];
        // An entry emptied by reset() can never equal a cached row, which has 81 characters with
        // its mark, so every row is then written.
        if (drawn_[k] == cached) continue;
        drawn_[k] = cached;
        con.locate(kPageTop + i, 1);
        if (i == 0) {
            con.color(kTitleFg, kTitleBg);
        } else {
            con.color(mark ? kChosenFg : kTextFg, kTextBg);
        }
        // The last row stops one short of the corner, so the screen never scrolls.
        con.print(i == kPageRows - 1 ? r[k].substr(0, kCols - 1) : r[k]);
    }
}

void SatellitePage::erase(Console& con) {
    con.color(0, 0);
    for (int i = 0; i < kPageRows; ++i) {
        con.locate(kPageTop + i, 1);
        // Row 25 runs to the corner: the screen does not scroll when its last cell is written.
        con.print(std::string(kCols, ' '));
    }
    // The screen no longer holds what drawn_ says; without this the next draw() would skip
    // unchanged rows and leave them blank.
    reset();
}

// The order of the checks matters: Esc and paging first, then what needs a selected satellite,
// then what needs that satellite to be tracked.
PageAction SatellitePage::key(const std::string& key, double now) {
    const int scan = ScanOf(key);
    const int count = static_cast<int>(satellites_.size());
    const auto select = [&](int to) {
        if (count == 0) return PageAction::None;
        // Wraps at both ends: with three satellites, going up from 0 gives (-1 % 3 + 3) % 3 = 2.
        // The check for an empty list above keeps the division from being by zero.
        selected_ = (to % count + count) % count;
        // The old number belongs to the satellite just left and could lie beyond the new one's
        // transponders.
        transponder_ = 0;
        if (selected_ < top_) top_ = selected_;
        // Scrolls just far enough: selecting index 7 with top_ at 0 gives top_ 3, and the list
        // shows 3 to 7.
        if (selected_ >= top_ + kListRows) top_ = selected_ - kListRows + 1;
        return PageAction::Redraw;
    };
    if (key == keys::kEscape) return PageAction::Leave;
    if (scan == keys::kPgDn) return select(selected_ + 1);
    if (scan == keys::kPgUp) return select(selected_ - 1);
    if (count == 0) return PageAction::None;
    const SatelliteEntry& s = satellites_[static_cast<size_t>(selected_)];
    const bool tracked = selected_ == chosen_ && tracker_.chosen();
    if (key == "\t") {
        // With a single transponder Tab must not ask for the same one to be tracked again; with
        // none, the modulo below would divide by zero.
        if (s.transponders.size() < 2) return PageAction::None;
        transponder_ = (transponder_ + 1) % static_cast<int>(s.transponders.size());
        // A new transponder of the satellite tracked is tracked at once.
        return tracked ? PageAction::Track : PageAction::Redraw;
    }
    if (key == keys::kEnter) {
        if (s.transponders.empty()) return PageAction::None;
        return tracked ? PageAction::Stop : PageAction::Track;
    }
    // Everything below works on the tracker's current transponder, which is dereferenced without a
    // further check.
    if (!tracked) return PageAction::None;
    double step = 0;
    if (scan == keys::kUp) step = kTuneStepHz;
    if (scan == keys::kDown) step = -kTuneStepHz;
    if (scan == keys::kRight) step = kTuneBigStepHz;
    if (scan == keys::kLeft) step = -kTuneBigStepHz;
    // The step stays 0 for keys other than the arrows, which then fall through to the letters and
    // signs.
    if (step != 0) return tracker_.tune(step) ? PageAction::Tuned : PageAction::None;
    if (key == "f" || key == "F") return tracker_.transponder()->fm ? PageAction::None : PageAction::TypeFrequency;
    if (key == "a" || key == "A") return tracker_.transponder()->armToneHz > 0 ? PageAction::Arm : PageAction::None;
    if (key == "+" || key == "-") {
        tracker_.calibrate(key == "+" ? kCalibrationStepHz : -kCalibrationStepHz);
        return PageAction::Calibrated;
    }
    (void)now;
    return PageAction::None;
}

}  // namespace rp::satellite
