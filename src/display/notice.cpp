// The notices on the prompt line: the rigctld server unkeyed the transmitter, the radio does
// not answer.
#include "display/display.h"

namespace rp {

namespace {

constexpr int kNoticeRow = 13;
constexpr int kNoticeCol = 2;
constexpr int kNoticeFg = 15;  // bright white on red
constexpr int kNoticeBg = 4;

bool standsThere(const Console& con, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const Cell& c = con.screen().cell(kNoticeRow, kNoticeCol + static_cast<int>(i));
        if (c.ch != static_cast<unsigned char>(text[i]) || c.fg != kNoticeFg || c.bg != kNoticeBg) return false;
    }
    return true;
}

}  // namespace

void ShowNotice(Program& p) {
    const std::string& text = p.st.notice;
    if (text.empty() || standsThere(p.con, text)) return;
    const CursorState cursor = noteCursor(p.con);
    p.clearPromptLine();
    p.at(kNoticeRow, kNoticeCol, kNoticeFg, kNoticeBg, text.substr(0, kCols - kNoticeCol));
    if (!p.st.noticeBeeped) {
        p.con.beep();
        p.st.noticeBeeped = true;
    }
    restoreCursor(p.con, cursor);
}

namespace {

// The notice goes; `blank`: the prompt line is left blank where it stood.
void dropNotice(Program& p, bool blank) {
    if (blank) {
        const CursorState cursor = noteCursor(p.con);
        p.clearPromptLine();
        restoreCursor(p.con, cursor);
    }
    p.st.notice.clear();
    p.st.noticeBeeped = false;
    p.st.noticeSilence = false;
}

}  // namespace

void WithdrawNotice(Program& p) {
    if (!p.st.notice.empty()) dropNotice(p, standsThere(p.con, p.st.notice));
}

void TakeDownNotice(Program& p) {
    if (!p.st.notice.empty()) dropNotice(p, true);
}

}  // namespace rp
