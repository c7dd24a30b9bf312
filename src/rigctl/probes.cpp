// The probes and capabilities: what a client asks when it opens (\dump_state, \dump_caps,
// \chk_vfo, \get_rig_info, ...) and the requests the radio cannot serve.
#include "rigctl/request.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "core/bands.h"

namespace rp::rigctl::requests {

namespace {

// CRC-32 (the one of zlib and Ethernet), with which Hamlib's daemon ends the rig information.
uint32_t crc32(const std::string& text) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char c : text) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

}  // namespace

// Both VFOs of the band in control, as Hamlib's daemon lays them out.
void getRigInfo(Request& r) {
    std::string text;
    const Target rx = receiveTarget(r);
    const Target tx = transmitTarget(r);
    for (char vfo : {'0', '1'}) {
        const Target t{r.band(), vfo};
        const std::string digits = frequencyOf(r, t);
        const ModeName* m = modeByDigit(modeOf(r, t));
        const bool isRx = rx.band == t.band && rx.vfo == vfo;
        const bool isTx = tx.band == t.band && tx.vfo == vfo;
        text += std::string("VFO=") + VfoNameOfFunction(vfo) + " Freq=" + (digits.empty() ? "0" : number(digits)) +
                " Mode=" + (m ? m->token : "None") + " Width=" + (m ? m->passband : "0") + " RX=" + (isRx ? "1" : "0") +
                " TX=" + (isTx ? "1" : "0") + "\n";
    }
    text += std::string("Split=") + (r.vfoSplit() || r.duplex() ? "1" : "0") + " SatMode=" + (r.duplex() ? "1" : "0") + "\n";
    text += "Rig=TS-790\nApp=rigpilot\nVersion=1.0.0\nModel=2007\n";
    char crc[16];
    std::snprintf(crc, sizeof crc, "0x%08x", static_cast<unsigned>(crc32(text)));
    r.value("", text + "CRC=" + crc + "\n\n");  // an empty line ends it, as Hamlib's daemon ends it
}

void chkVfo(Request& r) { r.value("ChkVFO", r.client.vfoFirst ? "1" : "0"); }

void setVfoOpt(Request& r) {
    auto on = switchArg(r, 0);
    if (on) r.client.vfoFirst = *on;
}

void dumpState(Request& r) { r.value("", DumpState(r.client.vfoFirst)); }
void dumpCaps(Request& r) {
    r.value("", DumpCaps());
    r.withReport = true;
}
void getPowerstat(Request& r) { r.value("Power Status", "1"); }
// Hamlib's client asks before every mode change whether the mode is locked; it never is. Its
// daemon answers the value and a report, and the client reads both.
void getLockMode(Request& r) {
    r.value("Locked", "0");
    r.withReport = true;
}
void getVfoList(Request& r) { r.value("VFOs", VfoNamesText()); }
void getModes(Request& r) { r.value("", ModesText()); }

// The radio has no clock: the computer's, local time with its offset from UTC.
void getClock(Request& r) {
    const auto wall = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(wall);
    const long ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(wall.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&t, &local);
    char date[32], offset[8];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    std::strftime(offset, sizeof offset, "%z", &local);  // "+0100"
    char text[48];
    std::snprintf(text, sizeof text, "%s.%03ld%.3s:%.2s", date, ms, offset, offset + 3);
    r.value("", text);
    r.withReport = true;
}

// A client tells which version it is; the answer says it back.
void clientVersion(Request& r) {
    if (!r.needArgs(1)) return;
    r.value("", std::string(r.arg(0)));
    r.withReport = true;
}

// The radio reports every change by itself (AI1) and keeps doing so: "RIG" is all there is.
void setTrn(Request& r) {
    if (!r.needArgs(1)) return;
    const std::string_view a = r.arg(0);
    if (sameWord(a, "RIG") || sameWord(a, "ON") || a == "1") return;
    r.status = sameWord(a, "OFF") || sameWord(a, "POLL") || a == "0" || a == "2" ? kRejected : kInvalid;
}
void getTrn(Request& r) { r.value("Transceive", "RIG"); }

void notAvailable(Request& r) { r.status = kNotAvailable; }

}  // namespace rp::rigctl::requests

namespace rp::rigctl {

const std::string& DumpState(bool vfoForm) {
    // Mode bits: CW 0x2, USB 0x4, LSB 0x8, FM 0x20; VFO bits: A 0x1, B 0x2; STRENGTH 0x40000000.
    // The receive ranges (no power) or the transmit ranges (power in milliwatts): start, end,
    // modes, low and high power, VFOs, antennas; a line of zeros ends them.
    const auto ranges = [](bool transmit) {
        std::string out;
        for (const RadioBand& b : kRadioBands) {
            const std::string power =
                transmit ? std::to_string(b.lowMw) + " " + std::to_string(b.fullMw) : std::string("-1 -1");
            out += std::to_string(b.lowHz) + ".000000 " + std::to_string(b.highHz) + ".000000 0x2e " + power +
                   " 0x3 0x0\n";
        }
        return out + "0 0 0 0 0 0 0\n";
    };
    static const std::string kPlain =
        "1\n"      // protocol version
        "2007\n"   // Hamlib's number for the TS-790
        "0\n"      // ITU region
        + ranges(false) + ranges(true) +
        // tuning steps: the frequency command takes any value in hertz
        "0x2e 50\n0x2e 100\n0x2e 1000\n0x2e 5000\n0x2e 9000\n0x2e 10000\n0x2e 12500\n0x2e 20000\n"
        "0x2e 25000\n0x2e 100000\n0x2e 1000000\n0x2e 0\n"
        "0 0\n"
        // filters
        "0xe 2100\n0x2 500\n0x20 12000\n"
        "0 0\n"
        "9900\n"  // RIT, Hz
        "0\n"     // XIT
        "0\n"     // IF shift
        "0\n"     // announcements
        "\n"      // preamplifiers: none
        "\n"      // attenuators: none
        // functions read, set: TONE 0x10, TSQL 0x20, LOCK 0x10000, MUTE 0x20000, RIT 0x1000000
        "0x1030030\n0x1030030\n"
        // levels read (RAWSTR 0x4000000, STRENGTH 0x40000000), set: none
        "0x44000000\n0x0\n"
        "0x0\n0x0\n"          // parameters read, set
        // copy 0x1, up 0x20, down 0x40
        "vfo_ops=0x61\n"
        "ptt_type=0x1\n"
        // In the plain form only the mode is targetable (0x2): a request names no VFO, so
        // Hamlib's client reaches VFO B's frequency by switching to it and back ("V VFOB",
        // "f", "V VFOA"), which each client's own VFO serves without the radio. With the
        // frequency targetable (0x1) it would read VFO B with a plain "f", the VFO in use,
        // and leave VFO B unset where the two are alike. The mode bit makes Hamlib 4.7.2 set
        // the split mode with "X" (without it, "M" on the VFO in use); 4.5.4 sends "X" either
        // way. In the VFO form frequency and mode (0x3) are read and set by naming the VFO.
        "targetable_vfo=0x2\n"
        "has_set_vfo=1\nhas_get_vfo=1\nhas_set_freq=1\nhas_get_freq=1\n"
        "has_set_conf=0\nhas_get_conf=0\nhas_power2mW=1\nhas_mW2power=1\n"
        "timeout=0\n"
        "rig_model=2007\n"
        "done\n";
    static const std::string kVfoForm = [] {
        std::string text = kPlain;
        const std::string plain = "targetable_vfo=0x2\n";
        text.replace(text.find(plain), plain.size(), "targetable_vfo=0x3\n");
        return text;
    }();
    return vfoForm ? kVfoForm : kPlain;
}

}  // namespace rp::rigctl
