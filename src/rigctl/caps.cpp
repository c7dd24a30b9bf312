/*
 * Builds the fixed texts that tell a client what the radio can do, and gives the full power of a
 * band. The long capability dump joins hand-written lines with parts made from the band, tone and
 * VFO name tables, so those parts follow the tables while the rest has to be kept in step by hand.
 * Both public texts are put together at the first call and kept, and later calls return the same
 * string. The power lookup stands apart and reads the band table each time.
 */
#include "rigctl/caps.h"

#include <cmath>
#include <cstdio>

#include "core/bands.h"
#include "core/tones.h"
#include "rigctl/vfo_names.h"

namespace rp::rigctl {

// Each name in these lists is followed by a blank, the last one too, and the texts below add only
// the line end. The modes are also spelled out by hand in ranges() and in the tuning steps and
// filters of DumpCaps, so a new mode has to be added there as well.
const char* const kModeNames = "CW USB LSB FM ";
const char* const kFunctionNames = "TONE TSQL LOCK MUTE RIT SATMODE ";
const char* const kLevelNames = "RAWSTR STRENGTH ";
const char* const kVfoOpNames = "CPY UP DOWN ";

namespace {

// Goes into both ModesText and DumpCaps. The widths match those in the kModes table of
// arguments.cpp (2100, 500 and 12000 there, 2.1000 kHz, 500.0 Hz and 12.0000 kHz here), and
// nothing ties the two together: change them as a pair.
constexpr const char* kBandwidths =
    "Bandwidths:\n"
    "\tCW\tNormal: 2.1000 kHz,\tNarrow: 500.0 Hz,\tWide: 0.0 Hz\n"
    "\tUSB\tNormal: 2.1000 kHz,\tNarrow: 0.0 Hz,\tWide: 0.0 Hz\n"
    "\tLSB\tNormal: 2.1000 kHz,\tNarrow: 0.0 Hz,\tWide: 0.0 Hz\n"
    "\tFM\tNormal: 12.0000 kHz,\tNarrow: 0.0 Hz,\tWide: 0.0 Hz\n";

// One block for each radio band, in the order of the table. The transmit and receive lists cover
// the same bands and differ only in the power line, which is turned from milliwatts into watts.
std::string ranges(bool transmit) {
    std::string out;
    for (const RadioBand& b : kRadioBands) {
        out += "\t" + std::to_string(b.lowHz) + " Hz - " + std::to_string(b.highHz) + " Hz\n";
        out += std::string("\t\tVFO list: ") + VfoNameOfFunction('0') + " " + VfoNameOfFunction('1') +
               " \n\t\tMode list: CW USB LSB FM \n\t\tAntenna list: ANT_NONE\n";
        if (transmit) {
            out += "\t\tLow power: " + std::to_string(b.lowMw / 1000) + " W, High power: " +
                   std::to_string(b.fullMw / 1000) + " W\n";
        }
    }
    return out;
}

std::string tones() {
    std::string out = "CTCSS:";
    const ToneFrequencyTable& t = ToneFrequencies();
    char buf[16];
    // Entry 0 of the table is not listed, so the loop starts at 1 and the count at the end is one
    // less than the table's size.
    for (size_t n = 1; n < t.size(); ++n) {
        std::snprintf(buf, sizeof buf, " %.1f", t[n]);
        out += buf;
    }
    return out + " Hz, " + std::to_string(t.size() - 1) + " tones\n";
}

// can("set VFO", true) gives "Can set VFO:", a tab, "Y" and the line end.
std::string can(const char* what, bool yes) { return std::string("Can ") + what + ":\t" + (yes ? "Y" : "N") + "\n"; }

}  // namespace

// The reference stays good until the program ends, since the string is a static built once.
const std::string& ModesText() {
    static const std::string kText = std::string(kModeNames) + "\n" + kBandwidths;
    return kText;
}

// Gives the band's full power, not its low setting, and nothing for a frequency outside the
// radio's bands.
std::optional<long> NominalMilliwatts(uint64_t hz) {
    const RadioBand* b = RadioBandOf(hz);
    if (!b) return std::nullopt;
    return b->fullMw;
}

const std::string& DumpCaps() {
    // The lambda runs only at the first call, so whatever it reads from the tables is fixed from
    // then on.
    static const std::string kText = [] {
        std::string s =
            "Caps dump for model: 2007\n"
            "Model name:\tTS-790\n"
            "Mfg name:\tKenwood\n"
            "Hamlib version:\trigpilot 1.0.0\n"
            "Backend version:\trigpilot 1.0.0\n"
            "Backend status:\tStable\n"
            "Rig type:\tTransceiver\n"
            "PTT type:\tRig capable\n"
            "DCD type:\tRig capable\n"
            "Port type:\tNetwork link\n"
            "Has targetable VFO:\tY\n"
            "Targetable features:\tFREQ MODE\n"
            "Has async data support:\tN\n"
            "Announce:\t0x0\n"
            "Max RIT:\t-9.900kHz/+9.900kHz\n"
            "Max XIT:\t-0.0kHz/+0.0kHz\n"
            "Max IF-SHIFT:\t-0.0kHz/+0.0kHz\n"
            "Preamp:\tNone\n"
            "Attenuator:\tNone\n";
        s += tones();
        s += "DCS:\tNone\n";
        s += std::string("Get functions:\t") + kFunctionNames + "\n";
        s += std::string("Set functions:\t") + kFunctionNames + "\n";
        s += std::string("Get level:\t") + kLevelNames + "\n";
        // Left empty to agree with "set Level" answered N further down; the empty parameter lists
        // go with "set Param" and "get Param" in the same way.
        s += "Set level:\t\n";
        s += "Get parameters:\t\nSet parameters:\t\n";
        s += std::string("Mode list:\t") + kModeNames + "\n";
        s += "VFO list:\t" + VfoNamesText() + "\n";
        s += std::string("VFO Ops:\t") + kVfoOpNames + "\n";
        s += "Scan Ops:\tVFO MEM STOP \n";
        s += "Number of banks:\t0\n";
        s += "Memory name desc size:\t0\n";
        s += "Memories:\n\t1..59:   \tMEM\n";
        s += "TX ranges #1 for TS-790A:\n" + ranges(true);
        s += "RX ranges #1 for TS-790A:\n" + ranges(false);
        s += "Tuning steps:\n";
        for (const char* step : {"50.0 Hz", "100.0 Hz", "1.0000 kHz", "5.0000 kHz", "9.0000 kHz", "10.0000 kHz",
                                 "12.5000 kHz", "20.0000 kHz", "25.0000 kHz", "100.0000 kHz", "1.0000000 MHz", "ANY"}) {
            s += std::string("\t") + step + ":   \t CW USB LSB FM\n";
        }
        // The same widths as in kBandwidths, sorted by filter instead of by mode, so a changed
        // width has to be altered in both.
        s += "Filters:\n\t2.1000 kHz:   \t CW USB LSB\n\t500.0 Hz:   \t CW\n\t12.0000 kHz:   \t FM\n";
        s += kBandwidths;
        s += can("set Frequency", true) + can("get Frequency", true) + can("set Mode", true) + can("get Mode", true);
        s += can("set VFO", true) + can("get VFO", true) + can("set PTT", true) + can("get PTT", true);
        s += can("get DCD", true);
        s += can("set Repeater Duplex", true) + can("get Repeater Duplex", true);
        s += can("set Repeater Offset", false) + can("get Repeater Offset", false);
        s += can("set Split Freq", true) + can("get Split Freq", true) + can("set Split Mode", true) +
             can("get Split Mode", true) + can("set Split VFO", true) + can("get Split VFO", true);
        s += can("set Tuning Step", false) + can("get Tuning Step", false);
        // RIT is Y and XIT is N to match the limits near the top: 9.900 kHz either way for RIT,
        // zero for XIT.
        s += can("set RIT", true) + can("get RIT", true) + can("set XIT", false) + can("get XIT", false);
        s += can("set CTCSS", true) + can("get CTCSS", true) + can("set DCS", false) + can("get DCS", false);
        s += can("set CTCSS Squelch", false) + can("get CTCSS Squelch", false);
        s += can("set DCS Squelch", false) + can("get DCS Squelch", false);
        s += can("set Power Stat", false) + can("get Power Stat", true) + "Can Reset:\tN\n";
        s += can("get Ant", false) + can("set Ant", false);
        s += can("set Transceive", true) + can("get Transceive", true);
        // These answers go with the name lists above: functions can be read and set, levels only
        // read.
        s += can("set Func", true) + can("get Func", true) + can("set Level", false) + can("get Level", true);
        s += can("set Param", false) + can("get Param", false);
        s += can("send DTMF", false) + can("recv DTMF", false) + can("send Morse", false);
        s += can("decode Events", false) + can("set Bank", false);
        s += can("set Mem", true) + can("get Mem", true) + can("set Channel", false) + can("get Channel", false);
        s += "Can ctl Mem/VFO:\tY\nCan Scan:\tY\nCan get Info:\tY\n";
        s += can("get power2mW", true) + can("get mW2power", true);
        s += "\nOverall backend warnings: 0\n";
        return s;
    }();
    return kText;
}

}  // namespace rp::rigctl
