// The requests of split and duplex: the split between the VFOs of a band, the satellite split
// between the bands, the transmit VFO's frequency and mode, and the repeater shift.
#include "rigctl/request.h"

#include <string>

#include "core/wire.h"

namespace rp::rigctl::requests {

namespace {

// The frequency of the transmit VFO: with split off that of the other VFO when it is known
// (the value a client set there), else that of the VFO in use.
Target transmitReadTarget(const Request& r) {
    if (r.duplex() || r.vfoSplit()) return transmitTarget(r);
    const Target other{r.band(), otherVfo(r.function())};
    if (other.vfo && !r.radio.vfoFrequency(other.band, other.vfo).empty()) return other;
    return {r.band(), r.function()};
}

}  // namespace

void getSplitVfo(Request& r) {
    if (r.duplex()) {
        r.value("Split", "1");
        r.value("TX VFO", r.radio.duplex());
        return;
    }
    const Target tx = transmitTarget(r);
    const char* name = VfoNameOfFunction(tx.vfo);
    r.value("Split", r.vfoSplit() ? "1" : "0");
    r.value("TX VFO", name ? name : VfoNameOfFunction('0'));
}

// The satellite split: the main band transmits the uplink and the sub band receives the
// downlink at the same time. A split between the VFOs would move the uplink: off. `txName` is
// the transmit side as the client named it.
void setDuplex(Request& r, bool on, const std::string& txName) {
    if (!on) {
        r.then([&radio = r.radio] { radio.setDuplex(""); });
        return;
    }
    const bool wasSplit = r.vfoSplit();
    if (wasSplit) r.send(wire::toggle(wire::kSplit, "0"));
    r.then([&radio = r.radio, txName, wasSplit] {
        radio.setDuplex(txName);
        if (wasSplit) radio.patch(radio.band(), 33, "0");
    });
}

void setSplitVfo(Request& r) {
    auto on = switchArg(r, 0);
    if (!on) return;
    const std::string_view tx = r.arg(1);
    const VfoName* name = FindVfoName(tx);
    const bool bands = name && name->meaning == VfoMeaning::Band;
    if (r.args.size() > 1 && !bands && !parseTarget(r, tx)) {
        r.status = kInvalid;
        return;
    }
    if (*on && bands) {
        setDuplex(r, true, VfoNameOfBand(name->band));
        return;
    }
    r.send(wire::toggle(wire::kSplit, *on ? "1" : "0"));
    const bool value = *on;
    r.then([&radio = r.radio, value] {
        radio.setDuplex("");
        radio.patch(radio.band(), 33, value ? "1" : "0");
    });
}

void getSplitFreq(Request& r) { putFrequency(r, "TX Frequency", transmitReadTarget(r)); }

void setSplitFreq(Request& r) {
    if (!r.needArgs(1)) return;
    auto digits = bandFrequency(r, r.arg(0));
    if (digits) setFrequencyOf(r, transmitSetTarget(r), *digits);
}

void getSplitMode(Request& r) { putMode(r, "TX Mode", "TX Passband", transmitReadTarget(r)); }

void setSplitMode(Request& r) {
    const char digit = modeArg(r, 0);
    if (digit) setModeOf(r, transmitSetTarget(r), digit);
}

void getSplitFreqMode(Request& r) {
    const Target t = transmitReadTarget(r);
    if (putFrequency(r, "TX Frequency", t)) putMode(r, "TX Mode", "TX Passband", t);
}

void setSplitFreqMode(Request& r) {
    if (!r.needArgs(2)) return;
    auto digits = bandFrequency(r, r.arg(0));
    if (!digits) return;
    const char digit = modeArg(r, 1);
    if (!digit) return;
    const Target t = transmitSetTarget(r);
    setFrequencyOf(r, t, *digits);
    if (r.status == kOk) setModeOf(r, t, digit);
}

void getShift(Request& r) {
    const char d = charOf(r.info(), 37);
    r.value("Rptr Shift", d == '1' ? "+" : d == '2' ? "-" : "None");
}

void setShift(Request& r) {
    if (!r.needArgs(1)) return;
    const std::string_view s = r.arg(0);
    const char* digit = s == "+" || s == "1" ? "1" : s == "-" || s == "2" ? "2" : sameWord(s, "None") || s == "0" ? "0" : nullptr;
    if (!digit) {
        r.status = kInvalid;
        return;
    }
    r.send(wire::offset(digit));
    const std::string d = digit;
    r.then([&radio = r.radio, d] { radio.patch(radio.band(), 37, d); });
}

}  // namespace rp::rigctl::requests
