/*
 * Draws a question, takes a key from a range and echoes it; blanking the line afterwards is left
 * to the caller.
 */
#include "commands/prompt_line.h"

namespace rp {

void AskOnPromptLine(Program& p, int col, const std::string& question) {
    p.con.locate(kPromptRow, col);
    p.con.color(kPromptFg, kPromptBg);
    p.con.beep();
    p.con.print(question);
}

char WaitForKeyIn(Program& p, char lo, char hi, Discard discard) {
    if (discard != Discard::Never) p.discardTypeAhead();
    for (;;) {
        const char c = p.waitKey()[0];
        if (c >= lo && c <= hi) return c;
        if (discard == Discard::BeforeEveryKey) p.discardTypeAhead();
    }
}

void EchoOnPromptLine(Program& p, int col, char c) {
    // The tone prompt echoes from column 64, so its 17th digit lands in column 80 and later ones
    // are not drawn.
    if (col > kCols) return;
    p.at(kPromptRow, col, kPromptFg, kPromptBg, std::string(1, c));
}

std::string RadioModeDigit(char menuKey) {
    switch (menuKey) {
        case '1': return "4";  // FM
        case '2': return "2";  // USB
        case '3': return "1";  // LSB
        case '4': return "3";  // CW
        case '5': return "7";  // CW narrow
        // Not reached from the mode questions, which accept only '1' to '5'.
        default: return "";
    }
}

}  // namespace rp
