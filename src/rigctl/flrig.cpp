/*
 * Serves flrig's XML-RPC methods by turning each call into one rigctld line, or into a finished
 * body when the radio need not be asked. FlrigConnection takes HTTP bytes in feed; next cuts off a
 * request, looks its method up in table() and either appends the reply itself or hands out the
 * line. Once rigctld's answer is in reply_, answered shapes it as the method wants. One request is
 * in hand at a time, so replies leave in the order the requests came.
 */
#include "rigctl/flrig.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace rp::rigctl {

namespace {

using xmlrpc::Value;

// The version flrig's clients read first; Hamlib's backend and fldigi take any 1.3 or later.
constexpr const char* kVersion = "2.0.03";
constexpr const char* kRadio = "TS-790A";
// Both what "rig.get_modes" lists and what setMode accepts; the match is exact, so "usb" is
// refused.
const std::vector<std::string> kModes = {"LSB", "USB", "CW", "FM"};

// Faults: Hamlib's status where the rigctld request gave one, these for the XML-RPC layer.
constexpr int kFaultUnknownMethod = -32601;
constexpr int kFaultBadParams = -32602;
constexpr int kFaultBadDocument = -32700;

using Build = std::function<FlrigRequest(const std::vector<Value>&)>;

FlrigRequest ask(std::string line, FlrigShape shape) { return FlrigRequest{std::move(line), shape, ""}; }
// The empty line is the mark that `body` is already the whole answer; next tests for it, so a
// request built with ask needs a line that is not empty.
FlrigRequest now(std::string body) { return FlrigRequest{"", FlrigShape::Text, std::move(body)}; }
FlrigRequest badParams(const std::string& why) { return now(xmlrpc::Fault(kFaultBadParams, why)); }

// A frequency in hertz from a double, an int or a string of digits.
std::optional<long long> hertz(const std::vector<Value>& p) {
    if (p.empty() || p[0].kind == Value::Array || p[0].kind == Value::Struct) return std::nullopt;
    const std::string& t = p[0].text;
    if (t.empty() || t.size() > 24) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // Refuses text without a number, anything behind the number, and the "inf" and "nan" that
    // strtod accepts; the upper bound keeps llround within range. "145500000.4" passes and rounds
    // to 145500000.
    if (end == t.c_str() || *end != '\0' || !std::isfinite(v) || v < 0 || v > 1e11) return std::nullopt;
    return std::llround(v);
}

// An on/off from an int, a boolean or a string "0"/"1".
std::optional<int> onOff(const std::vector<Value>& p) {
    if (p.empty() || p[0].kind == Value::Array || p[0].kind == Value::Struct) return std::nullopt;
    if (p[0].text == "0") return 0;
    if (p[0].text == "1") return 1;
    return std::nullopt;
}

// The closure keeps the bare pointer, so `vfo` must outlive the table, as the string literals
// passed there do. "VFOA" with 145500000 becomes "F VFOA 145500000".
Build setFrequency(const char* vfo) {
    return [vfo](const std::vector<Value>& p) {
        const auto hz = hertz(p);
        if (!hz) return badParams("a frequency in hertz is wanted");
        return ask(std::string("F ") + vfo + " " + std::to_string(*hz), FlrigShape::Status);
    };
}

Build setMode(const char* vfo) {
    return [vfo](const std::vector<Value>& p) {
        if (p.empty() || p[0].kind != Value::String) return badParams("a mode name is wanted");
        for (const std::string& m : kModes) {
            // The line is built from the list's own name once it matches, so no other client text
            // gets into it. The 0 asks rigctld for the mode's normal passband.
            if (p[0].text == m) return ask(std::string("M ") + vfo + " " + m + " 0", FlrigShape::Status);
        }
        return badParams("the TS-790A has no mode '" + p[0].text + "'");
    };
}

Build fixed(std::string line, FlrigShape shape) {
    return [line, shape](const std::vector<Value>&) { return ask(line, shape); };
}

Build constant(std::string value) {
    return [value](const std::vector<Value>&) { return now(xmlrpc::Response(value)); };
}

// Sets of what the radio does not have (the passband): taken and ignored, as flrig does for
// a radio without them.
Build ignored() { return constant(xmlrpc::IntValue(0)); }

struct Method {
    const char* name;
    Build build;
};

// Built on the first call and then shared by the lookup and the method list. The
// "system.listMethods" entry reads this same table through FlrigMethods, which works because its
// lambda runs after the table is complete; calling it while the table is being built would
// re-enter this static's initialisation.
const std::vector<Method>& table() {
    static const std::vector<Method> methods = [] {
        std::vector<std::string> modeValues;
        for (const std::string& m : kModes) modeValues.push_back(xmlrpc::StringValue(m));
        const std::string modes = xmlrpc::ArrayValue(modeValues);
        const std::string noBandwidths = xmlrpc::ArrayValue(
            {xmlrpc::ArrayValue({xmlrpc::StringValue("NONE")}), xmlrpc::ArrayValue({xmlrpc::StringValue("NONE")})});
        return std::vector<Method>{
            {"main.get_version", constant(xmlrpc::StringValue(kVersion))},
            {"rig.get_xcvr", constant(xmlrpc::StringValue(kRadio))},
            {"rig.get_modes", constant(modes)},
            {"rig.get_bws", constant(noBandwidths)},
            {"rig.get_vfo", fixed("f currVFO", FlrigShape::Text)},
            {"rig.get_vfoA", fixed("f VFOA", FlrigShape::Text)},
            {"rig.get_vfoB", fixed("f VFOB", FlrigShape::Text)},
            {"rig.set_vfo", setFrequency("currVFO")},
            {"rig.set_vfoA", setFrequency("VFOA")},
            {"rig.set_vfoB", setFrequency("VFOB")},
            {"rig.set_verify_vfoA", setFrequency("VFOA")},
            {"rig.set_verify_vfoB", setFrequency("VFOB")},
            {"rig.set_vfoA_fast", setFrequency("VFOA")},
            {"rig.set_vfoB_fast", setFrequency("VFOB")},
            {"rig.get_mode", fixed("m currVFO", FlrigShape::Text)},
            {"rig.get_modeA", fixed("m VFOA", FlrigShape::Text)},
            {"rig.get_modeB", fixed("m VFOB", FlrigShape::Text)},
            {"rig.set_mode", setMode("currVFO")},
            {"rig.set_modeA", setMode("VFOA")},
            {"rig.set_modeB", setMode("VFOB")},
            {"rig.set_verify_mode", setMode("currVFO")},
            {"rig.set_verify_modeA", setMode("VFOA")},
            {"rig.set_verify_modeB", setMode("VFOB")},
            {"rig.get_bw", fixed("m currVFO", FlrigShape::Passband)},
            {"rig.get_bwA", fixed("m VFOA", FlrigShape::Passband)},
            {"rig.get_bwB", fixed("m VFOB", FlrigShape::Passband)},
            {"rig.set_bw", ignored()},
            {"rig.set_bwA", ignored()},
            {"rig.set_bwB", ignored()},
            {"rig.set_bandwidth", ignored()},
            {"rig.get_ptt", fixed("t currVFO", FlrigShape::Number)},
            {"rig.set_ptt",
             [](const std::vector<Value>& p) {
                 const auto on = onOff(p);
                 if (!on) return badParams("0 or 1 is wanted");
                 return ask("T currVFO " + std::to_string(*on), FlrigShape::Status);
             }},
            {"rig.get_split", fixed("s currVFO", FlrigShape::Number)},
            {"rig.set_split",
             [](const std::vector<Value>& p) {
                 const auto on = onOff(p);
                 if (!on) return badParams("0 or 1 is wanted");
                 return ask("S currVFO " + std::to_string(*on), FlrigShape::Status);
             }},
            {"rig.get_AB", fixed("v", FlrigShape::AB)},
            {"rig.set_AB",
             [](const std::vector<Value>& p) {
                 if (p.empty() || (p[0].text != "A" && p[0].text != "B")) return badParams("A or B is wanted");
                 return ask(p[0].text == "A" ? "V VFOA" : "V VFOB", FlrigShape::Status);
             }},
            {"rig.get_smeter", fixed("l currVFO STRENGTH", FlrigShape::Smeter)},
            {"rig.get_DBM", fixed("l currVFO STRENGTH", FlrigShape::Dbm)},
            // No power or SWR reading, no notch: the radio gives none.
            {"rig.get_pwrmeter", constant(xmlrpc::IntValue(0))},
            {"rig.get_pwrmeter_scale", constant(xmlrpc::IntValue(1))},
            {"rig.get_swrmeter", constant(xmlrpc::IntValue(0))},
            {"rig.get_SWR", constant(xmlrpc::StringValue("0"))},
            {"rig.get_notch", constant(xmlrpc::IntValue(0))},
            {"system.listMethods",
             [](const std::vector<Value>&) {
                 std::vector<std::string> names;
                 for (const std::string& n : FlrigMethods()) names.push_back(xmlrpc::StringValue(n));
                 return now(xmlrpc::Response(xmlrpc::ArrayValue(names)));
             }},
        };
    }();
    return methods;
}

// The lines of a rigctld answer.
std::vector<std::string_view> lines(std::string_view reply) {
    // The views point into `reply`, which must outlive them. "USB\n2400\n" gives two lines with no
    // empty third, a last line without its line end is kept, and an empty reply gives none.
    std::vector<std::string_view> out;
    while (!reply.empty()) {
        const size_t end = reply.find('\n');
        out.push_back(reply.substr(0, end));
        if (end == std::string_view::npos) break;
        reply.remove_prefix(end + 1);
    }
    return out;
}

std::string statusText(int code) {
    switch (code) {
        case -1: return "a value the radio cannot take";
        case -5: return "the radio did not answer in time";
        case -6: return "the radio has not reported yet";
        case -9: return "the radio's present state refuses it";
        case -11: return "the radio cannot do that";
        case -19: return "this client may only read";
        default: return "refused (" + std::to_string(code) + ")";
    }
}

}  // namespace

const std::vector<std::string>& FlrigMethods() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Method& m : table()) n.push_back(m.name);
        return n;
    }();
    return names;
}

FlrigRequest TranslateFlrig(const xmlrpc::Call& call) {
    for (const Method& m : table()) {
        if (call.method == m.name) return m.build(call.params);
    }
    return now(xmlrpc::Fault(kFaultUnknownMethod, call.method + ": unknown method name"));
}

std::string FlrigAnswer(const FlrigRequest& request, std::string_view reply) {
    const std::vector<std::string_view> ls = lines(reply);
    if (ls.empty()) return xmlrpc::Fault(-1, "no answer");
    if (ls[0].substr(0, 5) == "RPRT ") {
        const int code = std::atoi(std::string(ls[0].substr(5)).c_str());
        // Success without a value is an answer only to a set. A read that gets "RPRT 0" has
        // nothing to return and becomes fault -1, while "RPRT -9" is passed on as fault -9 with
        // its text.
        if (code == 0 && request.shape == FlrigShape::Status) return xmlrpc::Response(xmlrpc::IntValue(0));
        return xmlrpc::Fault(code == 0 ? -1 : code, statusText(code));
    }
    const std::string first(ls[0]);
    switch (request.shape) {
        case FlrigShape::Text: return xmlrpc::Response(xmlrpc::StringValue(first));
        case FlrigShape::Number: return xmlrpc::Response(xmlrpc::IntValue(std::atol(first.c_str())));
        case FlrigShape::Status: return xmlrpc::Response(xmlrpc::IntValue(0));
        case FlrigShape::AB: return xmlrpc::Response(xmlrpc::StringValue(first == "VFOB" ? "B" : "A"));
        case FlrigShape::Passband:
            // An "m" answer is the mode and then the passband on a second line; without that line,
            // "0" is returned.
            return xmlrpc::Response(xmlrpc::StringValue(ls.size() > 1 ? std::string(ls[1]) : std::string("0")));
        case FlrigShape::Smeter: {
            // rigctld gives the strength in dB relative to S9; the shift puts S0 (-54) at 0 and S9
            // at 54. S9 + 60 dB would be 114 and is cut to 100.
            const long value = std::atol(first.c_str()) + 54;
            return xmlrpc::Response(xmlrpc::IntValue(value < 0 ? 0 : value > 100 ? 100 : value));
        }
        // S9 is taken as -73 dBm, so a strength of -54 gives -127.
        case FlrigShape::Dbm: return xmlrpc::Response(xmlrpc::StringValue(std::to_string(std::atol(first.c_str()) - 73)));
    }
    return xmlrpc::Fault(-1, "no answer");
}

void FlrigConnection::feed(std::string_view bytes, Clock::time_point now) {
    if (bytes.empty()) return;
    // Set by the first bytes of a request and not moved by later ones, so a request that trickles
    // in cannot put off its deadline.
    if (!begun_) begun_ = now;
    intake_.feed(bytes);
    // While a request waits for the radio, what comes behind it is held; no more than a whole
    // request's worth.
    if (intake_.held() > kMaxHeld && error_.empty()) error_ = "over 72 KiB sent behind a waiting request";
}

// Returns true with one line for rigctld, and then false until answered has been called. Requests
// answered on the spot are dealt with in the loop, so one call may append several replies to `out`
// even when it returns false.
bool FlrigConnection::next(std::string& line, std::string& out) {
    while (!inHand_ && !bad() && !closeAfter_) {
        std::string body;
        const auto state = intake_.next(body, keepAlive_, error_);
        if (state == xmlrpc::HttpIntake::State::Bad) return false;
        if (state == xmlrpc::HttpIntake::State::Partial) {
            // A connection idle between requests holds no bytes and so has no deadline; one with
            // part of a request keeps its own.
            if (!intake_.holding()) begun_.reset();
            return false;
        }
        // The next request's time starts when its first bytes are here.
        if (!intake_.holding()) begun_.reset();
        std::string why;
        const auto call = xmlrpc::ParseCall(body, why);
        // A document that cannot be parsed still gets a normal HTTP reply carrying a fault, so the
        // connection can go on if it is kept alive.
        request_ = call ? TranslateFlrig(*call) : now(xmlrpc::Fault(kFaultBadDocument, "malformed document: " + why));
        if (request_.line.empty()) {
            out += xmlrpc::HttpReply(request_.body, keepAlive_);
            // Ends the loop: requests sent behind one that closes the connection are not served.
            closeAfter_ = !keepAlive_;
            continue;
        }
        inHand_ = true;
        reply_.clear();
        line = request_.line;
        return true;
    }
    return false;
}

// Does nothing without a request in hand. Afterwards next should be called again, since whole
// requests may already be held behind this one and next refused them until now.
void FlrigConnection::answered(std::string& out) {
    if (!inHand_) return;
    out += xmlrpc::HttpReply(FlrigAnswer(request_, reply_), keepAlive_);
    closeAfter_ = !keepAlive_;
    inHand_ = false;
    reply_.clear();
}

// Empty while no request has begun, which leaves an idle connection without a time limit.
std::optional<FlrigConnection::Clock::time_point> FlrigConnection::deadline() const {
    if (!begun_) return std::nullopt;
    return *begun_ + kRequestTime;
}

}  // namespace rp::rigctl
