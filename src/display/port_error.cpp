// The port error screen: the radio's port could not be opened or used.
#include "display/display.h"

namespace rp {

void ShowPortError(Program& p, const std::string& reason) {
    p.link.close();
    p.st.eventArmed = false;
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
    for (;;) {
        std::string key = p.waitKey();
        if (key == "q" || key == "Q") {
            p.con.color(7, 0);
            p.con.clear();
            throw QuitRequested{};
        }
        if (key == "c" || key == "C") throw RestartRequested{};
    }
}

}  // namespace rp
