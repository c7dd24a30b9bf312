// The memory-file menu, the file-name dialog, the channel table on the screen and the load.
#include <cctype>

#include "commands/prompt_line.h"
#include "display/display.h"
#include "memfiles/error_trap.h"
#include "memfiles/memfiles.h"

namespace rp {

namespace {

const std::string kNamePrompt = "FILENAME  ( .str extension will be appended ) ";
const std::string kAcceptPrompt =
    " ACCEPT FILENAME    Y/N ?                                    PRESS ESC TO ABORT ";
const std::string kCannotOpen = " CANNOT OPEN FILE - PRESS ESC KEY TO RESUME ";
// Wide enough for the longest row a record of the editor gives (" 1296.100.0 CW-N S  " and
// " 1296.100.0 FM - T 08"), so that a row written anew leaves nothing of the one before.
constexpr size_t kRowWidth = 21;

void blankRow(Program& p, int row) { p.at(row, 1, 0, 0, kBlankLine); }

std::string trimBlanks(const std::string& s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The table's label of channel n: "0n" below ten, else the number as the screen writes a
// number, a blank, its digits, a blank.
std::string channelLabel(int n) {
    return n < 10 ? "0" + std::to_string(n) : " " + std::to_string(n) + " ";
}

std::string modeText(const std::string& mode) {
    if (mode == "1") return "LSB";
    if (mode == "2") return "USB";
    if (mode == "3") return "CW";
    if (mode == "4") return "FM";
    if (mode == "7") return "CW-N";
    return mode;
}

std::string offsetText(const std::string& offset) {
    if (offset == "0") return "S";
    if (offset == "1") return "+";
    if (offset == "2") return "-";
    return offset;
}

std::string frequencyText(const std::string& f) {
    if (f.empty() || (f[0] != '0' && f[0] != '1')) return " " + f;
    const std::string mhz = f[0] == '0' ? chars(f, 2, 4) : chars(f, 1, 4);
    return " " + mhz + "." + chars(f, 5, 7) + "." + chars(f, 8, 8);
}

// One pass of the load, from the name dialog to the key after " PRESS ANY KEY TO RESUME ".
void loadOnce(Program& p) {
    ProgramState& st = p.st;
    if (!AskMemoryFileName(p)) return;
    ArmErrorTrap(p);
    const std::string name = st.currentFileName;
    std::string data;
    try {
        data = readFileBytes(name);
    } catch (FileError& e) {
        ErrorTrap(p, e.code, e.reason);
        // Any other failure to open (a directory, no permission, a name the system refuses):
        // nothing is read or sent, and the load ends as after an aborted name.
        ShowPromptErrorAndWait(p, kCannotOpen);
        p.clearPromptLine();
        st.nameAborted = true;
        return;
    }
    p.at(13, 58, 15, 4, " " + name + " : OPENED ");
    FieldReader reader(std::move(data));
    st.loadCounter = 0;
    st.lastSlot = 0;
    // Records beyond the last slot of the table are neither stored nor sent.
    while (!reader.atEnd() && st.loadCounter < kChannelSlots) {
        MemoryChannelRecord& r = st.channelTable[st.loadCounter];
        ReadMemoryRecord(reader, r);
        p.send(MemoryWriteOf(r) + "\r");
        r.frequency = FrequencyFieldOf(r.frequency);
        DrawChannelRow(p, st.loadCounter);
        st.lastSlot = ++st.loadCounter;
        p.serve();
    }
    p.at(13, 58, 15, 4, " " + name + " : CLOSED ");
    p.con.locate(13, 1);
    p.con.color(15, 4);
    p.beepTwice();
    p.con.print(" PRESS ANY KEY TO RESUME ");
    p.waitKey();
    p.clearPromptLine();
}

// One pass of the menu, from its first step to its redraw.
void menuOnce(Program& p) {
    p.st.nameAborted = false;
    for (int row = 14; row <= 24; ++row) blankRow(p, row);
    p.at(25, 60, 0, 0, std::string(16, ' '));
    p.at(18, 28, 7, 0, "(1) Load Memory File");
    p.at(19, 28, 7, 0, "(2) Create Memory File");
    p.at(20, 28, 7, 0, "(3) Modify Memory File");
    p.at(21, 28, 7, 0, "(4) Return");
    p.at(25, 1, 7, 0, std::string(59, ' '));
    std::string key;
    do {
        key = p.waitKey();
    } while (key[0] < '1' || key[0] > '4');
    for (int row = 18; row <= 21; ++row) blankRow(p, row);
    p.con.color(7, 0);
    if (key[0] == '1') LoadMemoryFile(p);
    if (key[0] == '2') CreateMemoryFile(p);
    if (key[0] == '3') ModifyMemoryFile(p);
}

}  // namespace

void MemoryFileMenu(Program& p) {
    const PromptLineOwner owner(p);
    // Where the menu goes on after a file-error message. Each way on runs inside the same
    // catch, so that a failure met in it has its own way on too.
    enum class Next { Menu, Load, Done } next = Next::Menu;
    while (next != Next::Done) {
        try {
            if (next == Next::Menu) {
                menuOnce(p);
            } else {
                LoadMemoryFile(p);
            }
            next = Next::Done;
        } catch (ResumeMenu&) {
            next = Next::Menu;  // after a write error: the menu again, from its first step
        } catch (ResumeLoad&) {
            // A missing file met outside a load (a save into a directory that has gone): the
            // load's name dialog is where it goes on.
            next = Next::Load;
        }
    }
    ShowHelpPage1(p);
    DrawRadioPanel(p);
    ShowHelpPage1(p);
    p.at(14, 1, 0, 0, kBlankLine);
}

bool AskMemoryFileName(Program& p) {
    ProgramState& st = p.st;
    for (;;) {
        p.at(12, 28, 15, 1, "DATABASE FILE:               ");
        std::optional<std::string> name;
        do {
            p.clearPromptLine();
            AskOnPromptLine(p, 2, kNamePrompt + "? ");
            name = MemoryFileNameOf(p.readLine());
        } while (!name);
        st.currentFileName = *name;
        p.at(12, 43, 15, 1, st.currentFileName);
        p.clearPromptLine();
        AskOnPromptLine(p, 1, kAcceptPrompt);
        const std::string key = p.waitKey();
        if (key == "N" || key == "n") continue;
        if (key == "\x1b") {
            st.nameAborted = true;
            return false;
        }
        DrawChannelFrame(p);
        p.clearPromptLine();
        return true;
    }
}

std::optional<std::string> MemoryFileNameOf(const std::string& typed) {
    const std::string kept = trimBlanks(typed).substr(0, 8);
    if (kept.find('.') != std::string::npos) return std::nullopt;
    return kept + ".str";
}

void DrawChannelFrame(Program& p) {
    for (int row = 14; row <= 23; ++row) blankRow(p, row);
    for (int n = 0; n <= 9; ++n) p.at(14 + n, 1, 14, 0, channelLabel(n));
    for (int n = 10; n <= 19; ++n) p.at(n + 4, 27, 14, 0, channelLabel(n));
    for (int n = 20; n <= 29; ++n) p.at(n - 6, 55, 14, 0, channelLabel(n));
}

std::string ChannelRowText(const MemoryChannelRecord& r) {
    std::string tone = r.toneOn == "0" ? "" : "T";
    std::string toneNumber = r.toneOn == "0" ? "" : r.toneNumber;
    if (r.mode != "4") tone = toneNumber = "";
    return frequencyText(r.frequency) + " " + modeText(r.mode) + " " + offsetText(r.offset) + " " +
           tone + " " + toneNumber;
}

void DrawChannelRow(Program& p, int slot) {
    const MemoryChannelRecord& r = p.st.channelTable[slot];
    // Only a channel 00-29 has a place in the table.
    if (r.channel.empty() || !std::isdigit(static_cast<unsigned char>(r.channel[0]))) return;
    const long n = numericValue(r.channel);
    if (n > 29) return;
    int row = static_cast<int>(n) + 14;
    int col = 3;
    if (n >= 20) {
        row = static_cast<int>(n) - 6;
        col = 58;
    } else if (n >= 10) {
        row = static_cast<int>(n) + 4;
        col = 30;
    }
    std::string text = ChannelRowText(r);
    if (text.size() < kRowWidth) text.resize(kRowWidth, ' ');
    // Fields far longer than their place (a file edited elsewhere) stop at the end of the row
    // instead of running over the rows below.
    const size_t room = static_cast<size_t>(kCols - col + 1);
    if (text.size() > room) text.resize(room);
    p.at(row, col, 11, 0, text);
}

void LoadMemoryFile(Program& p) {
    for (;;) {
        try {
            loadOnce(p);
            return;
        } catch (ResumeLoad&) {
            // After the file-not-found message: the name dialog again.
        }
    }
}

}  // namespace rp
