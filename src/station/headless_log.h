// The headless mode's account of itself: a line per event on standard error (event_log.h), and
// systemd told how the radio is (STATUS) and that the loop runs (WATCHDOG).
#pragma once

#include <cstdio>
#include <string>

#include "core/station_events.h"
#include "platform/service_notify.h"

namespace rp::station {

class HeadlessLog : public StationEvents {
public:
    HeadlessLog(std::FILE* out, bool verbose, ServiceNotifier& notifier)
        : out_(out), verbose_(verbose), notifier_(notifier) {}

    // One line as it is, with its line end, at once.
    void line(const std::string& text);

    void portOpen(const std::string& device) override;
    void portFailed(const std::string& reason, bool wasWorking) override;
    void radioAnswering() override;
    void radioSilent(std::chrono::milliseconds owedFor) override;
    void client(const ClientEvent& event) override;
    void unkeyed(const std::string& why) override;
    void wrote(const std::string& text) override;
    int step(RadioCondition radio, size_t clients, std::chrono::steady_clock::time_point now) override;

private:
    std::FILE* out_;
    bool verbose_;
    ServiceNotifier& notifier_;
    std::string portFailure_;  // the last reason logged: the retries every second repeat it
    bool lost_ = false;        // the port was lost, and has not come back yet
    bool answering_ = false;   // "radio answering" is said once until something else is
};

}  // namespace rp::station
