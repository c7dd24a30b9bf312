/*
 * Joins the transponder table with the element sets into the satellites offered for tracking, and
 * reads a typed choice among them. EntriesFor makes one entry per catalog number, with FromTable
 * converting the transponders that InTheRadiosBands lets through, and gives it functions for
 * looking at the satellite and finding its next pass. ChooseTracked then works on those entries
 * and answers with indexes into them, so its result holds only for the same list.
 */
#include "satellite/entries.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "core/bands.h"
#include "orbit/catalog.h"
#include "orbit/orbit.h"

namespace rp::satellite {

namespace {

constexpr double kPassWindowS = 86400;  // the next pass is looked for a day ahead

bool Has(const std::vector<std::string>& modes, const char* mode) {
    return std::any_of(modes.begin(), modes.end(), [&](const std::string& m) { return m == mode; });
}

}  // namespace

// One edge outside the bands rules out the whole transponder. Adding 0.5 before the cast rounds to
// the nearest hertz, so an edge stored a fraction below a band limit is not cut down to the hertz
// beneath it.
bool InTheRadiosBands(const orbit::Transponder& t) {
    for (double hz : t.edges()) {
        if (!InRadioBands(static_cast<std::uint64_t>(hz + 0.5))) return false;
    }
    return true;
}

Transponder FromTable(const orbit::Transponder& t) {
    Transponder out;
    if (t.kind == orbit::Transponder::Kind::Beacon) out.name = "BEACON";
    out.downLowHz = t.downlinkLowHz;
    out.downHighHz = t.downlinkHighHz;
    // Zero at both uplink edges stands for no uplink.
    out.upLowHz = t.hasUplink() ? t.uplinkLowHz : 0;
    out.upHighHz = t.hasUplink() ? t.uplinkHighHz : 0;
    out.inverting = t.inverting;
    out.fm = t.kind == orbit::Transponder::Kind::Fm;
    out.toneHz = t.ctcssHz;
    out.armToneHz = t.armToneHz;
    out.armHoldS = t.armHoldS;
    out.armOpenS = t.armOpenS;
    out.downOffsetHz = t.downlinkOffsetHz;
    // A beacon is heard in CW; a linear transponder in SSB unless the table knows only CW.
    out.cw = t.kind == orbit::Transponder::Kind::Beacon ||
             (t.kind == orbit::Transponder::Kind::Linear && Has(t.modes, "CW") && !Has(t.modes, "USB") &&
              !Has(t.modes, "LSB"));
    return out;
}

std::vector<SatelliteEntry> EntriesFor(const std::vector<orbit::ElementSet>& sets,
                                       const orbit::TransponderTable& table, const orbit::Station& station) {
    std::vector<SatelliteEntry> out;
    std::vector<long> seen;
    for (const orbit::Transponder& t : table.entries) {
        // A satellite may have several table lines. The first one makes the entry, gives it its
        // name and sets its place in the order; the others are gathered through table.of().
        if (std::find(seen.begin(), seen.end(), t.catalogNumber) != seen.end()) continue;
        // Noted before the search for elements, so a satellite without a set is looked up just
        // once.
        seen.push_back(t.catalogNumber);
        const orbit::ElementSet* set = orbit::findCatalog(sets, t.catalogNumber);
        if (!set) continue;
        SatelliteEntry e;
        e.name = t.name;
        bool any = false;
        for (const orbit::Transponder* x : table.of(t.catalogNumber)) {
            any = true;
            if (InTheRadiosBands(*x)) {
                e.transponders.push_back(FromTable(*x));
                // Added in step with transponders: the same index in both lists gives a
                // transponder and its line in the table.
                e.tableLines.push_back(x->line);
            }
        }
        // Tells a satellite whose transponders all lie outside the bands from one with something
        // to track. The entry is kept in both cases.
        e.outsideBands = any && e.transponders.empty();
        // Shared by the two functions below, which hold it by value, so it lives on after this
        // loop and as long as either of them does.
        const auto observer = std::make_shared<orbit::Observer>(*set, station);
        e.look = [observer](double utc) { return observer->look(utc); };
        e.findPass = [observer](double from) {
            PassSummary p;
            // The times and the elevation are filled in only for Found; for any other kind they
            // are not to be read.
            if (!observer->ok()) {
                p.kind = PassSummary::Failed;
                return p;
            }
            const orbit::PassSearch s = orbit::nextPass(*observer, from, from + kPassWindowS);
            switch (s.status) {
                case orbit::PassStatus::Found:
                    p.kind = PassSummary::Found;
                    p.aos = s.pass.aos;
                    p.tca = s.pass.tca;
                    p.los = s.pass.los;
                    p.maxElevationDeg = s.pass.maxElevationDeg;
                    break;
                case orbit::PassStatus::None: p.kind = PassSummary::NoneSoon; break;
                case orbit::PassStatus::NeverRises: p.kind = PassSummary::NeverRises; break;
                case orbit::PassStatus::AlwaysUp: p.kind = PassSummary::AlwaysUp; break;
                case orbit::PassStatus::Failed: p.kind = PassSummary::Failed; break;
            }
            return p;
        };
        out.push_back(std::move(e));
    }
    return out;
}

namespace {

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Takes off spaces only; a tab stays part of the name.
std::string Trimmed(const std::string& s) {
    const size_t from = s.find_first_not_of(' ');
    if (from == std::string::npos) return "";
    return s.substr(from, s.find_last_not_of(' ') - from + 1);
}

}  // namespace

// Reads items like "NAME" or "NAME:2", parted by commas, into pairs of entry and transponder
// index, both from 0 and in the order typed. One bad item refuses the whole text. Repeated items
// are not merged.
std::optional<std::vector<std::pair<int, int>>> ChooseTracked(const std::string& text,
                                                              const std::vector<SatelliteEntry>& entries,
                                                              std::string& error) {
    std::vector<std::pair<int, int>> out;
    size_t from = 0;
    for (;;) {
        const size_t comma = text.find(',', from);
        const std::string item = Trimmed(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        const size_t colon = item.find(':');
        const std::string name = Trimmed(item.substr(0, colon));
        const std::string which = colon == std::string::npos ? "" : Trimmed(item.substr(colon + 1));
        int found = -1;
        for (size_t i = 0; i < entries.size(); ++i) {
            // The search runs on after a match, so of two entries with the same name the later one
            // is taken.
            if (Upper(entries[i].name) == Upper(name)) found = static_cast<int>(i);
        }
        // An empty text or a comma at the end comes here too, as an item without a name.
        if (name.empty()) {
            error = "an empty satellite name in '" + text + "'";
            return std::nullopt;
        }
        if (found < 0) {
            error = "no satellite '" + name + "' with an element set and a transponder in the table";
            return std::nullopt;
        }
        // Holds just the transponders within the radio's bands, so a typed number counts those and
        // not the table's lines.
        const auto& xp = entries[static_cast<size_t>(found)].transponders;
        if (xp.empty()) {
            error = name + " has no transponder in the radio's bands";
            return std::nullopt;
        }
        // With nothing after the name, or after its colon, the first transponder is meant; -1
        // stands for not found yet.
        int transponder = which.empty() ? 0 : -1;
        // Up to three digits are a number and never a name, which also keeps stoi within range.
        // "2" becomes index 1; "0" or a number beyond the list leaves -1 and ends in the error
        // below.
        if (!which.empty() && which.find_first_not_of("0123456789") == std::string::npos && which.size() <= 3) {
            const int n = std::stoi(which);
            if (n >= 1 && n <= static_cast<int>(xp.size())) transponder = n - 1;
        } else if (!which.empty()) {
            for (size_t i = 0; i < xp.size() && transponder < 0; ++i) {
                // Here the first match wins, as the loop stops once transponder is set. FromTable
                // names beacons "BEACON", so "beacon" picks the satellite's first one.
                if (Upper(xp[i].name) == Upper(which)) transponder = static_cast<int>(i);
            }
        }
        if (transponder < 0) {
            error = name + " has no transponder '" + which + "' (it has " + std::to_string(xp.size()) + ", from 1)";
            return std::nullopt;
        }
        out.emplace_back(found, transponder);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return out;
}

}  // namespace rp::satellite
