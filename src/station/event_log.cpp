/*
 * Composes the headless mode's log lines and its service status as plain strings; nothing here is
 * stored or printed. HeadlessLog picks the function for an event and writes the result with a line
 * end added. Device paths, port failure reasons and written commands pass through Escaped first,
 * so a carriage return inside a command shows as text instead of breaking the line.
 */
#include "station/event_log.h"

#include <cstdio>
#include <cstring>

namespace rp::station {

std::string Escaped(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        // Plain char may be signed: without this cast byte 0x81 would fail the range test as a
        // negative number and print as ffffff81 rather than 81.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            // Doubled, so that a backslash followed by r in the input (\\r) stays distinct from a
            // real carriage return (\r).
            case '\\': out += "\\\\"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c >= 0x20 && c < 0x7f) {
                    out += ch;
                } else {
                    // An escape such as \x81 takes four characters and the terminating null.
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02x", c);
                    out += hex;
                }
        }
    }
    return out;
}

std::string LogStarted(const std::string& version, const std::string& device, const std::string& listen) {
    return "rigpilot " + version + " started: radio on " + Escaped(device) + ", rigctld clients on " + listen;
}

std::string LogPortMissing(const std::string& reason) {
    return "port cannot be opened: " + Escaped(reason) + "; trying again every second";
}

std::string LogPortLost(const std::string& reason) {
    return "port lost: " + Escaped(reason) + "; trying again every second";
}

std::string LogPortOpen(const std::string& device) { return "port open: " + Escaped(device) + "; greeting the radio"; }

std::string LogPortBack(const std::string& device) { return "port back: " + Escaped(device) + "; greeting the radio"; }

std::string LogRadioAnswering() { return "radio answering"; }

std::string LogRadioSilent(std::chrono::milliseconds owedFor) {
    // The cast cuts towards zero: 2999 ms is logged as 2 s.
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(owedFor).count();
    return "radio not answering: no reply for " + std::to_string(s) + " s";
}

std::string LogClientConnected(std::uint64_t client, const std::string& from, bool readOnly) {
    return "client " + std::to_string(client) + " connected from " + from + (readOnly ? " (read-only)" : "");
}

std::string LogClientClosed(std::uint64_t client, const std::string& how) {
    return "client " + std::to_string(client) + " closed: " + how;
}

std::string LogClientRefused(const std::string& from, const std::string& why) {
    return "client refused from " + from + ": " + why;
}

std::string LogUnkeyed(const std::string& why) { return "transmitter unkeyed: " + why; }

std::string LogWrote(std::string_view text) { return "wrote " + Escaped(text); }

std::string LogStopping(int signal, bool unkeyed) {
    // Gives the name without its prefix, "TERM" for SIGTERM, and null for a number it does not
    // know; the line then shows the bare number.
    const char* name = ::sigabbrev_np(signal);
    std::string line = "stopping on " + (name ? "SIG" + std::string(name) : "signal " + std::to_string(signal));
    if (unkeyed) line += ": transmitter unkeyed first (rx;)";
    return line;
}

std::string ServiceStatus(RadioCondition radio, size_t clients) {
    std::string text;
    switch (radio) {
        case RadioCondition::NoPort: text = "no port"; break;
        case RadioCondition::Waiting: text = "waiting for the radio"; break;
        case RadioCondition::Answering: text = "radio answering"; break;
        case RadioCondition::Silent: text = "radio not answering"; break;
    }
    // Zero takes the plural too: "no port, 0 clients".
    return text + ", " + std::to_string(clients) + (clients == 1 ? " client" : " clients");
}

}  // namespace rp::station
