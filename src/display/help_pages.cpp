// The two help pages under the status display (rows 15-25): page 1 lists the function keys,
// the letter keys, the tuning keys and Escape; page 2 the model identification and the
// Alt-key utilities.
#include "display/display.h"

namespace rp {

namespace {

struct HelpEntry {
    int row, col;
    const char* text;
};

const HelpEntry kPage1[] = {
    {15, 2, "F1:  FREQ SOURCE"},   {15, 30, "A KEY: SET VFO A"},      {15, 60, "S KEY: STEP ON/OFF"},
    {16, 2, "F2:  SPLIT ON/OFF"},  {16, 30, "B KEY: SET VFO B"},      {16, 60, "R KEY: READ S METER"},
    {17, 2, "F3:  M.CH SELECT"},   {17, 30, "C KEY: CTCSS ON/OFF"},   {17, 60, "T KEY: TONE ON/OFF"},
    {18, 2, "F4:  MODE SELECT"},   {18, 30, "D KEY: MAIN - SUB"},     {18, 60, "V KEY: VOICE"},
    {19, 2, "F5:  RIT ON/OFF"},    {19, 30, "F KEY: MEM FILES"},      {19, 60, "X KEY: BUSY CHECK"},
    {20, 2, "F6:  RIT DN"},        {20, 30, "L KEY: F.LOCK ON/OFF"},  {20, 60, "\x18 KEY: TUNING UP"},
    {21, 2, "F7:  RIT UP"},        {21, 30, "M KEY: MUTE ON/OFF"},    {21, 60, "\x19 KEY: TUNING DN"},
    {22, 2, "F8:  RIT CLEAR"},     {22, 30, "N KEY: TONE FREQ"},      {22, 60, "= KEY: A = B VFO"},
    {23, 2, "F9:  SCAN ON/OFF"},   {23, 30, "O KEY: SET OFFSET"},     {23, 60, "] KEY: CTCSS FREQ"},
    {24, 2, "F10: XMIT/RCVE"},     {24, 30, "P KEY: PROGRAM MEMORY"}, {24, 60, "/ KEY: AL ON/OFF"},
    {25, 2, "ESC: RESET"},         {25, 30, "Q KEY: QUIT"},           {25, 58, "PAGE DN: NEXT MENU"},
};

const HelpEntry kPage2[] = {
    {15, 1, "Z KEY: MODEL IDENTIFICATION"},
    {15, 55, "ALT-A KEY: APPEND LOGBOOK"},
    {16, 55, "ALT-D KEY: DISPLAY LOGBOOK"},
    {17, 55, "ALT-E KEY: LOGBOOK ENTRY"},
    {18, 55, "ALT-S KEY: SHELL TO DOS"},
    {19, 55, "ALT-T KEY: DATE & TIME"},
    {20, 55, "ALT-V KEY: VIEW LOGBOOK"},
    {21, 55, "  PAGE UP: FIRST MENU"},
};

// Rows 15-24 blank: each 80-character row runs on to the next without a line end.
void blankRows15To24(Program& p) {
    p.con.locate(15, 1);
    p.con.color(0, 0);
    for (int i = 0; i < 10; ++i) p.con.print(kBlankLine);
}

template <size_t N>
void writeEntries(Program& p, const HelpEntry (&entries)[N]) {
    for (const HelpEntry& e : entries) p.at(e.row, e.col, 7, 0, e.text);
}

}  // namespace

void ShowHelpPage1(Program& p) {
    blankRows15To24(p);
    // Row 25 is written over, not blanked first.
    writeEntries(p, kPage1);
    p.con.color(7, 1);
    p.con.locate(5, 23);
}

void ShowHelpPage2(Program& p) {
    blankRows15To24(p);
    // The last cell of the screen is written without scrolling.
    p.con.locate(25, 1);
    p.con.print(kBlankLine);
    writeEntries(p, kPage2);
}

}  // namespace rp
