// Key sequences into the running program, with arbitrary radio text between them: the
// dispatcher, every dialog and screen it opens, the memory files and the logbook, in a
// directory of their own. A restart goes back to the port question; a quit ends the run.
//
// Input, byte by byte:
//   00-7F  that character typed as a key (after a moment with no key), except "/"
//   80-8F  F1-F10, Up, Down, Left, Right, Page Up, Page Down
//   90-9F  Alt + a letter (A D E S T V first: the logbook, the shell, the date)
//   A0-BF  radio text: a length byte, then that many bytes arrive from the radio
//   C0-CF  the next byte as a key pressed while the program was busy (no moment before it)
//   D0-DF  a moment with no key
//   E0-FF  the next byte typed as a key (characters from 128 up)
#include "core/program.h"
#include "display/display.h"
#include "fuzz_rig.h"
#include "platform/key_codes.h"

namespace {

using namespace rp;
using rp::fuzz::check;

const char kAltLetters[] = "adestvbcfghijklm";
const int kExtended[] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, keys::kUp, keys::kDown, keys::kLeft,
                         keys::kRight, keys::kPgUp, keys::kPgDn};

// A typed key; "/" is left out because file names are typed as keys, and a name with a "/"
// would reach outside the work directory.
std::string typed(uint8_t b) { return b == '/' ? std::string("?") : std::string(1, static_cast<char>(b)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enterWorkDir();
    fuzz::emptyWorkDir();
    fuzz::Rig rig;
    rig.startOnCom1FromCopy();
    VirtualConsole& con = rig.con;
    fuzz::Input in(data, size);
    while (!in.done()) {
        const uint8_t b = in.byte();
        if (b < 0x80) {
            con.type(typed(b));
        } else if (b < 0x90) {
            con.type(keys::ext(kExtended[b - 0x80]));
        } else if (b < 0xA0) {
            con.type(keys::alt(kAltLetters[b - 0x90]));
        } else if (b < 0xC0) {
            std::string text = in.text(in.byte());
            con.then([&rig, text] { rig.link.arrive(text); });
        } else if (b < 0xD0) {
            con.typeAhead(typed(in.byte()));
        } else if (b < 0xE0) {
            con.gap();
        } else {
            con.type(typed(in.byte()));
        }
    }
    rig.resume();
    const ProgramState& st = rig.prog->st;
    check(st.status.replyInProgress.size() <= kReplyLimit, "the reply in progress outgrew its limit");
    check(!st.eventHeld, "the receive event is still held");
    check(con.row() >= 1 && con.row() <= kRows && con.col() >= 1 && con.col() <= kCols, "the cursor left the screen");
    return 0;
}
