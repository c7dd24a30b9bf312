// The requests of frequency, mode and VFO: their reads and sets on any VFO of either band, the
// VFO in use, PTT, the busy reading (DCD) and the VFO information.
#include "rigctl/request.h"

#include <string>
#include <vector>

#include "core/wire.h"

namespace rp::rigctl::requests {

namespace {

// Nothing known yet of VFO `t`: one of the band in control is asked of the radio, and the
// request waits for its reply (or times out). The other band's is not reported until the
// controls go there (RPRT -6, as before the first report), and a client that may only read
// does not make the radio switch. A memory channel not in use has no frequency to read.
void unknownVfo(Request& r, const Target& t) {
    if (t.vfo != '0' && t.vfo != '1') {
        r.status = kNotAvailable;
    } else if (t.band != r.band() || r.client.readOnly) {
        r.status = kIoError;
    } else if (r.timedOut) {
        r.status = kTimeout;
    } else {
        r.out.wait = Reading::Vfo;
        r.radio.askVfo(t.vfo);
    }
}

}  // namespace

void showFunction(RadioState& radio, char function) {
    const char band = radio.band();
    radio.patch(band, 31, std::string(1, function));
    const std::string& digits = radio.vfoFrequency(band, function);
    if (!digits.empty()) radio.patch(band, 3, digits);
    const char mode = radio.vfoMode(band, function);
    if (mode) radio.patch(band, 30, std::string(1, mode));
}

// --- Reads of a VFO

// The frequency of a VFO as eleven digits: the one in use from the information reply, another
// from what is known of it; empty when unknown.
std::string frequencyOf(const Request& r, const Target& t) {
    if (r.current(t)) return field(r.info(), 3, 13);
    return r.radio.vfoFrequency(t.band, t.vfo);
}

char modeOf(const Request& r, const Target& t) {
    if (r.current(t)) return charOf(r.info(), 30);
    return r.radio.vfoMode(t.band, t.vfo);
}

bool putFrequency(Request& r, const std::string& key, const Target& t) {
    const std::string digits = frequencyOf(r, t);
    if (digits.empty()) {
        unknownVfo(r, t);
        return false;
    }
    r.value(key, number(digits));
    return true;
}

bool putMode(Request& r, const std::string& modeKey, const std::string& passbandKey, const Target& t) {
    const char digit = modeOf(r, t);
    const ModeName* m = modeByDigit(digit);
    if (!m) {
        if (digit == '\0') {
            unknownVfo(r, t);
        } else {
            r.status = kNotAvailable;
        }
        return false;
    }
    r.value(modeKey, m->token);
    r.value(passbandKey, m->passband);
    return true;
}

// --- Sets of a VFO

void setFrequencyOf(Request& r, const Target& t, const std::string& digits) {
    if (r.radio.tracked(t.band)) {
        r.status = kRejected;  // the satellite tracking sets this band
        return;
    }
    if (t.vfo != '0' && t.vfo != '1') {
        r.status = kRejected;  // a memory channel keeps its frequency
        return;
    }
    // FA and FB set either VFO of the band in control, whichever is in use.
    std::vector<std::string> commands{t.vfo == '0' ? wire::setVfoA(digits) : wire::setVfoB(digits)};
    if (t.band != r.band()) {
        commands.insert(commands.begin(), wire::toggle(wire::kBand, std::string(1, t.band)));
        commands.push_back(wire::toggle(wire::kBand, std::string(1, r.band())));
    }
    sendAll(r, commands);
    const bool shown = r.current(t);
    r.then([&radio = r.radio, t, digits, shown] {
        radio.setVfoFrequency(t.band, t.vfo, digits);
        if (shown) radio.patch(t.band, 3, digits);
    });
}

void setModeOf(Request& r, const Target& t, char digit) {
    if (r.radio.tracked(t.band)) {
        r.status = kRejected;
        return;
    }
    if (t.vfo != '0' && t.vfo != '1' && !r.current(t)) {
        r.status = kRejected;
        return;
    }
    sendAll(r, onTarget(r, t, {wire::mode(std::string(1, digit))}));
    const bool shown = r.current(t);
    r.then([&radio = r.radio, t, digit, shown] {
        radio.setVfoMode(t.band, t.vfo, digit);
        if (shown) radio.patch(t.band, 30, std::string(1, digit));
    });
}

// --- The requests

void getFreq(Request& r) { putFrequency(r, "Frequency", r.target); }

void setFreq(Request& r) {
    if (!r.needArgs(1)) return;
    auto digits = bandFrequency(r, r.arg(0));
    if (digits) setFrequencyOf(r, r.target, *digits);
}

void getMode(Request& r) { putMode(r, "Mode", "Passband", r.target); }

void setMode(Request& r) {
    if (listed(r, kModeNames, true)) return;
    const char digit = modeArg(r, 0);
    if (digit) setModeOf(r, r.target, digit);
}

void getVfo(Request& r) {
    if (r.duplex()) {
        r.value("VFO", VfoNameOfBand(r.band() == kMainBand ? kMainBand : kSubBand));
        return;
    }
    const char* name = VfoNameOfFunction(receiveTarget(r).vfo);
    if (name) {
        r.value("VFO", name);
    } else {
        r.status = kNotAvailable;
    }
}

void setVfo(Request& r) {
    if (listed(r, VfoNamesText().c_str(), true)) return;
    if (!r.needArgs(1)) return;
    const VfoName* name = FindVfoName(r.arg(0));
    if (name && name->meaning == VfoMeaning::Band) {
        // The band the controls follow, as the D key switches it. Back from the client's own
        // VFO to the band's VFO in use (Hamlib's client goes back to "Main"), nothing is sent.
        const bool back = r.client.ownVfo && name->band == r.band();
        r.then([&client = r.client] { client.ownVfo = '\0'; });
        if (!back) r.send(wire::toggle(wire::kBand, std::string(1, name->band)));
        return;
    }
    if (name && name->meaning == VfoMeaning::Current) return;
    if (!name || name->meaning != VfoMeaning::Function) {
        r.status = kInvalid;
        return;
    }
    const char function = name->function;
    const char inUse = r.function();
    const bool otherVfo = (function == '0' || function == '1') && (inUse == '0' || inUse == '1') && function != inUse;
    if (otherVfo) {
        // The other VFO of the band: the client's own, until it switches back or it stands.
        r.then([&client = r.client, function, band = r.band()] {
            client.ownVfo = function;
            client.ownBand = band;
        });
        return;
    }
    const bool back = r.client.ownVfo && function == inUse;
    r.then([&client = r.client] { client.ownVfo = '\0'; });
    if (back) return;  // the client's switch undone: it never reached the radio
    r.send(wire::function(std::string(1, function)));
    r.then([&radio = r.radio, function] { showFunction(radio, function); });
}

void getPtt(Request& r) { r.value("PTT", charOf(r.info(), 29) == '1' ? "1" : "0"); }

void setPtt(Request& r) {
    auto v = integerArg(r, 0, 0, 3);
    if (!v) return;
    const bool on = *v != 0;  // 2 and 3 (mic, data) transmit too
    r.send(on ? wire::kTransmit : wire::kReceive);
    r.then([&radio = r.radio, on] { radio.patch(radio.band(), 29, on ? "1" : "0"); });
}

void getDcd(Request& r) {
    if (!reading(r, Reading::Busy)) return;
    r.value("DCD", r.radio.busy() == '1' ? "1" : "0");
}

void getVfoInfo(Request& r) {
    if (!r.needArgs(1)) return;
    auto t = parseTarget(r, r.arg(0));
    if (!t) {
        r.status = kInvalid;
        return;
    }
    if (!putFrequency(r, "Freq", *t) || !putMode(r, "Mode", "Width", *t)) return;
    r.value("Split", r.vfoSplit() || r.duplex() ? "1" : "0");
    r.value("SatMode", r.duplex() ? "1" : "0");
}

}  // namespace rp::rigctl::requests

namespace rp::rigctl {

std::vector<std::string> StandOwnVfo(RadioState& radio, ClientOptions& client) {
    const char vfo = client.ownVfo;
    client.ownVfo = '\0';
    if (!vfo || !radio.known() || client.ownBand != radio.band() || radio.function(radio.band()) == vfo) return {};
    requests::showFunction(radio, vfo);
    return {wire::function(std::string(1, vfo))};
}

}  // namespace rp::rigctl
