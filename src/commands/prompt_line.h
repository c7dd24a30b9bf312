// The pieces every dialog on the prompt line (row 13) is made of: the question, the wait for an
// accepted key, and the echo of what was typed.
#pragma once

#include <string>

#include "core/program.h"

namespace rp {

constexpr int kPromptRow = 13;
constexpr int kPromptFg = 15;  // bright white on cyan
constexpr int kPromptBg = 3;

// Cursor to row 13 at `col`, bright white on cyan, one beep, then the question.
void AskOnPromptLine(Program& p, int col, const std::string& question);

// Whether keys already waiting are thrown away before a key is taken.
enum class Discard {
    Never,         // a key typed before the question is its answer
    OnceFirst,     // only before the first key; a refused key is followed by a plain wait
    BeforeEveryKey // also after every refused key
};

// Waits for a key whose first character lies in lo..hi; others are ignored silently.
char WaitForKeyIn(Program& p, char lo, char hi, Discard discard);

// One typed character, bright white on cyan, at row 13 `col`. Nothing is drawn past column 80,
// so the screen never wraps onto the next row.
void EchoOnPromptLine(Program& p, int col, char c);

// The radio's mode digit for the answer "1"-"5" of a mode question (FM, USB, LSB, CW, CW
// narrow); the radio numbers its modes in another order.
std::string RadioModeDigit(char menuKey);

}  // namespace rp
