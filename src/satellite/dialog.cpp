// The satellite page as the operator works it: Alt-P opens it in the help area, its keys run
// until Esc, and the help page comes back. Meanwhile the step boundary goes on: the radio's
// replies are shown on the panel, the clients served, the tracker run.
#include <chrono>
#include <cmath>

#include "core/program.h"
#include "display/display.h"
#include "platform/console.h"
#include "satellite/dialog.h"
#include "satellite/service.h"

namespace rp::satellite {

namespace {

constexpr int kPromptRow = 13;

// F on the page: a downlink frequency typed on the prompt line, in the satellite's frame.
void TypeDownlink(Program& p, SatelliteService& s) {
    const PromptLineOwner owner(p);
    p.con.beep();
    p.clearPromptLine();
    p.at(kPromptRow, 2, 15, 3, "DOWNLINK MHZ? ");
    const std::string text = p.readLine(14);
    p.clearPromptLine();
    const auto hz = ParseTypedFrequency(text);
    if (!hz) {
        if (!text.empty()) s.page().setMessage("NOT A FREQUENCY");
        p.con.beep();
        return;
    }
    // A frequency beyond the passband tunes to its edge, and the page says so.
    const auto& t = s.tracker().transponder();
    const bool beyond = t && (*hz < t->downLowHz || *hz > t->downHighHz);
    if (!s.tracker().tuneTo(*hz)) {
        p.con.beep();  // already there
    } else if (beyond) {
        s.page().setMessage("KEPT TO THE PASSBAND");
    }
}

}  // namespace

void RunSatellitePage(Program& p, SatelliteService& s) {
    SatellitePage& page = s.page();
    page.reset();
    p.con.locate(14, 1);
    p.con.color(0, 0);
    p.con.print(kBlankLine);
    double drawnFor = -1;
    for (;;) {
        const double now = s.satNow();
        // Once a second, on the second: only the rows that changed are written.
        if (std::floor(now) != drawnFor) {
            drawnFor = std::floor(now);
            page.draw(p.con, now);
        }
        // The wait wakes for a key, the radio, the clients and the tracker's next step, or at
        // the next second for the clock.
        const auto untilNextSecond = std::chrono::microseconds(
            static_cast<long long>(std::ceil((std::floor(now) + 1 - now) * 1e6)));
        const std::string key = p.waitKeyFor(untilNextSecond);
        if (key.empty()) continue;
        const PageAction action = page.key(key, s.satNow());
        if (action == PageAction::Leave) break;
        switch (action) {
            case PageAction::Track: s.track(page.selected(), page.transponder()); break;
            case PageAction::Stop: s.stop(); break;
            case PageAction::TypeFrequency: TypeDownlink(p, s); break;
            case PageAction::Calibrated: s.calibrated(); break;
            case PageAction::Arm:
                if (!s.arm(p)) p.con.beep();
                break;
            default: break;
        }
        page.draw(p.con, s.satNow());
    }
    page.erase(p.con);
    ShowHelpPage1(p);
}

}  // namespace rp::satellite
