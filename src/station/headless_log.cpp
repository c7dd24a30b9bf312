/*
 * Turns station events into log lines and leaves out repeats, using three pieces of state: the
 * last port failure, whether the port was lost, and whether the radio was reported as answering.
 * Port events reset the answering flag, so the next answer is logged anew. The step call passes
 * status and watchdog to the notifier.
 */
#include "station/headless_log.h"

#include "station/event_log.h"

namespace rp::station {

void HeadlessLog::line(const std::string& text) {
    std::fputs((text + "\n").c_str(), out_);
    // Flushed per line, since a stream to a file or pipe may otherwise hold lines back.
    std::fflush(out_);
}

void HeadlessLog::portOpen(const std::string& device) {
    // Chosen before lost_ is reset below; a port that never worked is "open", not "back".
    line(lost_ ? LogPortBack(device) : LogPortOpen(device));
    portFailure_.clear();
    lost_ = false;
    answering_ = false;
}

void HeadlessLog::portFailed(const std::string& reason, bool wasWorking) {
    // The loss of a working port is logged even when its reason equals the last one.
    if (!wasWorking && reason == portFailure_) return;
    portFailure_ = reason;
    // Stays set through failed retries until portOpen.
    lost_ = lost_ || wasWorking;
    answering_ = false;
    line(wasWorking ? LogPortLost(reason) : LogPortMissing(reason));
}

void HeadlessLog::radioAnswering() {
    if (answering_) return;
    answering_ = true;
    line(LogRadioAnswering());
}

void HeadlessLog::radioSilent(std::chrono::milliseconds owedFor) {
    answering_ = false;
    line(LogRadioSilent(owedFor));
}

void HeadlessLog::client(const ClientEvent& e) {
    switch (e.kind) {
        case ClientEvent::Connected: line(LogClientConnected(e.client, e.peer, e.readOnly)); break;
        case ClientEvent::Closed: line(LogClientClosed(e.client, e.why)); break;
        case ClientEvent::Refused: line(LogClientRefused(e.peer, e.why)); break;
    }
}

void HeadlessLog::unkeyed(const std::string& why) { line(LogUnkeyed(why)); }

void HeadlessLog::wrote(const std::string& text) {
    if (verbose_) line(LogWrote(text));
}

int HeadlessLog::step(RadioCondition radio, size_t clients, std::chrono::steady_clock::time_point now) {
    notifier_.status(ServiceStatus(radio, clients));
    notifier_.watchdog(now);
    return notifier_.msUntilWatchdog(now);
}

}  // namespace rp::station
