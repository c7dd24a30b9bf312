#include "rigctl/vfo_names.h"

#include "rigctl/request.h"

namespace rp::rigctl {

namespace {

using M = VfoMeaning;

// Hamlib's names (its rigctld reads them as written; the server reads them case-blind), and
// "A" and "B", which the server reads as a VFO argument too. The listed names come first, in
// Hamlib's order; for each function and band the first name is the one written.
constexpr VfoName kNames[] = {
    {"VFOA", M::Function, '\0', '0', true, true},
    {"VFOB", M::Function, '\0', '1', true, true},
    {"Sub", M::Band, kSubBand, '\0', true, true},
    {"Main", M::Band, kMainBand, '\0', true, true},
    {"MEM", M::Function, '\0', '2', true, true},
    {"A", M::Function, '\0', '0', false, false},
    {"B", M::Function, '\0', '1', false, false},
    {"currVFO", M::Current, '\0', '\0', true, false},
    {"VFO", M::Current, '\0', '\0', true, false},
    {"RX", M::Receive, '\0', '\0', true, false},
    {"TX", M::Transmit, '\0', '\0', true, false},
    {"MainA", M::BandFunction, kMainBand, '0', true, false},
    {"MainB", M::BandFunction, kMainBand, '1', true, false},
    {"SubA", M::BandFunction, kSubBand, '0', true, false},
    {"SubB", M::BandFunction, kSubBand, '1', true, false},
    {"VFOC", M::None, '\0', '\0', true, false},
};

}  // namespace

const VfoName* FindVfoName(std::string_view word) {
    for (const VfoName& n : kNames) {
        if (requests::sameWord(word, n.name)) return &n;
    }
    return nullptr;
}

const char* VfoNameOfFunction(char function) {
    for (const VfoName& n : kNames) {
        if (n.meaning == M::Function && n.function == function) return n.name;
    }
    return nullptr;
}

const char* VfoNameOfBand(char band) {
    for (const VfoName& n : kNames) {
        if (n.meaning == M::Band && n.band == band) return n.name;
    }
    return nullptr;
}

const std::string& VfoNamesText() {
    static const std::string kText = [] {
        std::string s;
        for (const VfoName& n : kNames) {
            if (n.listed) s += std::string(n.name) + " ";
        }
        return s;
    }();
    return kText;
}

}  // namespace rp::rigctl
