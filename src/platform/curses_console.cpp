#include "platform/curses_console.h"

#include <cerrno>
#include <climits>
#include <cwchar>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/key_codes.h"

namespace rp {

namespace {

volatile std::sig_atomic_t gEndSignal = 0;
termios gSavedTermios{};
bool gHaveSavedTermios = false;

void onEndSignal(int sig) { gEndSignal = sig; }

// A crash: put the terminal back as it was, then die of the same signal.
void onCrashSignal(int sig) {
    static const char reset[] = "\033[0m\033[?25h\033[?1049l\r\n";
    if (gHaveSavedTermios) ::tcsetattr(STDIN_FILENO, TCSANOW, &gSavedTermios);
    ssize_t ignored = ::write(STDOUT_FILENO, reset, sizeof reset - 1);
    (void)ignored;
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void installSignals() {
    struct sigaction sa {};
    sa.sa_handler = onEndSignal;
    sigemptyset(&sa.sa_mask);
    for (int s : {SIGTERM, SIGHUP, SIGINT}) sigaction(s, &sa, nullptr);
    struct sigaction crash {};
    crash.sa_handler = onCrashSignal;
    sigemptyset(&crash.sa_mask);
    crash.sa_flags = SA_RESETHAND;
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(s, &crash, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

// PC text colours in the order of the terminal's colour numbers.
const short kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                              COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// What a cell's code page 437 byte looks like on this terminal: its Unicode character where
// the locale can show it, else an ASCII look-alike for the panel's own signs, else "?".
wchar_t glyph(unsigned char ch, bool utf8) {
    if (ch < 32 || ch == 127) {
        switch (ch) {
            case 16: return utf8 ? L'\u25BA' : L'>';
            case 24: return utf8 ? L'\u2191' : L'^';
            case 25: return utf8 ? L'\u2193' : L'v';
            default: return L' ';
        }
    }
    if (ch < 128) return static_cast<wchar_t>(ch);
    const auto wc = static_cast<wchar_t>(cp437::toUnicode(ch));
    if (utf8) return wc;
    char mb[MB_LEN_MAX];
    std::mbstate_t state{};
    if (std::wcrtomb(mb, wc, &state) != static_cast<size_t>(-1)) return wc;
    if (ch == 196) return L'-';
    if (ch == 249) return L'.';
    return L'?';
}

}  // namespace

CursesConsole::CursesConsole() {
    std::setlocale(LC_ALL, "");
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        throw ConsoleUnavailable{"standard input and output must be a terminal"};
    }
    checkTerminalType();
    utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (::tcgetattr(STDIN_FILENO, &gSavedTermios) == 0) gHaveSavedTermios = true;
    ::setenv("ESCDELAY", "25", 0);
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (screen == nullptr) throw ConsoleUnavailable{"cannot use this terminal (is TERM set?)"};
    set_term(screen);
    installSignals();
    // Waits of one counting step (100 us) end when they are due, not up to 50 us later.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    idlok(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    set_escdelay(25);
    // Alt as a set eighth bit only where the terminal says it has such a meta key and the
    // locale does not use that bit for its own characters (UTF-8 always does).
    wideInput_ = MB_CUR_MAX > 1;
    metaBit_ = !wideInput_ && tigetflag("km") > 0;
    mapKeys();
    if (has_colors()) {
        start_color();
        colorOk_ = true;
        colors16_ = COLORS >= 16 && COLOR_PAIRS >= 129;
        const int fgs = colors16_ ? 16 : 8;
        for (int fg = 0; fg < fgs; ++fg) {
            for (int bg = 0; bg < 8; ++bg) {
                short f = kPcToCurses[fg & 7];
                if (fg >= 8) f = static_cast<short>(f + 8);
                init_pair(static_cast<short>(1 + fg * 8 + bg), f, kPcToCurses[bg]);
            }
        }
    }
    checkSize();
    render(true);
}

CursesConsole::~CursesConsole() {
    if (!suspended_) {
        curs_set(1);
        endwin();
    }
    if (gHaveSavedTermios) ::tcsetattr(STDIN_FILENO, TCSANOW, &gSavedTermios);
}

void CursesConsole::beep() { ::beep(); }

void CursesConsole::checkSignals() {
    if (gEndSignal != 0) {
        int sig = gEndSignal;
        gEndSignal = 0;
        throw Terminated{sig};
    }
}

void CursesConsole::checkSize() {
    int h = 0;
    int w = 0;
    getmaxyx(stdscr, h, w);
    const bool small = h < kRows || w < kCols;
    if (small) {
        erase();
        char size[64];
        std::snprintf(size, sizeof size, "This one is %d x %d.", w, h);
        attrset(A_NORMAL);
        const char* lines[] = {"rigpilot needs a terminal", "of 80 x 25 characters.", size,
                               "Please make it larger."};
        for (int i = 0; i < 4 && i < h; ++i) mvaddnstr(i, 0, lines[i], w > 0 ? w : 0);
        applyCursor(false);  // no prompt can be typed at meanwhile
        refresh();
    } else if (tooSmall_) {
        clearok(curscr, TRUE);
    }
    tooSmall_ = small;
    if (!small) render(true);
}

void CursesConsole::render(bool all) {
    if (tooSmall_ || suspended_) return;
    for (int r = 1; r <= kRows; ++r) {
        if (!all && !model_.dirty(r)) continue;
        for (int c = 1; c <= kCols; ++c) {
            const Cell& cell = model_.cell(r, c);
            attr_t attr = A_NORMAL;
            short pair = 0;
            if (colorOk_) {
                pair = static_cast<short>(1 + (colors16_ ? cell.fg : (cell.fg & 7)) * 8 + cell.bg);
                if (!colors16_ && cell.fg >= 8) attr |= A_BOLD;
            } else {
                if (cell.bg != 0) attr |= A_REVERSE;
                if (cell.fg >= 8) attr |= A_BOLD;
            }
            if (cell.blink) attr |= A_BLINK;
            wchar_t wch[2] = {glyph(cell.ch, utf8_), L'\0'};
            cchar_t cc;
            setcchar(&cc, wch, attr, pair, nullptr);
            mvadd_wch(r - 1, c - 1, &cc);  // the last cell returns an error but is drawn
        }
    }
    model_.clearDirty();
    const ShownCursor cursor = shownCursor();
    move(cursor.row - 1, cursor.col - 1);
}

void CursesConsole::applyCursor(bool visible) {
    if (cursorApplied_ == int(visible)) return;
    curs_set(visible ? 1 : 0);
    cursorApplied_ = visible;
}

void CursesConsole::flush() {
    if (tooSmall_ || suspended_) return;
    // Hidden before the drawing, shown after it: the cursor is never seen on its way.
    const bool visible = shownCursor().visible;
    if (!visible) applyCursor(false);
    render(false);
    ::wnoutrefresh(stdscr);
    ::doupdate();
    if (visible) applyCursor(true);
    std::fflush(stdout);
}

void CursesConsole::mapKeys() {
    using keys::Held;
    auto fn = [&](int code, int n, Held held) { keyMap_[code] = keys::functionScanCode(n, held); };
    // F1-F12 alone; F13-F24 are Shift-F1 ... Shift-F12, F25-F36 Ctrl, F37-F48 Ctrl-Shift,
    // F49-F60 Alt and F61-F63 Alt-Shift, as xterm, tmux and their descendants number them.
    for (int n = 1; n <= 12; ++n) {
        fn(KEY_F(n), n, Held::None);
        fn(KEY_F(12 + n), n, Held::Shift);
        fn(KEY_F(24 + n), n, Held::Ctrl);
        fn(KEY_F(36 + n), n, Held::Ctrl);
        fn(KEY_F(48 + n), n, Held::Alt);
        if (n <= 3) fn(KEY_F(60 + n), n, Held::Alt);
    }
    const std::pair<int, int> plain[] = {
        {KEY_UP, keys::kUp},         {KEY_DOWN, keys::kDown},     {KEY_LEFT, keys::kLeft},
        {KEY_RIGHT, keys::kRight},   {KEY_PPAGE, keys::kPgUp},    {KEY_NPAGE, keys::kPgDn},
        {KEY_HOME, keys::kHome},     {KEY_END, keys::kEnd},       {KEY_IC, keys::kInsert},
        {KEY_DC, keys::kDelete},     {KEY_A1, keys::kHome},       {KEY_A3, keys::kPgUp},
        {KEY_B2, keys::kCentre},     {KEY_C1, keys::kEnd},        {KEY_C3, keys::kPgDn},
        {KEY_LL, keys::kEnd},        {KEY_BTAB, keys::kShiftTab},
        // Shift leaves a cursor key's scan code as it is.
        {KEY_SR, keys::kUp},         {KEY_SF, keys::kDown},       {KEY_SLEFT, keys::kLeft},
        {KEY_SRIGHT, keys::kRight},  {KEY_SHOME, keys::kHome},    {KEY_SEND, keys::kEnd},
        {KEY_SPREVIOUS, keys::kPgUp}, {KEY_SNEXT, keys::kPgDn},   {KEY_SIC, keys::kInsert},
        {KEY_SDC, keys::kDelete},
    };
    for (const auto& [code, scan] : plain) keyMap_[code] = scan;
    // Cursor keys with Ctrl or Alt have no fixed codes: the terminal description names them
    // (kLFT5 is Ctrl-Left: 2 Shift, 3 Alt, 4 Shift-Alt, 5 Ctrl, 6 Shift-Ctrl, 7 Ctrl-Alt).
    const std::pair<const char*, int> names[] = {
        {"UP", keys::kUp},     {"DN", keys::kDown},  {"LFT", keys::kLeft}, {"RIT", keys::kRight},
        {"HOM", keys::kHome},  {"END", keys::kEnd},  {"PRV", keys::kPgUp}, {"NXT", keys::kPgDn},
        {"IC", keys::kInsert}, {"DC", keys::kDelete},
    };
    const Held byModifier[] = {Held::Shift, Held::Alt, Held::Alt, Held::Ctrl, Held::Ctrl, Held::Alt};
    for (const auto& [name, scan] : names) {
        for (int m = 2; m <= 7; ++m) {
            const std::string cap = "k" + std::string(name) + std::to_string(m);
            const char* seq = tigetstr(cap.c_str());
            if (seq == nullptr || seq == reinterpret_cast<char*>(-1)) continue;
            const int code = key_defined(seq);
            const int pc = keys::cursorScanCode(scan, byModifier[m - 2]);
            if (code > 0 && pc != 0) keyMap_[code] = pc;
        }
    }
}

std::string CursesConsole::namedKey(wint_t code, bool withAlt) {
    switch (code) {
        case KEY_ENTER: return withAlt ? keys::alt('\r') : keys::kEnter;
        case KEY_BACKSPACE: return withAlt ? keys::alt('\b') : "\b";
        default: break;
    }
    const auto it = keyMap_.find(static_cast<int>(code));
    if (it == keyMap_.end()) return "";
    if (!withAlt) return keys::ext(it->second);
    // Escape before a key the terminal description knows: Alt held with it.
    for (int n = 1; n <= 12; ++n) {
        if (keys::functionScanCode(n, keys::Held::None) == it->second) {
            return keys::ext(keys::functionScanCode(n, keys::Held::Alt));
        }
    }
    const int pc = keys::cursorScanCode(it->second, keys::Held::Alt);
    return pc != 0 ? keys::ext(pc) : "";
}

int CursesConsole::readKey(wint_t* wc) {
    if (wideInput_) return get_wch(wc);
    // A locale of one byte a character: ncurses gives bytes, which the locale names (in the C
    // locale bytes from 128 up name nothing, and a terminal sends them only as Alt).
    const int k = wgetch(stdscr);
    if (k == ERR) return ERR;
    if (k >= KEY_MIN) {
        *wc = static_cast<wint_t>(k);
        return KEY_CODE_YES;
    }
    *wc = static_cast<wint_t>(k);
    if (k >= 128 && !metaBit_) {
        const wint_t named = btowc(k);
        *wc = named == WEOF ? 0xFFFD : named;
    }
    return OK;
}

void CursesConsole::unreadKey(int how, wint_t c) {
    if (how == KEY_CODE_YES || !wideInput_) {
        ungetch(static_cast<int>(c));
    } else {
        unget_wch(static_cast<wchar_t>(c));
    }
}

void CursesConsole::dropSequence(wint_t introducer) {
    // ESC [ parameters (0x30-0x3F), intermediates (0x20-0x2F), a final byte (0x40-0x7E);
    // ESC O the same. The Linux console's F1-F5 are ESC [ [ and one letter.
    bool first = true;
    for (;;) {
        wint_t c = 0;
        const int r = readKey(&c);
        if (r == ERR) return;
        if (r != OK || c > 0x7E || c < 0x20) {
            unreadKey(r, c);  // not part of it: read again as a key
            return;
        }
        if (first && introducer == '[' && c == '[') {
            first = false;
            continue;
        }
        first = false;
        if (c >= 0x40) return;
    }
}

std::string CursesConsole::afterEscape() {
    // A lone Escape is Escape: ncurses has waited the escape delay for what follows it. With
    // something after it, it is Alt held with that key, or a sequence the terminal description
    // does not know, which is read whole and dropped.
    wint_t next = 0;
    const int r = readKey(&next);
    if (r == ERR) return keys::kEscape;
    if (r == KEY_CODE_YES) return namedKey(next, true);
    if (next == '[' || next == 'O') {
        wint_t after = 0;
        if (readKey(&after) == ERR) return keys::alt(static_cast<char>(next));
        unreadKey(OK, after);
        dropSequence(next);
        return "";
    }
    if (next == 27) {
        // Escape twice with nothing after: Alt-Escape. Before a sequence it is that sequence
        // with Alt, which nothing here needs: dropped.
        return afterEscape() == keys::kEscape ? keys::ext(1) : "";
    }
    if (next < 128 && keys::altScanCode(static_cast<char>(next)) != 0) {
        return keys::alt(static_cast<char>(next));
    }
    return "";
}

std::string CursesConsole::translateKey(bool& gotInput) {
    wint_t wc = 0;
    const int r = readKey(&wc);
    gotInput = r != ERR;
    if (r == ERR) return "";
    if (r == KEY_CODE_YES) {
        if (wc == KEY_RESIZE) {
            checkSize();
            return "";
        }
        return namedKey(wc, false);
    }
    if (wc == 27) return afterEscape();
    if (wc == 127) return "\b";
    if (wc < 128) return std::string(1, static_cast<char>(wc));
    if (metaBit_ && wc < 256) {
        // A terminal that sends Alt as the eighth bit: Alt-a arrives as 0xE1.
        const char key = static_cast<char>(wc & 0x7F);
        return keys::altScanCode(key) != 0 ? keys::alt(key) : "";
    }
    // Any other character is the key it is: the PC's code page 437 byte for it, or nothing
    // where the PC has no such character.
    const int byte = cp437::fromUnicode(static_cast<char32_t>(wc));
    return byte < 0 ? "" : std::string(1, static_cast<char>(byte));
}

std::string CursesConsole::inkey() {
    checkSignals();
    if (suspended_) return "";
    // ncurses keeps bytes of its own: read until it has nothing more, so that a wait on the
    // terminal afterwards never sleeps on a key that is already here.
    for (;;) {
        bool gotInput = false;
        std::string k = translateKey(gotInput);
        if (!gotInput) return "";
        if (tooSmall_) continue;  // keys are dropped while the screen cannot show their effect
        if (!k.empty()) return k;
    }
}

void CursesConsole::waitForInput(const std::vector<int>& otherFds, std::chrono::microseconds timeout,
                                 bool watchKeys) {
    checkSignals();
    pollFds_.clear();
    if (watchKeys) pollFds_.push_back({STDIN_FILENO, POLLIN, 0});
    for (int fd : otherFds) pollFds_.push_back({fd, POLLIN, 0});
    // ppoll keeps a wait of one counting step (100 us) at its length; poll would make it a
    // millisecond.
    timespec limit{};
    if (timeout >= std::chrono::microseconds::zero()) {
        limit.tv_sec = static_cast<time_t>(timeout.count() / 1000000);
        limit.tv_nsec = static_cast<long>(timeout.count() % 1000000) * 1000;
    }
    int r = ::ppoll(pollFds_.data(), static_cast<nfds_t>(pollFds_.size()),
                    timeout >= std::chrono::microseconds::zero() ? &limit : nullptr, nullptr);
    (void)r;
    checkSignals();
}

void CursesConsole::suspend() {
    if (suspended_) return;
    def_prog_mode();
    curs_set(1);  // the shell gets the terminal with its cursor on
    endwin();
    cursorApplied_ = -1;
    suspended_ = true;
}

void CursesConsole::resume() {
    if (!suspended_) return;
    suspended_ = false;
    reset_prog_mode();
    clearok(curscr, TRUE);
    checkSize();
    flush();
}

}  // namespace rp
