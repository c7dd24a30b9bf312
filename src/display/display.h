// The status display: the radio panel and the help pages, the receive handler and the reply
// intake, the completion pass that repaints the display window, the model identification; the
// server's notices on the prompt line; the port error screen.
#pragma once

#include <array>
#include <string>

#include "core/program.h"

namespace rp {

// Code page 437 characters of the panel.
constexpr char kCornerDot = '\xf9';
constexpr char kLinePointer = '\x10';  // right-pointing triangle before the active line

// The most characters the reply in progress holds: text from the radio that never ends in
// ";" is dropped rather than kept without bound.
constexpr size_t kReplyLimit = 1024;

// Draws the fixed parts of the panel (rows 1-13) from the top left corner; the display window
// is left empty. Leaves the colours black on cyan.
void DrawRadioPanel(Program& p);
// The help pages under the panel (rows 15-25).
void ShowHelpPage1(Program& p);
void ShowHelpPage2(Program& p);
// A full-screen function gives the screen back: cleared in black, the radio panel and help
// page 1 drawn afresh.
void GiveBackStatusDisplay(Program& p);

// The receive event's handler: reads every character waiting and hands it to the intake.
void OnSerialReceive(Program& p);
// One chunk of text from the radio (the receive handler cuts its reads at every ";", so a
// chunk holds no ";" unless it is exactly ";").
void AcceptChunk(Program& p, const std::string& chunk);

// The completion pass: runs when a reply has ended, repaints the status fields from the last
// information reply and gives the cursor and colours back as it found them. Throws
// LinkRecovery when the information reply is too short to hold the mode.
void CompleteReply(Program& p);

// The radio's answer to "id;": its model name over the panel label.
void IdentifyModel(Program& p, const std::string& reply);

// Where the cursor stood and the colours in force: what draws between the steps of a dialog
// (the completion pass, a notice) gives them back, since a dialog may be echoing keys after its
// prompt.
struct CursorState {
    int row, col, fg, bg;
    bool pending;  // the cursor is past column 80, waiting to wrap
};
CursorState noteCursor(const Console& con);
void restoreCursor(Console& con, const CursorState& c);

// The notice of the rigctld server (`ProgramState::notice`, the transmitter unkeyed) on the
// prompt line, in bright white on red, with one beep the first time; drawn again when
// something else has been drawn there. Only while the status display has the prompt line.
void ShowNotice(Program& p);
// The operator has pressed a key: the notice is taken down, the prompt line left blank.
void TakeDownNotice(Program& p);
// What the notice told is over (the radio answers again): it goes, and where it stands on the
// prompt line, the line is left blank.
void WithdrawNotice(Program& p);

// The port error screen with the system's reason; "C" starts over (RestartRequested), "Q"
// quits (QuitRequested).
[[noreturn]] void ShowPortError(Program& p, const std::string& reason);

// Row 5: the repeater offset of the offset digit ("0" simplex, "1" plus, "2" minus).
void ShowOffsetIndicator(Program& p, const std::string& offsetDigit);

// A tone frequency as the panel shows it: one leading blank, no trailing zeros, no point for a
// whole number (" 67", " 71.9", " 100"). An index that names no entry of the table gives " 0".
std::string toneText(const std::array<double, 39>& toneTable, long index);

}  // namespace rp
