// The channel editor of the create and modify operations.
#include <cctype>
#include <functional>

#include "commands/commands.h"
#include "commands/prompt_line.h"
#include "core/channel_table.h"
#include "memfiles/error_trap.h"
#include "memfiles/memfiles.h"

namespace rp {

namespace {

const std::string kCreatePrompt =
    "ENTER MEMORY CHANNEL # (enter 2 digits  <S> to save  <ESC> to abort) ?";
const std::string kModifyPrompt =
    "MODIFY MEMORY CHANNEL # (enter 2 digits  <S> to save  <ESC> to abort) ?";

bool isDigitKey(const std::string& key) {
    return key.size() == 1 && std::isdigit(static_cast<unsigned char>(key[0]));
}

// The prompt line blanked, then the question from `col`.
void ask(Program& p, int col, const std::string& prompt) {
    p.clearPromptLine();
    AskOnPromptLine(p, col, prompt);
}

// The answer to a question of keys lo..hi; keys typed before it are thrown away.
std::string answer(Program& p, char lo, char hi) {
    return std::string(1, WaitForKeyIn(p, lo, hi, Discard::OnceFirst));
}

// Channel numbers are asked for until "S" (which runs `save`) or Escape.
void channelPromptLoop(Program& p, const std::string& prompt, const std::function<void()>& save) {
    ProgramState& st = p.st;
    std::string entry;
    for (;;) {
        ask(p, 2, prompt);
        p.discardTypeAhead();
        while (entry.size() < 2) {
            const std::string key = p.waitKey();
            if (key == "S" || key == "s") {
                save();  // a digit already typed is dropped
                return;
            }
            if (key == "\x1b") return;
            if (isDigitKey(key)) entry += key;
        }
        const int slot = std::stoi(entry);
        if (slot > 29) {
            entry.clear();
            p.clearPromptLine();
            continue;
        }
        st.lastSlot = slot;
        st.channelTable[slot].channel = entry;
        p.clearPromptLine();
        EditChannel(p, slot);
        p.clearPromptLine();
        entry.clear();
    }
}

}  // namespace

void CreateMemoryFile(Program& p) {
    if (!AskMemoryFileName(p)) return;
    channelPromptLoop(p, kCreatePrompt, [&p] {
        ArmErrorTrap(p);
        SaveMemoryFile(p, p.st.currentFileName);
        p.st.lastSlot = 30;
    });
}

void ModifyMemoryFile(Program& p) {
    LoadMemoryFile(p);
    if (p.st.nameAborted) return;
    channelPromptLoop(p, kModifyPrompt, [&p] { SaveMemoryFile(p, p.st.currentFileName); });
}

void EditChannel(Program& p, int slot) {
    MemoryChannelRecord& r = p.st.channelTable[slot];
    p.clearPromptLine();
    MemoryFrequencyPrompt(p, r.channel, r.frequency, r.mode);
    AskOffsetAndTone(p, slot);
    AskNotes(p, slot);
    DrawChannelRow(p, slot);
}

void AskOffsetAndTone(Program& p, int slot) {
    MemoryChannelRecord& r = p.st.channelTable[slot];
    if (r.mode != "4") {
        r.offset = "0";
        r.toneOn = "0";
        r.toneNumber = "01";
        return;
    }
    ask(p, 2, "OFFSET:   (0)   SIMPLEX    (1)   + OFFSET    (2)   - OFFSET   ?");
    r.offset = answer(p, '0', '2');
    ask(p, 2, "TONE ENCODE:    (0)   OFF    (1)   ON    ?");
    r.toneOn = answer(p, '0', '1');
    if (r.toneOn == "0") {
        r.toneNumber = "01";
        return;
    }
    ask(p, 1, " ENTER TONE NUMBER:  (01 - 38)   ?");
    // Keys typed before the question are thrown away, once: after a refused number the next
    // two keys are taken as they come, even when they were typed hard behind it.
    p.discardTypeAhead();
    for (;;) {
        // Two keys, not shown; anything but 01-38 is refused without a word.
        r.toneNumber = p.waitKey();
        while (r.toneNumber.size() < 2) r.toneNumber += p.waitKey();
        const bool digits = isDigitKey(r.toneNumber.substr(0, 1)) && isDigitKey(r.toneNumber.substr(1, 1));
        if (r.toneNumber.size() == 2 && digits) {
            const int n = std::stoi(r.toneNumber);
            if (n >= 1 && n <= 38) return;
        }
    }
}

void AskNotes(Program& p, int slot) {
    ask(p, 1, " NOTES (70 chars max):  ");
    std::string notes = p.readLine().substr(0, kNotesLength);
    FitNotesForFile(notes);
    p.st.channelTable[slot].notes = notes;
}

}  // namespace rp
