// The command shell (Alt-S) and the date and time on the panel (Alt-T).
#include "display/display.h"
#include "logbook/logbook.h"
#include "memfiles/error_trap.h"

namespace rp {

namespace {

constexpr int kDateTimePause = 12000;  // six times the dispatcher's pause after a key

}  // namespace

void RunCommandShell(Program& p) {
    const std::string banner = "Type 'EXIT' to return to the Rigpilot";
    p.con.color(15, 0);
    p.con.clear();
    p.con.locate(2, 1);
    p.con.print(banner);
    // The radio link stays open and untouched; nothing of the program runs meanwhile.
    const bool started = p.platform.shell.run(p.con, banner);
    GiveBackStatusDisplay(p);
    if (started) return;
    ShowPromptErrorAndWait(p, " THE COMMAND SHELL CANNOT BE STARTED - PRESS ESC KEY TO RESUME ");
    p.clearPromptLine();
}

void ShowDateTime(Program& p) {
    p.con.beep();
    std::string date;
    std::string time;
    p.platform.clock.now(date, time);
    p.at(10, 26, 15, 0, "      " + date + " " + time + "     ");
    p.pause(kDateTimePause);
    p.at(10, 26, 1, 7, "  KENWOOD TRIBANDER  TS-790A  ");
}

}  // namespace rp
