// The transponder table's lines.
#include "orbit/transponders.h"
#include "platform/printable.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace rp::orbit {

namespace {

// Turns the text of the transponder table into entries and reports, and answers frequency
// questions about an entry. readTransponders cuts the text into lines, each line into fields with
// split, and the frequencies into hertz with megahertz and band. An entry joins the table only
// after its whole line has passed the checks; the first check that fails adds one report and drops
// the line, and reading goes on with the next. The checks that compare details with each other
// wait until all details of the line are read.
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Empty parts are kept, so N separators give N + 1 parts and an empty text gives one empty part.
// The field count in readTransponders relies on this.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(sep, start);
        parts.push_back(trim(s.substr(start, at == std::string::npos ? std::string::npos : at - start)));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// A frequency in MHz: digits with an optional decimal point; a whole hertz.
bool megahertz(const std::string& text, double& hz) {
    if (text.empty() || text.size() > 12) return false;
    bool point = false, digit = false;
    for (char c : text) {
        // A second point falls through to the refusal, as do signs, blanks and exponents, so
        // strtod below sees only plain decimals.
        if (c == '.' && !point) {
            point = true;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            digit = true;
        } else {
            return false;
        }
    }
    if (!digit) return false;
    // Rounding removes the binary fraction's error: "145.850" becomes exactly 145850000.
    hz = std::round(std::strtod(text.c_str(), nullptr) * 1e6);
    return hz > 0;
}

// "145.850" or "432.125-432.175" (low-high).
bool band(const std::string& text, double& low, double& high, std::string& why) {
    const size_t dash = text.find('-');
    if (dash == std::string::npos) {
        if (!megahertz(text, low)) {
            why = "\"" + text + "\" is not a frequency in MHz";
            return false;
        }
        // A single frequency is a band of no width, so the midpoint of its edges is the frequency
        // itself.
        high = low;
        return true;
    }
    // The first dash splits the text; a further one lands in the high part, which megahertz
    // refuses.
    if (!megahertz(trim(text.substr(0, dash)), low) || !megahertz(trim(text.substr(dash + 1)), high)) {
        why = "\"" + text + "\" is not a passband in MHz (LOW-HIGH)";
        return false;
    }
    if (high < low) {
        why = "the passband \"" + text + "\" is written high-low; write it low-high";
        return false;
    }
    return true;
}

}  // namespace

// For a linear uplink of 432.125-432.175 and downlink of 145.925-145.975, 432.130 is 5 kHz above
// the low end: inverting it gives 145.970, otherwise 145.930. Other kinds give the downlink centre
// whatever `up` is. Nothing is clamped to the passband, and downlinkOffsetHz is not added here.
double Transponder::downlinkFor(double up) const {
    if (kind != Kind::Linear) return downlinkHz();
    const double offset = up - uplinkLowHz;
    return inverting ? downlinkHighHz - offset : downlinkLowHz + offset;
}

// Uplink edges come first when there are any. A single frequency appears twice, as both its low
// and its high edge.
std::vector<double> Transponder::edges() const {
    std::vector<double> e;
    if (hasUplink()) {
        e.push_back(uplinkLowHz);
        e.push_back(uplinkHighHz);
    }
    e.push_back(downlinkLowHz);
    e.push_back(downlinkHighHz);
    return e;
}

// The pointers lead into `entries`: they hold only while the table lives and that vector is not
// changed.
std::vector<const Transponder*> TransponderTable::of(long catalog) const {
    std::vector<const Transponder*> list;
    for (const Transponder& t : entries) {
        if (t.catalogNumber == catalog) list.push_back(&t);
    }
    return list;
}

TransponderTable readTransponders(const std::string& text) {
    TransponderTable table;
    size_t number = 0, start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = trim(text.substr(start, end - start));
        start = end + 1;
        // Counted before blank and comment lines are skipped, so reports give the line's place in
        // the whole text, starting from 1.
        ++number;
        if (line.empty() || line[0] == '#') continue;
        // A report quotes what the file holds and goes to a terminal: never a control.
        auto report = [&](const std::string& why) { table.reports.push_back({number, Printable(why)}); };

        const std::vector<std::string> f = split(line, '|');
        // A "|" inside the source text makes an eighth field, and the line is refused.
        if (f.size() != 7) {
            report("has " + std::to_string(f.size()) +
                   " fields where 7 are wanted: catalog | name | kind | uplink | downlink | details | source");
            continue;
        }
        Transponder t;
        t.line = number;
        char* endp = nullptr;
        t.catalogNumber = std::strtol(f[0].c_str(), &endp, 10);
        // endp catches trailing text such as "27607x"; the limit of six characters also refuses
        // numbers too long for strtol.
        if (f[0].empty() || *endp != '\0' || t.catalogNumber <= 0 || f[0].size() > 6) {
            report("\"" + f[0] + "\" is not a catalog number");
            continue;
        }
        t.name = f[1];
        MakeControlFree(t.name);
        if (t.name.empty()) {
            report("the satellite has no name");
            continue;
        }
        const std::string kind = lower(f[2]);
        if (kind == "fm") {
            t.kind = Transponder::Kind::Fm;
        } else if (kind == "linear") {
            t.kind = Transponder::Kind::Linear;
        } else if (kind == "beacon") {
            t.kind = Transponder::Kind::Beacon;
        } else {
            report("the kind \"" + f[2] + "\" is none of FM, linear and beacon");
            continue;
        }
        std::string why;
        if (t.kind == Transponder::Kind::Beacon) {
            // The uplink edges keep their zeros, which is how hasUplink knows a beacon.
            if (f[3] != "-") {
                report("a beacon has no uplink: write \"-\"");
                continue;
            }
        } else if (!band(f[3], t.uplinkLowHz, t.uplinkHighHz, why)) {
            report("uplink: " + why);
            continue;
        }
        if (!band(f[4], t.downlinkLowHz, t.downlinkHighHz, why)) {
            report("downlink: " + why);
            continue;
        }
        bool ok = true;
        // `inverting` is false by default, so this flag records whether the line stated a sense at
        // all.
        bool sense = false;
        for (const std::string& item : split(f[5], ';')) {
            const std::string d = lower(item);
            if (d.empty()) continue;
            if (d.rfind("ctcss", 0) == 0) {
                const std::string tone = trim(item.substr(5));
                double hz = 0;
                // megahertz serves here as a strict number check; dividing by 1e6 gives back the
                // number as written, 67.0 for "67.0".
                if (!megahertz(tone, hz) || hz / 1e6 < 60.0 || hz / 1e6 > 260.0) {
                    report("\"" + item + "\" is not a CTCSS tone in Hz (ctcss 67.0)");
                    ok = false;
                    break;
                }
                t.ctcssHz = std::strtod(tone.c_str(), nullptr);
            } else if (d.rfind("arm ", 0) == 0) {
                // arm TONE HOLDs OPENmin
                std::vector<std::string> w;
                // Repeated blanks give empty words, which are dropped so that exactly three
                // remain.
                for (const std::string& word : split(trim(d.substr(4)), ' ')) {
                    if (!word.empty()) w.push_back(word);
                }
                double toneHz = 0;
                char* end = nullptr;
                // `end` is shared: the hold's unit must be checked before the next strtod moves
                // it. For "2s" it stops at "s".
                const double hold = w.size() == 3 ? std::strtod(w[1].c_str(), &end) : 0;
                const bool holdOk = w.size() == 3 && end != w[1].c_str() && std::string(end) == "s" && hold >= 0.1 && hold <= 30;
                const double open = w.size() == 3 ? std::strtod(w[2].c_str(), &end) : 0;
                const bool openOk = w.size() == 3 && end != w[2].c_str() && std::string(end) == "min" && open >= 0.1 && open <= 120;
                if (w.size() != 3 || !megahertz(w[0], toneHz) || toneHz / 1e6 < 60.0 || toneHz / 1e6 > 260.0 || !holdOk ||
                    !openOk) {
                    report("\"" + item + "\" is not an arming tone in Hz, its hold in s and the repeater's open time in min (arm 74.4 2s 10min)");
                    ok = false;
                    break;
                }
                t.armToneHz = std::strtod(w[0].c_str(), nullptr);
                t.armHoldS = hold;
                // Minutes become seconds: "10min" is stored as 600.
                t.armOpenS = open * 60;
            } else if (d.rfind("offset", 0) == 0) {
                const std::string hz = trim(item.substr(6));
                char* end = nullptr;
                const double v = std::strtod(hz.c_str(), &end);
                // The negated comparison also refuses NaN, which strtod accepts as a number.
                if (hz.empty() || *end != '\0' || !(std::fabs(v) <= 100000)) {
                    report("\"" + item + "\" is not a downlink offset in Hz (offset +20)");
                    ok = false;
                    break;
                }
                t.downlinkOffsetHz = v;
            } else if (d == "inverting") {
                t.inverting = true;
                sense = true;
            } else if (d == "non-inverting") {
                t.inverting = false;
                sense = true;
            } else {
                // Whatever matched no keyword is taken as mode names, in the case written: "USB,
                // CW" gives USB and CW.
                for (const std::string& m : split(item, ',')) {
                    for (const std::string& word : split(m, ' ')) {
                        if (!word.empty()) t.modes.push_back(word);
                    }
                }
            }
        }
        // The breaks above leave only the details loop; this drops the line they reported.
        if (!ok) continue;
        // Tested after the loop because "ctcss" may stand before or after "arm".
        if (t.armToneHz > 0 && (t.kind != Transponder::Kind::Fm || t.ctcssHz <= 0)) {
            report("an arming tone wakes an FM repeater with a tone of its own (ctcss 67.0): this is none");
            continue;
        }
        if (t.kind == Transponder::Kind::Linear && !sense) {
            report("a linear transponder is \"inverting\" or \"non-inverting\": say which");
            continue;
        }
        // downlinkFor carries one width over to the other, so a difference of up to 1 kHz is
        // tolerated and a larger one refused.
        if (t.kind == Transponder::Kind::Linear &&
            std::fabs((t.uplinkHighHz - t.uplinkLowHz) - (t.downlinkHighHz - t.downlinkLowHz)) > 1000.0) {
            report("the uplink and downlink passbands are not of the same width");
            continue;
        }
        t.source = f[6];
        MakeControlFree(t.source);
        if (t.source.empty()) {
            report("the entry names no source");
            continue;
        }
        // Moved from last, when nothing reads `t` any more.
        table.entries.push_back(std::move(t));
    }
    return table;
}

}  // namespace rp::orbit
