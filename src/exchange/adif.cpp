#include "exchange/adif.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include "core/logbook_entry.h"
#include "platform/digits.h"
#include "platform/printable.h"
#include "platform/textfile.h"

namespace rp::adif {

namespace {

constexpr size_t kFieldsPerLine = 7;

// A date and time of the civil calendar.
struct Civil {
    int year, month, day, hour, minute, second;
};

std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

bool digits(const std::string& s, size_t from, size_t count, int& value) {
    value = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : kDays[m - 1];
}

// mm-dd-yyyy and hh:mm:ss, as the system clock gives them to the entry dialog.
bool readDate(const std::string& s, Civil& c) {
    if (s.size() != 10 || s[2] != '-' || s[5] != '-') return false;
    if (!digits(s, 0, 2, c.month) || !digits(s, 3, 2, c.day) || !digits(s, 6, 4, c.year)) return false;
    return c.month >= 1 && c.month <= 12 && c.day >= 1 && c.day <= daysInMonth(c.year, c.month);
}

bool readTime(const std::string& s, Civil& c) {
    if (s.size() != 8 || s[2] != ':' || s[5] != ':') return false;
    if (!digits(s, 0, 2, c.hour) || !digits(s, 3, 2, c.minute) || !digits(s, 6, 2, c.second)) return false;
    return c.hour <= 23 && c.minute <= 59 && c.second <= 59;
}

std::tm toTm(const Civil& c) {
    std::tm t{};
    t.tm_year = c.year - 1900;
    t.tm_mon = c.month - 1;
    t.tm_mday = c.day;
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    t.tm_sec = c.second;
    return t;
}

Civil fromTm(const std::tm& t) {
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

bool same(const Civil& a, const Civil& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second;
}

std::string twoDigits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

std::string adifDate(const Civil& c) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", c.year, c.month, c.day);
    return buf;
}

std::string adifTime(const Civil& c) { return twoDigits(c.hour) + twoDigits(c.minute) + twoDigits(c.second); }

std::string utcClock(const Civil& c) { return twoDigits(c.hour) + ":" + twoDigits(c.minute) + " UTC"; }

// The moment of a local date and time by the zone's rules. The offsets in force a day before
// and a day after are the candidates: a local time that both give is one the clocks showed
// twice (daylight saving ended), one that neither gives fell in the hour skipped when it
// began. Either way the moment taken is the one by the offset before the change.
Civil localToUtc(const Civil& local, std::string& note) {
    std::tm asUtc = toTm(local);
    const std::time_t wall = timegm(&asUtc);
    std::optional<std::time_t> found[2];
    long offsets[2] = {0, 0};
    int n = 0;
    for (std::time_t probe : {wall - 86400, wall + 86400}) {
        std::tm lt{};
        localtime_r(&probe, &lt);
        const long offset = lt.tm_gmtoff;
        const std::time_t moment = wall - offset;
        std::tm back{};
        localtime_r(&moment, &back);
        offsets[n] = offset;
        if (same(fromTm(back), local)) found[n] = moment;
        ++n;
    }
    std::time_t moment;
    if (found[0] && found[1] && *found[0] != *found[1]) {
        moment = *found[0];
        std::tm u{};
        gmtime_r(&moment, &u);
        note = "the local time was shown twice when daylight saving ended; taken as the first, " +
               utcClock(fromTm(u));
    } else if (found[0] || found[1]) {
        moment = found[0] ? *found[0] : *found[1];
    } else {
        moment = wall - offsets[0];
        std::tm u{};
        gmtime_r(&moment, &u);
        note = "the local time falls in the hour skipped when daylight saving began; taken as " +
               utcClock(fromTm(u));
    }
    std::tm u{};
    gmtime_r(&moment, &u);
    return fromTm(u);
}

// The frequency in MHz as ADIF writes it: the panel's text (144.390.0) or a plain number of
// megahertz (144.39), with the zeros at the end left off.
std::optional<std::string> megahertz(const std::string& text) {
    std::string whole, fraction;
    const size_t point = text.find('.');
    if (point == std::string::npos) {
        whole = text;
    } else {
        whole = text.substr(0, point);
        fraction = text.substr(point + 1);
        const size_t second = fraction.find('.');
        if (second != std::string::npos) {
            // kHz digits, a point, one digit of hundreds of hertz.
            if (second != 3 || fraction.size() != 5) return std::nullopt;
            fraction.erase(second, 1);
        }
    }
    if (whole.size() > 5 || !allDigits(whole)) return std::nullopt;
    if (point != std::string::npos && !allDigits(fraction)) return std::nullopt;
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    while (whole.size() > 1 && whole[0] == '0') whole.erase(0, 1);
    return fraction.empty() ? whole : whole + "." + fraction;
}

// The amateur bands by ADIF's BAND, with the letter by which satellite operators name the
// ones satellites work on (SAT_MODE V/U: uplink on 2 m, downlink on 70 cm); 0 where none.
struct Band {
    const char* name;
    double low, high;  // MHz
    char letter;
};

const Band kBands[] = {
    {"15m", 21, 21.45, 'H'},     {"10m", 28, 29.7, 'A'},       {"6m", 50, 54, 0},
    {"4m", 70, 71, 0},           {"2m", 144, 148, 'V'},        {"1.25m", 222, 225, 0},
    {"70cm", 420, 450, 'U'},     {"33cm", 902, 928, 0},        {"23cm", 1240, 1300, 'L'},
    {"13cm", 2300, 2450, 'S'},   {"6cm", 5650, 5925, 'C'},     {"3cm", 10000, 10500, 'X'},
};

const Band* bandOf(double mhz) {
    for (const Band& b : kBands) {
        if (mhz >= b.low && mhz <= b.high) return &b;
    }
    return nullptr;
}

// The band of a satellite's link: only the bands with a letter carry one.
const Band* satelliteBandOf(long long hz) {
    const Band* b = bandOf(static_cast<double>(hz) / 1e6);
    return b && b->letter != 0 ? b : nullptr;
}

// Hertz as ADIF's megahertz: 145850000 is 145.85.
std::string megahertzOfHz(long long hz) {
    std::string whole = std::to_string(hz / 1000000);
    char fraction[16];
    std::snprintf(fraction, sizeof fraction, "%06lld", hz % 1000000);
    std::string f = fraction;
    while (!f.empty() && f.back() == '0') f.pop_back();
    return f.empty() ? whole : whole + "." + f;
}

std::string upper(std::string s) {
    for (char& ch : s) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return s;
}

// ADIF's MODE and SUBMODE for the radio's mode name.
bool adifMode(const std::string& name, std::string& mode, std::string& submode) {
    const std::string m = upper(name);
    mode.clear();
    submode.clear();
    if (m.empty()) return true;
    if (m == "FM" || m == "AM" || m == "CW") {
        mode = m;
    } else if (m == "CW-N") {
        mode = "CW";
    } else if (m == "USB" || m == "LSB") {
        mode = "SSB";
        submode = m;
    } else if (m == "FSK") {
        mode = "RTTY";
    } else {
        return false;
    }
    return true;
}

// A name of the header's first line: it must not open a tag.
std::string headerText(std::string s) {
    MakePrintable(s);
    for (char& ch : s) {
        if (ch == '<' || ch == '>') ch = '?';
    }
    return s;
}

// The seven fields of a contact as one key.
std::string contactKey(const std::vector<std::string>& fields) {
    std::string key;
    for (size_t i = 0; i < kFieldsPerLine; ++i) key += trimRight(fields[i]) + '\n';
    return key;
}

// Each line of a text read by the logbook's field rules, with the line it starts on; a line of
// nothing but blanks is none; a line whose double quote is not closed is reported and left out.
template <typename Each>
void forEachLine(const std::string& text, std::vector<Report>& reports, size_t& leftOut, Each each) {
    FieldReader reader(text);
    while (!reader.atEnd()) {
        const size_t start = reader.line();
        std::vector<std::string> fields;
        bool unclosed = false;
        while (auto f = reader.next()) {
            fields.push_back(std::move(*f));
            unclosed = unclosed || reader.unclosedQuote();
            if (reader.endedLine()) break;
            // A comma at the very end of the data leaves an empty last field, as the
            // logbook display reads it.
            if (reader.atEnd()) fields.emplace_back();
        }
        if (fields.size() == 1 && trimRight(fields[0]).empty()) continue;
        if (unclosed) {
            reports.push_back({start, "a double quote is not closed: the rest of the file is this line's; left out"});
            ++leftOut;
            continue;
        }
        each(start, fields);
    }
}

// A whole number of hertz between 1 Hz and 100 GHz.
std::optional<long long> hertz(const std::string& s) {
    if (s.empty() || s.size() > 11 || !allDigits(s)) return std::nullopt;
    const long long hz = std::stoll(s);
    if (hz <= 0 || hz > 100'000'000'000LL) return std::nullopt;
    return hz;
}

// The satellite file's lines by the contact they belong to; a line that does not read is
// reported and left out.
std::map<std::string, SatelliteContact> readSatelliteFile(const std::string& text, std::vector<Report>& reports) {
    std::map<std::string, SatelliteContact> found;
    size_t leftOut = 0;
    forEachLine(text, reports, leftOut, [&](size_t line, const std::vector<std::string>& fields) {
        const auto bad = [&](const std::string& why) { reports.push_back({line, why + "; left out"}); };
        if (fields.size() != kFieldsPerLine + 3) {
            return bad(std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") +
                       " where a satellite contact has 10");
        }
        SatelliteContact c;
        c.satellite = trimRight(fields[7]);
        if (c.satellite.empty()) return bad("no satellite");
        const auto up = hertz(trimRight(fields[8]));
        const auto down = hertz(trimRight(fields[9]));
        if (!up || !down) return bad("the uplink and downlink are not both whole hertz");
        c.uplinkHz = *up;
        c.downlinkHz = *down;
        found[contactKey(fields)] = c;
    });
    return found;
}

class Exporter {
public:
    Exporter(const ExportOptions& o, ExportResult& r) : opt_(o), res_(r) {
        if (!o.satelliteText.empty()) satellites_ = readSatelliteFile(o.satelliteText, r.satelliteReports);
    }

    void header() {
        std::tm u{};
        gmtime_r(&opt_.created, &u);
        const Civil now = fromTm(u);
        res_.adi += "rigpilot logbook " + headerText(opt_.sourceName) + " in ADIF\n";
        res_.adi += Field("ADIF_VER", kAdifVersion) + "\n";
        res_.adi += Field("PROGRAMID", "rigpilot") + "\n";
        res_.adi += Field("PROGRAMVERSION", RIGPILOT_VERSION) + "\n";
        res_.adi += Field("CREATED_TIMESTAMP", adifDate(now) + " " + adifTime(now)) + "\n";
        res_.adi += "<EOH>\n";
    }

    // One line of the logbook, of `count` fields, starting at `line`.
    void line(size_t lineNo, const std::vector<std::string>& fields) {
        line_ = lineNo;
        if (fields.size() != kFieldsPerLine) {
            leaveOut(std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") +
                     " where a contact has 7");
            return;
        }
        LogbookEntry e{trimRight(fields[0]), trimRight(fields[1]), trimRight(fields[2]), trimRight(fields[3]),
                       trimRight(fields[4]), trimRight(fields[5]), trimRight(fields[6]), std::nullopt};
        Civil when{};
        if (e.callsign.empty()) return leaveOut("no callsign");
        if (!readDate(e.date, when)) return leaveOut("the date \"" + Printable(e.date) + "\" is not mm-dd-yyyy");
        if (!readTime(e.time, when)) return leaveOut("the time \"" + Printable(e.time) + "\" is not hh:mm:ss");
        if (!opt_.clockKeepsUtc) {
            std::string note;
            when = localToUtc(when, note);
            if (!note.empty()) report(note);
        }
        if (when.year < 1930) return leaveOut("the date " + e.date + " is before 1930, which ADIF cannot hold");

        std::string rec;
        auto add = [&rec](const char* name, const std::string& value) {
            if (!value.empty()) rec += Field(name, value) + " ";
        };
        add("CALL", checked(e.callsign, "callsign"));
        add("QSO_DATE", adifDate(when));
        add("TIME_ON", adifTime(when));
        const auto sat = satellites_.find(contactKey(fields));
        if (sat != satellites_.end()) {
            satelliteLinks(sat->second, add);
        } else if (!e.frequency.empty()) {
            if (auto mhz = megahertz(e.frequency)) {
                add("FREQ", *mhz);
                if (const Band* band = bandOf(std::strtod(mhz->c_str(), nullptr))) {
                    add("BAND", band->name);
                } else {
                    report("no amateur band holds " + *mhz + " MHz: no BAND");
                }
            } else {
                report("the frequency \"" + Printable(e.frequency) + "\" does not read: no FREQ or BAND");
            }
        }
        std::string mode, submode;
        if (adifMode(e.mode, mode, submode)) {
            add("MODE", mode);
            add("SUBMODE", submode);
        } else {
            report("the mode \"" + Printable(e.mode) + "\" is none of the radio's: no MODE");
        }
        add("RST_SENT", checked(e.report, "report"));
        add("COMMENT", checked(e.notes, "notes"));
        if (sat != satellites_.end()) {
            add("PROP_MODE", "SAT");
            add("SAT_NAME", checked(sat->second.satellite, "satellite's name"));
            const Band* up = satelliteBandOf(sat->second.uplinkHz);
            const Band* down = satelliteBandOf(sat->second.downlinkHz);
            if (up && down) {
                add("SAT_MODE", std::string(1, up->letter) + "/" + down->letter);
            } else {
                report("the satellite's links are not both on bands with a letter: no SAT_MODE");
            }
        }
        add("STATION_CALLSIGN", opt_.myCall);
        res_.adi += rec + "<EOR>\n";
        ++res_.written;
    }

private:
    void report(const std::string& text) { res_.reports.push_back({line_, text}); }

    // FREQ and BAND of the uplink, FREQ_RX and BAND_RX of the downlink.
    template <typename Add>
    void satelliteLinks(const SatelliteContact& c, Add& add) {
        const struct {
            long long hz;
            const char* freq;
            const char* band;
        } links[] = {{c.uplinkHz, "FREQ", "BAND"}, {c.downlinkHz, "FREQ_RX", "BAND_RX"}};
        for (const auto& l : links) {
            const std::string mhz = megahertzOfHz(l.hz);
            add(l.freq, mhz);
            if (const Band* b = satelliteBandOf(l.hz)) {
                add(l.band, b->name);
            } else {
                report(std::string("no amateur band holds ") + mhz + " MHz: no " + l.band);
            }
        }
    }

    void leaveOut(const std::string& why) {
        report(why + "; left out");
        ++res_.leftOut;
    }

    // ADIF strings hold the printable ASCII characters: every other byte (a code page 437
    // letter of a note, a control character) is written as "?", and said.
    std::string checked(std::string s, const char* what) {
        if (size_t n = MakePrintable(s)) {
            report(std::to_string(n) + (n == 1 ? " character" : " characters") + " of the " + what +
                   " outside printable ASCII written as \"?\"");
        }
        return s;
    }

    const ExportOptions& opt_;
    ExportResult& res_;
    size_t line_ = 0;
    std::map<std::string, SatelliteContact> satellites_;
};

}  // namespace

std::string Field(const std::string& name, const std::string& value) {
    if (value.empty()) return "";
    return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
}

ExportResult ExportLogbook(const std::string& logbookText, const ExportOptions& options) {
    ExportResult result;
    Exporter out(options, result);
    out.header();
    forEachLine(logbookText, result.reports, result.leftOut,
                [&out](size_t start, const std::vector<std::string>& fields) { out.line(start, fields); });
    return result;
}

}  // namespace rp::adif
