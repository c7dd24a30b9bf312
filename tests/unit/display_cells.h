// Helpers for the display tests: texts expected at a place of the screen in given colours,
// and a program started on COM1 with a few tones in its tone table.
#pragma once

#include <string>
#include <vector>

#include "fixture.h"

namespace rp::test {

struct Span {
    int row, col;
    std::string text;
    int fg, bg;
    bool blink = false;
};

inline Span blankSpan(int row, int col, int width) {
    return {row, col, std::string(static_cast<size_t>(width), ' '), 0, 0};
}

inline void expectSpan(const VirtualConsole& con, const Span& s) {
    SCOPED_TRACE("row " + std::to_string(s.row) + " col " + std::to_string(s.col) + " \"" +
                 s.text + "\"");
    EXPECT_EQ(con.text(s.row, s.col, static_cast<int>(s.text.size())), s.text);
    std::string wrong;
    for (size_t i = 0; i < s.text.size(); ++i) {
        const Cell& c = con.at(s.row, s.col + static_cast<int>(i));
        if (c.fg != s.fg || c.bg != s.bg || c.blink != s.blink) {
            wrong += " col " + std::to_string(s.col + static_cast<int>(i)) + ": " +
                     std::to_string(c.fg) + (c.blink ? "+blink" : "") + " on " +
                     std::to_string(c.bg);
        }
    }
    EXPECT_EQ(wrong, "") << "expected " << s.fg << (s.blink ? "+blink" : "") << " on " << s.bg;
}

inline void expectSpans(const VirtualConsole& con, const std::vector<Span>& spans) {
    for (const Span& s : spans) expectSpan(con, s);
}

// The program waits in its main loop; tone 01 is 67.0 Hz, 08 is 88.5 Hz, 12 is 100.0 Hz.
class DisplayTest : public ProgramTest {
protected:
    void SetUp() override {
        startOnCom1();
        auto& tones = prog->st.toneTable;
        tones[1] = 67.0;
        tones[8] = 88.5;
        tones[12] = 100.0;
    }
    // Counts the pauses and lets a test look at the screen as each one begins.
    void watchPauses(std::function<void(int steps)> look = nullptr) {
        platform.onPause = [this, look](int steps) {
            pauses.push_back(steps);
            if (look) look(steps);
        };
    }
    std::vector<int> pauses;
};

}  // namespace rp::test
