#include "platform/curses_console.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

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

wchar_t glyph(unsigned char ch, bool utf8) {
    switch (ch) {
        case 16: return utf8 ? L'\u25BA' : L'>';
        case 24: return utf8 ? L'\u2191' : L'^';
        case 25: return utf8 ? L'\u2193' : L'v';
        case 196: return utf8 ? L'\u2500' : L'-';
        case 249: return utf8 ? L'\u2219' : L'.';
        default: break;
    }
    if (ch < 32 || ch == 127) return L' ';
    if (ch >= 128) return utf8 ? static_cast<wchar_t>(ch) : L'?';
    return static_cast<wchar_t>(ch);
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
    move(model_.row() - 1, model_.col() - 1);
}

void CursesConsole::flush() {
    if (tooSmall_ || suspended_) return;
    render(false);
    ::wnoutrefresh(stdscr);
    ::doupdate();
    std::fflush(stdout);
}

std::string CursesConsole::translateKey(bool& gotInput) {
    wint_t wc = 0;
    int r = get_wch(&wc);
    gotInput = r != ERR;
    if (r == ERR) return "";
    if (r == KEY_CODE_YES) {
        switch (wc) {
            case KEY_RESIZE: checkSize(); return "";
            case KEY_UP: return keys::ext(keys::kUp);
            case KEY_DOWN: return keys::ext(keys::kDown);
            case KEY_LEFT: return keys::ext(keys::kLeft);
            case KEY_RIGHT: return keys::ext(keys::kRight);
            case KEY_PPAGE: return keys::ext(keys::kPgUp);
            case KEY_NPAGE: return keys::ext(keys::kPgDn);
            case KEY_HOME: return keys::ext(keys::kHome);
            case KEY_END: return keys::ext(keys::kEnd);
            case KEY_IC: return keys::ext(keys::kInsert);
            case KEY_DC: return keys::ext(keys::kDelete);
            case KEY_ENTER: return keys::kEnter;
            case KEY_BACKSPACE: return "\b";
            default: break;
        }
        if (wc >= static_cast<wint_t>(KEY_F(1)) && wc <= static_cast<wint_t>(KEY_F(10))) {
            return keys::ext(keys::kF1 + static_cast<int>(wc - KEY_F(1)));
        }
        if (wc == static_cast<wint_t>(KEY_F(11))) return keys::ext(133);
        if (wc == static_cast<wint_t>(KEY_F(12))) return keys::ext(134);
        return "";
    }
    if (wc == 27) {
        // Escape followed at once by a letter is Alt + that letter; alone it is Escape.
        wint_t next = 0;
        int r2 = get_wch(&next);
        if (r2 == OK && next < 128 && keys::altScanCode(static_cast<char>(next)) != 0) {
            return keys::alt(static_cast<char>(next));
        }
        if (r2 == OK && next < 256) queued_.push_back(std::string(1, static_cast<char>(next)));
        return keys::kEscape;
    }
    if (wc == 127) return "\b";
    // A terminal that sends Alt as the eighth bit: Alt-a arrives as 0xE1.
    if ((wc >= 0xC1 && wc <= 0xDA) || (wc >= 0xE1 && wc <= 0xFA)) {
        const char letter = static_cast<char>(wc & 0x7F);
        if (keys::altScanCode(letter) != 0) return keys::alt(letter);
    }
    if (wc < 256) return std::string(1, static_cast<char>(wc));
    return "";
}

std::string CursesConsole::inkey() {
    checkSignals();
    if (!queued_.empty()) {
        std::string k = queued_.front();
        queued_.pop_front();
        return k;
    }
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

void CursesConsole::waitForInput(int otherFd, int timeoutMs, bool watchKeys) {
    checkSignals();
    if (watchKeys && !queued_.empty()) return;
    pollfd fds[2];
    int n = 0;
    if (watchKeys) fds[n++] = {STDIN_FILENO, POLLIN, 0};
    if (otherFd >= 0) fds[n++] = {otherFd, POLLIN, 0};
    int r = ::poll(fds, static_cast<nfds_t>(n), timeoutMs);
    (void)r;
    checkSignals();
}

void CursesConsole::suspend() {
    if (suspended_) return;
    def_prog_mode();
    endwin();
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
