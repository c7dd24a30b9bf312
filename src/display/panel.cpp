// The picture of the radio's front panel: a light grey panel with the black display window,
// the band mark, the step size brackets, the label, the knob marks, the title bar and the
// prompt line.
#include "display/display.h"

namespace rp {

namespace {

void knobMarks(Program& p, int row, int col) {
    p.at(row, col, 0, 0, "    ");
    p.con.color(7, 7);
    p.con.print(" ");
    p.con.color(0, 0);
    p.con.print("    ");
    p.con.color(7, 7);
    p.con.print(" ");
    p.con.color(0, 0);
    p.con.print("    ");
}

}  // namespace

void DrawRadioPanel(Program& p) {
    Console& con = p.con;
    // Rows 1-11: an 80-character row followed by a line end moves down one row only.
    con.locate(1, 1);
    con.color(1, 7);
    for (int row = 1; row <= 11; ++row) con.printLine(kBlankLine);

    con.color(0, 0);
    for (int row = 2; row <= 8; ++row) {
        con.locate(row, 4);
        con.print(std::string(74, ' '));
    }

    const std::string dot(1, kCornerDot);
    p.at(1, 2, 0, 7, dot);
    p.at(1, 79, 0, 7, dot);
    p.at(11, 2, 0, 7, dot);
    p.at(11, 79, 0, 7, dot);

    p.at(3, 6, 15, 3, "   MAIN  ");
    p.at(5, 6, 11, 0, "[");
    con.locate(5, 14);
    con.print("]");
    p.at(6, 5, 15, 0, " step size");
    p.at(10, 28, 1, 7, "KENWOOD TRIBANDER  TS-790A");

    p.at(12, 1, 15, 1, kBlankLine);
    con.locate(12, 28);
    con.print("RIGPILOT");

    knobMarks(p, 10, 4);
    knobMarks(p, 10, 64);

    p.at(13, 1, 0, 3, kBlankLine);
}

void GiveBackStatusDisplay(Program& p) {
    p.con.color(0, 0);
    p.con.locate(1, 1);
    p.con.clear();
    DrawRadioPanel(p);
    ShowHelpPage1(p);
}

}  // namespace rp
