// Code page 437, the PC's character set: the notes of memory files and the logbook hold its
// bytes, and the keyboard gives them. Unicode is what terminals and other programs' files use.
#pragma once

#include <string>

namespace rp::cp437 {

// The Unicode character of a code page 437 byte. Bytes below 128 are ASCII (control
// characters included, as themselves); 128-255 are the PC's letters, signs and box lines.
char32_t toUnicode(unsigned char byte);

// The code page 437 byte of a Unicode character, or -1 where code page 437 has none.
int fromUnicode(char32_t ch);

// A code page 437 text as UTF-8.
std::string toUtf8(const std::string& cp437Text);

// A UTF-8 text as code page 437. A character that code page 437 lacks, or a byte that is not
// valid UTF-8, is left out; `dropped` (where given) counts them.
std::string fromUtf8(const std::string& utf8Text, size_t* dropped = nullptr);

}  // namespace rp::cp437
