// The headless mode's log: one line per event, plain text without colours or time stamps, for
// standard error (journald stamps and keeps the lines of a service). Each function gives the
// line without its line end; what comes from outside (the commands written, the system's
// reasons) is escaped so that a line is always one line of printable text.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/station_events.h"

namespace rp::station {

// Printable ASCII as it is; "\\" for a backslash, "\r", "\n", "\t", any other byte "\xHH".
std::string Escaped(std::string_view bytes);

std::string LogStarted(const std::string& version, const std::string& device, const std::string& listen);
// The port cannot be opened (at start, or again after it was lost): once for each new reason.
std::string LogPortMissing(const std::string& reason);
std::string LogPortLost(const std::string& reason);
std::string LogPortOpen(const std::string& device);
// Open again after it was lost or missing.
std::string LogPortBack(const std::string& device);
std::string LogRadioAnswering();
std::string LogRadioSilent(std::chrono::milliseconds owedFor);
std::string LogClientConnected(std::uint64_t client, const std::string& from, bool readOnly);
// `how`: "quit", "closed by the client", "reset" ...
std::string LogClientClosed(std::uint64_t client, const std::string& how);
std::string LogClientRefused(const std::string& from, const std::string& why);
// `why`: rigctl::UnkeyReason.
std::string LogUnkeyed(const std::string& why);
// -v: each text written to the radio.
std::string LogWrote(std::string_view text);
// A signal asked the program to end; `unkeyed`: "rx;" went out first.
std::string LogStopping(int signal, bool unkeyed);

// What the radio is doing, for systemd's STATUS line: "radio answering, 2 clients".
std::string ServiceStatus(RadioCondition radio, size_t clients);

}  // namespace rp::station
