// The transponder table: what each amateur satellite listens and answers on, one line a
// transponder, matched to element sets by catalog number. A text file the user may extend
// and correct:
//
//   # catalog | name | kind | uplink MHz | downlink MHz | details | source
//   27607 | SO-50 | FM     | 145.850         | 436.795         | ctcss 67.0          | AMSAT ...
//   7530  | AO-7  | linear | 432.125-432.175 | 145.925-145.975 | inverting; USB, CW  | AMSAT ...
//
// Kinds: FM (a repeater: one uplink, one downlink, an optional CTCSS tone, and for one that
// must be woken its arming tone, "arm 74.4 2s 10min"), linear (a
// transponder: uplink and downlink passbands written low-high, "inverting" or
// "non-inverting", the usual modes) and beacon (a downlink alone; the uplink is "-").
// Text in, entries and reports out.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rp::orbit {

struct Transponder {
    enum class Kind { Fm, Linear, Beacon };
    long catalogNumber = 0;
    std::string name;
    Kind kind = Kind::Fm;
    double uplinkLowHz = 0, uplinkHighHz = 0;  // both 0 for a beacon
    double downlinkLowHz = 0, downlinkHighHz = 0;
    double ctcssHz = 0;     // 0: no tone
    // "arm 74.4 2s 10min": a repeater that must be woken: it listens for this tone for the
    // hold time before it opens its repeater (on ctcssHz) for the open time. 0: none.
    double armToneHz = 0;
    double armHoldS = 0;
    double armOpenS = 0;
    bool inverting = false; // linear: the uplink's low end comes down at the downlink's high end
    double downlinkOffsetHz = 0;  // "offset +20": the satellite's downlink is this much higher
                                  // than the table says (a calibration)
    std::vector<std::string> modes;
    std::string source;
    size_t line = 0;        // in the file

    bool hasUplink() const { return uplinkHighHz > 0; }
    // The frequencies to work it on: an FM repeater's own, a passband's centre.
    double uplinkHz() const { return 0.5 * (uplinkLowHz + uplinkHighHz); }
    double downlinkHz() const { return 0.5 * (downlinkLowHz + downlinkHighHz); }
    // The downlink frequency that answers an uplink frequency inside the passband.
    double downlinkFor(double uplinkHz) const;
    // Every frequency the transponder uses: its uplink and downlink edges.
    std::vector<double> edges() const;
};

struct TransponderReport {
    size_t line = 0;
    std::string text;
};

struct TransponderTable {
    std::vector<Transponder> entries;  // in the file's order
    std::vector<TransponderReport> reports;

    // The entries of one satellite, in the file's order.
    std::vector<const Transponder*> of(long catalogNumber) const;
};

// Blank lines and lines starting with '#' are skipped; a line that cannot be read is
// reported with its number and left out.
TransponderTable readTransponders(const std::string& text);

}  // namespace rp::orbit
