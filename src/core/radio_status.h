// The program's copy of the radio's state: the replies as they came in and the fields derived
// from the last information reply. Everything is text, empty at start.
#pragma once

#include <string>

namespace rp {

struct RadioStatus {
    // Reply store.
    std::string replyInProgress;  // characters since the last completed reply, no terminator
    std::string lastInfoReply;    // "IF..." (the information reply; characters counted from 1)
    std::string lastBusyReply;    // "BY..."
    std::string lastMeterReply;   // "SM..."
    std::string lastToneReply;    // "CN..."

    // Derived at every completion pass.
    std::string frequencyDigits;  // characters 3-13
    std::string frequencyField;   // characters 4-11
    std::string frequencyText;    // e.g. 144.390.0
    std::string functionDigit;    // character 31
    std::string memoryChannel;    // 11th and 10th characters from the end
    std::string modeDigit;        // character 30
    std::string splitFlag;        // character 33
    std::string toneFlag;         // character 34
    std::string toneNumber;       // characters 35-36
    std::string offsetDigit;      // character 37
    std::string ritFlag;          // character 24
};

// Characters `from`..`to` (counted from 1) of `s`, as many of them as there are.
std::string chars(const std::string& s, size_t from, size_t to);
// Character `at` (counted from 1) of `s`, or empty.
std::string charAt(const std::string& s, size_t at);
// The memory channel of an information reply: its 11th and 10th characters counted from the
// end, as many of them as there are.
std::string memoryChannelOf(const std::string& infoReply);
// The leading digits of a field read as a number, leading blanks skipped; 0 when none.
long numericValue(const std::string& s);

}  // namespace rp

namespace rp {

// The frequency as the panel shows it, built from the 8-digit frequency field and the
// information reply (for instance 144.390.0 or 1294.500.0; ".." for an empty field).
std::string buildFrequencyText(const std::string& frequencyField, const std::string& infoReply);

// Sets every derived field of `s` from its lastInfoReply at once (the completion pass derives
// them in its own order; tests and readers that need them all use this).
void deriveAllFields(RadioStatus& s);

}  // namespace rp
