#include "rigctl/transmit_guard.h"

#include <cctype>

#include "platform/deadline.h"

namespace rp::rigctl {

void TransmitGuard::clientPtt(std::uint64_t client, bool on, Time now) {
    if (!on || operatorOn_) {
        phase_ = Phase::Idle;
        operatorOn_ = operatorOn_ && on;  // a client's T 0 ends the operator's keying too
        return;
    }
    phase_ = Phase::Asked;
    client_ = client;
    gone_ = false;
    since_ = now;
}

void TransmitGuard::clientEnded(std::uint64_t client, bool quit) {
    if (phase_ != Phase::Idle && client == client_ && !quit) gone_ = true;
}

void TransmitGuard::keyboardPtt(bool transmit, Time now) {
    phase_ = Phase::Idle;
    operatorOn_ = transmit;
    operatorSince_ = now;
}

TransmitGuard::Unkey TransmitGuard::observe(bool known, bool transmitting, Time now) {
    known_ = known;
    if (operatorOn_ && known) {
        // The operator's keying is over once the radio has reported receiving for a while.
        if (transmitting) {
            operatorSince_ = now;
        } else if (now - operatorSince_ >= kSettle) {
            operatorOn_ = false;
        }
    }
    if (phase_ == Phase::Idle) return Unkey::None;
    if (phase_ == Phase::Asked) {
        if (known && transmitting) {
            phase_ = Phase::OnAir;
            since_ = now;
        } else {
            // Not reported in time: the radio did not take it, or something else unkeyed it.
            if (now - since_ >= kSettle) phase_ = Phase::Idle;
            return Unkey::None;
        }
    }
    if (!known) return Unkey::None;  // nothing can be sent before the radio is back
    if (!transmitting) {
        // Receiving: another set may still be on its way, so the keying is given a reply's
        // time to show again.
        phase_ = Phase::Asked;
        since_ = now;
        return Unkey::None;
    }
    if (gone_) {
        phase_ = Phase::Idle;
        return Unkey::ClientGone;
    }
    if (timeout_.count() > 0 && now - since_ >= timeout_) {
        phase_ = Phase::Idle;
        return Unkey::TimedOut;
    }
    return Unkey::None;
}

int TransmitGuard::msUntilDue(Time now) const {
    if (phase_ != Phase::OnAir || timeout_.count() <= 0 || !known_) return -1;
    return msLeft(since_ + timeout_ - now);
}

std::string UnkeyReason(TransmitGuard::Unkey why, std::chrono::seconds timeout) {
    switch (why) {
        case TransmitGuard::Unkey::ClientGone:
            return "the rigctld client that keyed it is gone";
        case TransmitGuard::Unkey::TimedOut:
            return "transmit time-out of " + std::to_string(timeout.count()) + " seconds";
        case TransmitGuard::Unkey::None:
            break;
    }
    return "";
}

std::string UnkeyNotice(TransmitGuard::Unkey why, std::chrono::seconds timeout) {
    if (why == TransmitGuard::Unkey::None) return "";
    std::string notice = "TRANSMITTER UNKEYED: " + UnkeyReason(why, timeout);
    for (char& c : notice) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return notice;
}

}  // namespace rp::rigctl
