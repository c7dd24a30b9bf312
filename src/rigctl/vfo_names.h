// The names of the radio's VFOs and bands as Hamlib's clients write them ("VFOB", "Sub",
// "currVFO", ...): one table that the server reads requests with and writes answers from.
#pragma once

#include <string>
#include <string_view>

namespace rp::rigctl {

// What a name means.
enum class VfoMeaning : char {
    Function,      // a function of the band in control: VFO A, VFO B or memory
    Band,          // a band, with the function in use there
    BandFunction,  // a VFO of a given band
    Current,       // the VFO in use (the receiving one)
    Receive,       // the receiving VFO
    Transmit,      // the transmitting VFO
    None,          // a VFO of Hamlib's that this radio has not
};

struct VfoName {
    const char* name;
    VfoMeaning meaning;
    char band;      // Band, BandFunction: '0' main, '1' sub (as the radio's "dc")
    char function;  // Function, BandFunction: '0' VFO A, '1' VFO B, '2' memory (as its "fn")
    // Read as the VFO of a request when it stands before the arguments (the VFO form, "f VFOB").
    // The one-letter names are not: "A" is a request of its own.
    bool beforeArguments;
    bool listed;    // in the list of "V ?" and \get_vfo_list (in Hamlib's order)
};

// The name read case-blind, or nullptr when it names no VFO.
const VfoName* FindVfoName(std::string_view word);
// The name written for a function of a band ("VFOA", "VFOB", "MEM"), nullptr for none.
const char* VfoNameOfFunction(char function);
// The name written for a band ("Main", "Sub").
const char* VfoNameOfBand(char band);
// "V ?" and \get_vfo_list: the names listed, each followed by a blank.
const std::string& VfoNamesText();

}  // namespace rp::rigctl
