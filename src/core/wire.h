// The radio's command texts, exactly as they go out on the wire. Commands are two letters,
// parameters and ";"; several are joined by simple concatenation, and no line end is added
// (the tone number and the memory writes of a file load carry their own carriage return).
#pragma once

#include <string>

namespace rp::wire {

// Start-up: the auto-information command goes out as four single-character writes.
inline const char* const kAutoInfoChars[] = {"A", "I", "1", ";"};
inline const std::string kAutoInfo = "AI1;";  // the same in one write
inline const std::string kStartFunction = "fn0;dc0;";  // VFO A, main band
inline const std::string kInfoRequestSmall = "if;";   // start-up, dialogs and link recovery
inline const std::string kInfoRequest = "IF;";        // behind most keys
inline const std::string kToneQuery = "to;";
inline const std::string kVfoA = "fn0;";
inline const std::string kVfoB = "fn1;";
inline const std::string kMemoryMode = "fn2;";
inline const std::string kToneNumberQuery = "cn;";

inline const std::string kRitDown = "rd;";
inline const std::string kRitUp = "ru;";
inline const std::string kRitClear = "rc;";
inline const std::string kTuneUp = "up;";
inline const std::string kTuneDown = "dn;";
inline const std::string kTransmit = "tx;";
inline const std::string kReceive = "rx;";
inline const std::string kMeterRequest = "sm;";
inline const std::string kBusyRequest = "by;";
inline const std::string kVoice = "vr;";
inline const std::string kModelRequest = "id;";

inline std::string function(const std::string& digit) { return "fn" + digit + ";"; }
inline std::string mode(const std::string& digit) { return "md" + digit + ";"; }
inline std::string offset(const std::string& digit) { return "os" + digit + ";"; }
inline std::string memoryChannel(const std::string& twoDigits) { return "mc " + twoDigits + ";"; }
// The memory choice of the function prompt: "fn2;" + split digit + " " + channel + ";".
inline std::string memoryFunction(const std::string& split, const std::string& channel) {
    return "fn2;" + split + " " + channel + ";";
}
// The command letters that the key dispatcher hands to the frequency entry, the tone step and
// the toggles, which complete the command.
inline const std::string kVfoALetters = "FA";
inline const std::string kVfoBLetters = "FB";
inline std::string setVfoA(const std::string& elevenDigits) { return "FA" + elevenDigits + ";"; }
inline std::string setVfoB(const std::string& elevenDigits) { return "FB" + elevenDigits + ";"; }
// An on/off command: "sp" "rt" "sc" "ct" "dc" "mx" "lk" "mt" "st" "to" "lt" + digit + ";".
inline std::string toggle(const std::string& prefix, const std::string& digit) {
    return prefix + digit + ";";
}
// The prefixes of the on/off commands.
inline const std::string kSplit = "sp";
inline const std::string kRit = "rt";
inline const std::string kScan = "sc";
inline const std::string kCtcss = "ct";
inline const std::string kBand = "dc";  // main or sub band
inline const std::string kMx = "mx";
inline const std::string kLock = "lk";
inline const std::string kMute = "mt";
inline const std::string kStep = "st";
inline const std::string kTone = "to";
inline const std::string kAutoLock = "lt";  // auto-lock of the 1200 MHz band
inline const std::string kToneStepLetters = "tn";
inline std::string toneStep(const std::string& twoDigits) { return "tn" + twoDigits + ";"; }
inline std::string toneSelect(const std::string& digits) { return "CN" + digits + ";\r"; }
// The memory write: "MW" + split + " " + channel + eleven-digit frequency + mode + fixed digit
// + tone choice + tone number + offset + ";".
inline std::string memoryWrite(const std::string& split, const std::string& channel,
                               const std::string& frequency11, const std::string& modeDigit,
                               const std::string& fixedDigit, const std::string& toneChoice,
                               const std::string& toneNumber, const std::string& offsetDigit) {
    return "MW" + split + " " + channel + frequency11 + modeDigit + fixedDigit + toneChoice +
           toneNumber + offsetDigit + ";";
}
// The clearing write sent before a memory write: eleven zeros and a blank for the offset.
inline std::string clearingWrite(const std::string& split, const std::string& channel,
                                 const std::string& modeDigit, const std::string& toneChoice,
                                 const std::string& toneNumber) {
    return "MW" + split + " " + channel + "00000000000" + modeDigit + "0" + toneChoice +
           toneNumber + " ;";
}

}  // namespace rp::wire
