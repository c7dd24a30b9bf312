// The completion pass: after every reply the display window is repainted from the last
// information reply, the busy mark flashes, the S-meter bar is drawn, a tone frequency is
// shown once after CTCSS was switched on, the notes of the memory channel go on the prompt
// line (unless a dialog has it) and the model identification gets its turn.
#include <cstdio>

#include "display/display.h"

namespace rp {

namespace {

constexpr int kBusyPause = 700;
constexpr int kMeterPause = 550;

// A field written in black on black.
void blank(Program& p, int row, int col, int width) {
    p.at(row, col, 0, 0, std::string(static_cast<size_t>(width), ' '));
}

}  // namespace

CursorState noteCursor(const Console& con) {
    return {con.row(), con.col(), con.fg(), con.bg(), con.screen().pending()};
}

void restoreCursor(Console& con, const CursorState& c) {
    if (c.pending) {
        // The only way to a pending cursor is to write column 80: write back what is there.
        const Cell& cell = con.screen().cell(c.row, kCols);
        con.locate(c.row, kCols);
        con.color(cell.fg + (cell.blink ? 16 : 0), cell.bg);
        con.print(std::string(1, static_cast<char>(cell.ch)));
    } else {
        con.locate(c.row, c.col);
    }
    con.color(c.fg, c.bg);
}

namespace {

void showBusyMark(Program& p) {
    RadioStatus& s = p.st.status;
    const std::string busy = charAt(s.lastBusyReply, 3);
    if (busy == "0") {
        blank(p, 8, 27, 4);
    } else if (busy == "1") {
        p.at(8, 27, 14, 0, "BUSY");
    }
    s.lastBusyReply.clear();
}

void showActiveLine(Program& p) {
    const RadioStatus& s = p.st.status;
    int row;
    std::string name;
    if (s.functionDigit == "0") {
        row = 4;
        name = "A  - ";
    } else if (s.functionDigit == "1") {
        row = 5;
        name = "B  - ";
    } else if (s.functionDigit == "2") {
        p.at(6, 39, 15, 0, "M.CH ");
        p.con.color(11, 0);
        p.con.print(s.memoryChannel + " -");
        p.con.color(15, 0);
        p.con.print(s.frequencyText);
        return;
    } else {
        return;
    }
    p.at(row, 39, 15, 0, "VFO ");
    p.con.color(11, 0);
    p.con.print(name);
    p.con.color(15, 0);
    p.con.print(s.frequencyText);
}

void showMode(Program& p, const std::string& modeDigit) {
    static const char* const kModes[] = {nullptr, "LSB  ", "USB  ", "CW   ", "FM   ",
                                         nullptr, nullptr, "CW-N"};
    if (modeDigit.size() != 1 || modeDigit[0] < '1' || modeDigit[0] > '7') return;
    const char* text = kModes[modeDigit[0] - '0'];
    if (text) p.at(p.con.row(), 32, 14, 0, text);
}

void showLinePointer(Program& p, const std::string& functionDigit) {
    if (functionDigit.size() != 1 || functionDigit[0] < '0' || functionDigit[0] > '2') return;
    const int active = 4 + (functionDigit[0] - '0');
    const std::string pointer(1, kLinePointer);
    for (int row = 4; row <= 6; ++row) p.at(row, 37, 11, 0, row == active ? pointer : "  ");
}

void showMeterBar(Program& p, long units) {
    blank(p, 3, 60, 16);
    // The bar stays on its own row: columns 60-80 hold at most 21 units.
    if (units > kCols - 59) units = kCols - 59;
    p.at(3, 60, 15, 0, std::string(static_cast<size_t>(units < 7 ? units : 7), '/'));
    if (units > 7) {
        p.con.color(12, 0);
        p.con.print(std::string(static_cast<size_t>(units - 7), '/'));
    }
    p.pause(kMeterPause);
    blank(p, 3, 60, 15);
}

}  // namespace

std::string toneText(const std::array<double, 39>& toneTable, long index) {
    const double hz = index >= 1 && index < static_cast<long>(toneTable.size()) ? toneTable[index] : 0.0;
    char buf[32];
    std::snprintf(buf, sizeof buf, " %.6g", hz);
    return buf;
}

void ShowOffsetIndicator(Program& p, const std::string& offsetDigit) {
    blank(p, 5, 19, 9);
    if (offsetDigit == "0") {
        p.at(5, 20, 15, 0, "simplex");
        p.con.printLine("");
    } else if (offsetDigit == "1") {
        p.at(5, 19, 15, 0, "+ offset");
    } else if (offsetDigit == "2") {
        p.at(5, 19, 15, 0, "- offset");
    }
}

void CompleteReply(Program& p) {
    ProgramState& st = p.st;
    RadioStatus& s = st.status;
    const std::string& L = s.lastInfoReply;

    const CursorState cursor = noteCursor(p.con);

    showBusyMark(p);
    p.pause(kBusyPause);
    blank(p, 8, 27, 4);

    s.frequencyDigits = chars(L, 3, 13);
    s.functionDigit = charAt(L, 31);
    s.frequencyField = chars(L, 4, 11);
    s.frequencyText = buildFrequencyText(s.frequencyField, L);
    s.memoryChannel = memoryChannelOf(L);

    // While a dialog asks on the prompt line, its question and echo stay (the first pass
    // after it writes the notes).
    if (s.functionDigit == "2" && !st.promptLineOwned) {
        const long slot = numericValue(chars(L, 27, 28));
        std::string notes = slot < kChannelSlots ? st.channelTable[static_cast<size_t>(slot)].notes : "";
        // Columns 2-80: the notes never run into the help area.
        if (notes.size() > kCols - 1) notes.resize(kCols - 1);
        p.clearPromptLine();
        p.at(13, 2, 15, 3, notes);
        p.con.printLine("");
    }

    showActiveLine(p);

    // An empty memory channel: the frequency field of the last reply is all zeros.
    const std::string tail = L.size() > 37 ? L.substr(L.size() - 37) : L;
    if (tail.compare(0, 10, "IF00000000") == 0) p.at(6, 48, 7, 0, "   .   .                    ");

    if (L.size() < 30) throw LinkRecovery{};
    s.modeDigit = charAt(L, 30);
    showMode(p, s.modeDigit);

    s.splitFlag = charAt(L, 33);
    showLinePointer(p, s.functionDigit);
    if (s.splitFlag == "1" && L.compare(0, 2, "IF") == 0) {
        p.at(3, 44, 12, 0, "SPLIT");
    } else if (s.splitFlag == "0") {
        blank(p, 3, 44, 5);
    }

    s.toneFlag = charAt(L, 34);
    blank(p, 8, 66, 10);
    s.toneNumber = chars(L, 35, 36);
    if (st.toneShowPending == "1") {
        const std::string shown = toneText(st.toneTable, numericValue(chars(s.lastToneReply, 3, 4)));
        p.at(8, 37, 11, 0, shown);
        st.toneShowPending = "0";
    }
    std::string tone = toneText(st.toneTable, numericValue(s.toneNumber));
    if (tone.size() < 5) tone += "   ";
    if (s.toneFlag == "1") p.at(8, 70, 11, 0, tone);

    s.ritFlag = charAt(L, 24);
    if (s.ritFlag == "1") {
        p.at(8, 51, 12, 0, "RIT");
    } else if (s.ritFlag == "0") {
        blank(p, 8, 51, 3);
    }

    p.at(5, 8, 15, 0, chars(L, 14, 18));

    if (s.toneFlag == "1") {
        p.at(8, 66, 12, 0, "TONE");
    } else if (s.toneFlag == "0") {
        blank(p, 8, 66, 4);
    }

    s.offsetDigit = charAt(L, 37);
    ShowOffsetIndicator(p, s.offsetDigit);

    const std::string scan = charAt(L, 32);
    if (scan == "0") {
        blank(p, 8, 45, 4);
    } else if (scan == "1") {
        p.at(8, 45, 10 + 16, 0, "SCAN");
    }

    const std::string r = chars(L, 19, 23);
    if (s.ritFlag == "1") {
        p.at(5, 61, 15, 0, chars(r, 1, 2) + "." + chars(r, 3, 4) + " KHZ");
    } else if (s.ritFlag == "0") {
        blank(p, 5, 61, 9);
    }

    p.at(2, 61, 15, 0, "SUB RX S-METER");
    blank(p, 3, 60, 15);
    if (s.lastMeterReply == s.replyInProgress) showMeterBar(p, numericValue(chars(s.lastMeterReply, 3, 6)));

    const std::string transmit = charAt(L, 29);
    if (transmit == "0") {
        p.at(8, 5, 10, 0, "RCVE");
    } else if (transmit == "1") {
        p.at(8, 5, 12, 0, "XMIT");
    }

    IdentifyModel(p, s.replyInProgress);
    s.replyInProgress.clear();

    restoreCursor(p.con, cursor);
}

}  // namespace rp
