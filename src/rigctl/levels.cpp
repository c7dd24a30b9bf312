// The requests of levels, functions and parameters: the S-meter, the on/off functions, the
// RIT, the CTCSS tone and the conversions of power to milliwatts and back.
#include "rigctl/request.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/tones.h"
#include "core/wire.h"

namespace rp::rigctl::requests {

namespace {

// The RIT of the radio moves in steps of this many hertz ("ru;", "rd;"), up to kRitMax.
constexpr long kRitStep = 10;
constexpr long kRitMax = 9900;
// The most RIT steps one request may send: the line carries three characters a step.
constexpr long kRitMaxSteps = 50;

// The functions a client may switch by name, with the radio's on/off command, and where the
// information reply shows their state (0: it does not; the last digit written stands then).
struct FunctionName {
    const char* token;
    const std::string* prefix;
    size_t infoAt;
};
const FunctionName kFunctions[] = {
    {"LOCK", &wire::kLock, 0}, {"MUTE", &wire::kMute, 0}, {"TONE", &wire::kTone, 34},
    {"TSQL", &wire::kCtcss, 0}, {"RIT", &wire::kRit, 24},
    {"SATMODE", nullptr, 0},  // the satellite split of "S 1 Main" / "S 1 Sub", the server's own
};

const FunctionName* functionArg(Request& r) {
    if (!r.needArgs(1)) return nullptr;
    for (const FunctionName& f : kFunctions) {
        if (sameWord(r.arg(0), f.token)) return &f;
    }
    r.status = kNotAvailable;
    return nullptr;
}

// Power as a fraction of the band's nominal output, to milliwatts and back.
std::optional<long> nominalArg(Request& r, size_t k) {
    auto hz = parseHertz(r.arg(k));
    auto mw = hz ? NominalMilliwatts(*hz) : std::nullopt;
    if (!mw) r.status = kInvalid;
    return mw;
}

std::optional<double> numberArg(Request& r, size_t k, double low, double high) {
    const std::string text(r.arg(k));
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(v >= low && v <= high)) {
        r.status = kInvalid;
        return std::nullopt;
    }
    return v;
}

}  // namespace

void getLevel(Request& r) {
    if (listed(r, kLevelNames, false) || !r.needArgs(1)) return;
    const bool raw = sameWord(r.arg(0), "RAWSTR");
    if (!raw && !sameWord(r.arg(0), "STRENGTH")) {
        // Hamlib's error for a level the rig does not have: the TS-790A gives no power or
        // other reading over its serial line.
        r.status = kInvalid;
        return;
    }
    if (!reading(r, Reading::Meter)) return;
    const long reading = std::stol(r.radio.meter().substr(2, 4));
    // STRENGTH in dB over S9, on the scale Hamlib's own driver uses for this radio.
    r.value("", std::to_string(raw ? reading : reading * 4 - 54));
}

// Nothing can be set: the radio takes no power, gain or other level over its serial line.
void setLevel(Request& r) {
    if (!listed(r, "", true)) r.status = kInvalid;
}

void getFunc(Request& r) {
    if (listed(r, kFunctionNames, false)) return;
    const FunctionName* f = functionArg(r);
    if (!f) return;
    if (!f->prefix) {
        r.value("", r.duplex() ? "1" : "0");
        return;
    }
    const char digit = f->infoAt ? charOf(r.info(), f->infoAt) : r.radio.switched(*f->prefix);
    r.value("", digit == '1' ? "1" : "0");
}

void setFunc(Request& r) {
    if (listed(r, kFunctionNames, true)) return;
    const FunctionName* f = functionArg(r);
    if (!f) return;
    auto on = switchArg(r, 1);
    if (!on) return;
    if (!f->prefix) {
        setDuplex(r, *on, VfoNameOfBand(kMainBand));
        return;
    }
    const std::string digit = *on ? "1" : "0";
    r.send(wire::toggle(*f->prefix, digit));
    if (*f->prefix == wire::kCtcss && *on) r.send(wire::kToneNumberQuery);  // as the C key asks
    const size_t at = f->infoAt;
    r.then([&radio = r.radio, at, digit] {
        if (at) radio.patch(radio.band(), at, digit);
    });
}

void getRit(Request& r) {
    const std::string offset = field(r.info(), 19, 23);
    auto v = parseInteger(offset);
    if (!v) {
        r.status = kNotAvailable;
        return;
    }
    r.value("RIT", std::to_string(*v));
}

void setRit(Request& r) {
    auto hz = integerArg(r, 0, -kRitMax, kRitMax);
    if (!hz) return;
    const long steps = static_cast<long>((*hz < 0 ? -*hz : *hz) + kRitStep / 2) / kRitStep;
    if (steps > kRitMaxSteps) {
        r.status = kInvalid;  // more steps than the line carries in good time
        return;
    }
    // The radio moves its RIT only step by step, from zero.
    r.send(wire::kRitClear);
    for (long i = 0; i < steps; ++i) r.send(*hz < 0 ? wire::kRitDown : wire::kRitUp);
    const long shown = (*hz < 0 ? -steps : steps) * kRitStep;
    r.then([&radio = r.radio, shown] {
        radio.patch(radio.band(), 19, (shown < 0 ? "-" : "+") + padded(static_cast<uint64_t>(shown < 0 ? -shown : shown), 4));
    });
}

void getTone(Request& r) {
    auto n = parseInteger(field(r.info(), 35, 36));
    const ToneFrequencyTable& tones = ToneFrequencies();
    if (!n || *n < 1 || *n >= static_cast<long long>(tones.size())) {
        r.status = kNotAvailable;
        return;
    }
    r.value("CTCSS Tone", std::to_string(std::lround(tones[static_cast<size_t>(*n)] * 10)));
}

void setTone(Request& r) {
    auto tenths = integerArg(r, 0, 0, 99999);
    if (!tenths) return;
    const ToneFrequencyTable& tones = ToneFrequencies();
    for (size_t n = 1; n < tones.size(); ++n) {
        if (std::lround(tones[n] * 10) != *tenths) continue;
        const std::string digits = padded(n, 2);
        r.send(wire::toneSelect(digits));
        r.then([&radio = r.radio, digits] { radio.patch(radio.band(), 35, digits); });
        return;
    }
    r.status = kInvalid;  // not one of the radio's 38 tones
}

void power2mW(Request& r) {
    if (!r.needArgs(3)) return;
    auto fraction = numberArg(r, 0, 0, 1);
    auto mw = fraction ? nominalArg(r, 1) : std::nullopt;
    if (mw) r.value("Power mW", std::to_string(std::lround(*fraction * static_cast<double>(*mw))));
}

void mW2power(Request& r) {
    if (!r.needArgs(3)) return;
    auto milliwatts = numberArg(r, 0, 0, 1e9);
    auto mw = milliwatts ? nominalArg(r, 1) : std::nullopt;
    if (!mw) return;
    char text[32];
    std::snprintf(text, sizeof text, "%f", std::min(1.0, *milliwatts / static_cast<double>(*mw)));
    r.value("Power [0.0..1.0]", text);
}

}  // namespace rp::rigctl::requests
