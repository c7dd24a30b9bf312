// The port error screen: the radio's port could not be opened or used.
#include "display/display.h"

#include <chrono>

namespace rp {

namespace {

// With --reconnect (always when headless) the port is tried again this often.
constexpr auto kReopenEvery = std::chrono::seconds(1);

}  // namespace

void ShowPortError(Program& p, const std::string& reason) {
    const bool wasWorking = p.st.eventArmed;
    p.link.close();
    p.st.eventArmed = false;
    if (p.platform.events) p.platform.events->portFailed(reason, wasWorking);
    p.con.clear();
    p.con.color(15, 0);
    p.at(12, 3, 15, 0, " An I/O ERROR was detected in trying to initialize the Comport you selected.");
    p.con.locate(14, 11);
    p.con.printLine(" Choose alternate Comport and/or check wiring from IF-232C. ");
    p.con.locate(16, 23);
    p.con.printLine(" Press C to continue or Q to quit. ");
    if (!reason.empty()) {
        // The system's own words for what went wrong, on a row of their own.
        std::string why = " " + reason + " ";
        if (why.size() > 76) why.resize(76);
        p.at(19, 3, 7, 0, why);
    }
    // With --reconnect (always when headless) the same device is opened again every second;
    // once it opens, the program starts over on it as "C" does, without the port question.
    const std::string path = p.platform.reconnect || p.platform.headless ? p.portPath() : "";
    for (;;) {
        std::string key = path.empty() ? p.waitKey() : p.waitKeyFor(kReopenEvery);
        if (key == "q" || key == "Q") {
            p.con.color(7, 0);
            p.con.clear();
            throw QuitRequested{};
        }
        if (key == "c" || key == "C") throw RestartRequested{};
        if (path.empty() || !key.empty()) continue;
        try {
            p.openPort(false);
            p.link.close();
        } catch (PortFailure& again) {
            if (p.platform.events) p.platform.events->portFailed(again.reason, false);
            continue;
        }
        p.restartOnPort = p.st.portKey;
        throw RestartRequested{};
    }
}

}  // namespace rp
