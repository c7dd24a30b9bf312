// The radio as the rigctld clients see it: the last whole information reply, the sets written
// over it until the radio has reported after taking them, what is known of the VFOs it does
// not report at the moment, and the readings it gives only when asked.
#include "rigctl/protocol.h"

#include "core/wire.h"
#include "platform/digits.h"

namespace rp::rigctl {

namespace {

size_t countOf(const std::string& text, const char* what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

bool isVfo(char function) { return function == '0' || function == '1'; }

}  // namespace

void RadioState::update(const RadioView& view, Clock::time_point now) {
    if (!view.linkUp) {
        *this = RadioState{};
        return;
    }
    infoComing_ = view.infoComing;
    silent_ = view.silent;
    bool changed = false;
    // The reports of a looked-at VFO came apart from the reply store: what is known of that
    // VFO. They end information requests as well, but are no report of the radio's state.
    uint64_t looked = 0;
    if (view.lookReplies != lookReplies_) {
        looked = view.lookReplies > lookReplies_ ? view.lookReplies - lookReplies_ : 0;
        lookReplies_ = view.lookReplies;
        const std::string_view l = view.lookReply;
        if (looked > 0 && l.size() == 37 && l.substr(0, 2) == "IF" && allDigits(l.substr(2, 11)) && isVfo(l[30])) {
            Vfo& v = vfo_[band_ - '0'][l[30] - '0'];
            v.frequency = std::string(l.substr(2, 11));
            v.mode = l[29];
            if (questionOpen_ && band_ == askedBand_ && l[30] == askedVfo_) {
                if (vfoOut_) ++vfoReplies_;
                vfoOut_ = false;
            }
        }
    }
    if (view.infoReplies != infoReplies_) {
        const uint64_t ended = view.infoReplies > infoReplies_ ? view.infoReplies - infoReplies_ : 0;
        infoOwed_ = infoOwed_ > ended ? infoOwed_ - ended : 0;
        infoReplies_ = view.infoReplies;
        if (ended > looked) unreported_ = false;
        changed = ended > looked || ended == 0;
        owedSince_ = now;
    }
    if (owedGrew_) {
        owedSince_ = now;
        owedGrew_ = false;
    }
    if (infoOwed_ > 0 && now - owedSince_ >= kSetShownFor) infoOwed_ = 0;  // lost on the line
    // Only a whole reply that has ended (37 characters) with its frequency in digits replaces
    // the last.
    const std::string_view r = view.infoReply;
    if (questionOpen_ && now - vfoAsked_ >= kQuestionTimeout) vfoOut_ = questionOpen_ = false;
    if (r.size() == 37 && r.substr(0, 2) == "IF" && allDigits(r.substr(2, 11)) &&
        (changed || (r != info_ && r != answeredQuestion_))) {
        const std::string whole(r);
        if (questionOpen_ && band_ == askedBand_ && whole[30] == askedVfo_) {
            // The radio over at the VFO asked about (its answer, or a report of the switch):
            // what is known of that VFO, not a change of the radio, which goes back at once.
            Vfo& v = vfo_[band_ - '0'][askedVfo_ - '0'];
            v.frequency = whole.substr(2, 11);
            v.mode = whole[29];
            answeredQuestion_ = whole;
            if (vfoOut_) ++vfoReplies_;
            vfoOut_ = false;
        } else {
            // Back at the VFO it went from: the question is over once its answer has come (a
            // report of that VFO written before the question may still be on its way).
            if (questionOpen_ && !vfoOut_ && whole[30] == returnTo_) questionOpen_ = false;
            info_ = whole;
            answeredQuestion_.clear();
            learn(info_);
            changed = true;
        }
    }
    if (view.meterReplies != meterReplies_) {
        meterReplies_ = view.meterReplies;
        const std::string_view m = view.meterReply;
        if (m.size() == 6 && m.substr(0, 2) == "SM" && allDigits(m.substr(2, 4))) meter_ = std::string(m);
        meterAt_ = now;
        meterOut_ = false;
    }
    if (view.busyReplies != busyReplies_) {
        busyReplies_ = view.busyReplies;
        if (view.busy == '0' || view.busy == '1') busy_ = view.busy;
        busyAt_ = now;
        busyOut_ = false;
    }
    if (meterOut_ && now - meterAsked_ >= kQuestionTimeout) meterOut_ = false;
    if (busyOut_ && now - busyAsked_ >= kQuestionTimeout) busyOut_ = false;
    const size_t before = patches_.size();
    confirm(now);
    if (changed || patches_.size() != before) reshow();
}

void RadioState::learn(const std::string& info) {
    infoBand_ = band_;
    const char function = info[30];
    const int b = band_ - '0';
    function_[b] = function;
    if (isVfo(function)) {
        vfo_[b][function - '0'].frequency = info.substr(2, 11);
        vfo_[b][function - '0'].mode = info[29];
    }
}

void RadioState::confirm(Clock::time_point now) {
    uint64_t taken = 0;
    while (!writes_.empty() && (infoReplies_ > writes_.front().after || now - writes_.front().at >= kSetShownFor)) {
        // Its time ran out and the radio has not reported since: what it last said is older
        // than the set, so nothing is answered from it until it reports again.
        if (infoReplies_ <= writes_.front().after) unreported_ = true;
        taken = writes_.front().seq;
        writes_.pop_front();
    }
    if (taken == 0) return;
    std::vector<Patch> kept;
    for (Patch& p : patches_) {
        if (p.write == 0 || p.write > taken) kept.push_back(std::move(p));
    }
    patches_.swap(kept);
}

void RadioState::reshow() {
    shown_ = info_;
    if (infoBand_ != band_ && shown_.size() >= 37) {
        // The controls went to the other band and it has not reported yet: what is known of it.
        const char f = function_[band_ - '0'];
        if (f != '\0') shown_[30] = f;
        if (isVfo(f)) {
            const Vfo& v = vfo_[band_ - '0'][f - '0'];
            if (!v.frequency.empty()) shown_.replace(2, 11, v.frequency);
            if (v.mode) shown_[29] = v.mode;
        }
    }
    for (const Patch& p : patches_) {
        if (p.band == band_ && shown_.size() >= p.at - 1 + p.text.size()) shown_.replace(p.at - 1, p.text.size(), p.text);
    }
}

char RadioState::function(char band) const {
    if (band == band_) return shown_.size() > 30 ? shown_[30] : '\0';
    return function_[band - '0'];
}

const std::string& RadioState::vfoFrequency(char band, char vfo) const {
    static const std::string kUnknown;
    if (!isVfo(vfo) || (band != kMainBand && band != kSubBand)) return kUnknown;
    return vfo_[band - '0'][vfo - '0'].frequency;
}

char RadioState::vfoMode(char band, char vfo) const {
    if (!isVfo(vfo) || (band != kMainBand && band != kSubBand)) return '\0';
    return vfo_[band - '0'][vfo - '0'].mode;
}

bool RadioState::fresh(Reading r, Clock::time_point now) const {
    if (r == Reading::Meter) return !meter_.empty() && now - meterAt_ < kReadingFreshFor;
    if (r == Reading::Busy) return busy_ != '\0' && now - busyAt_ < kReadingFreshFor;
    return true;
}

uint64_t RadioState::replies(Reading r) const {
    return r == Reading::Meter ? meterReplies_ : r == Reading::Busy ? busyReplies_ : r == Reading::Vfo ? vfoReplies_ : 0;
}

void RadioState::askVfo(char vfo) {
    if (!isVfo(vfo) || questionOpen_) return;
    wantVfo_ = true;
    askedVfo_ = vfo;
}

void RadioState::want(Reading r, Clock::time_point now) {
    if (r == Reading::Meter && !(meterOut_ && now - meterAsked_ < kQuestionTimeout)) wantMeter_ = true;
    if (r == Reading::Busy && !(busyOut_ && now - busyAsked_ < kQuestionTimeout)) wantBusy_ = true;
}

std::string RadioState::takeQuestions(Clock::time_point now) {
    std::string text;
    if (wantMeter_) {
        text += "sm;";
        meterOut_ = true;
        meterAsked_ = now;
        wantMeter_ = false;
    }
    if (wantBusy_) {
        text += "by;";
        busyOut_ = true;
        busyAsked_ = now;
        wantBusy_ = false;
    }
    if (wantVfo_) {
        wantVfo_ = false;
        const char inUse = function(band_);
        if (inUse != askedVfo_ && inUse != '\0') {
            // Over to it, its information reply, and back, with the reply of the one in use.
            text += wire::function(std::string(1, askedVfo_)) + "IF;" + wire::function(std::string(1, inUse)) + "IF;";
            vfoOut_ = questionOpen_ = true;
            vfoAsked_ = now;
            askedBand_ = band_;
            returnTo_ = inUse;
        }
    }
    return text;
}

void RadioState::patch(char band, size_t at, const std::string& text) {
    for (size_t i = patches_.size(); i-- > 0;) {
        if (patches_[i].band == band && patches_[i].at == at) patches_.erase(patches_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    patches_.push_back({band, at, text, 0});
    reshow();
}

void RadioState::setVfoFrequency(char band, char vfo, const std::string& digits) {
    if (isVfo(vfo) && (band == kMainBand || band == kSubBand)) vfo_[band - '0'][vfo - '0'].frequency = digits;
}

void RadioState::setVfoMode(char band, char vfo, char modeDigit) {
    if (isVfo(vfo) && (band == kMainBand || band == kSubBand)) vfo_[band - '0'][vfo - '0'].mode = modeDigit;
}

char RadioState::switched(const std::string& prefix) const {
    return prefix == "lk" ? lock_ : prefix == "mt" ? mute_ : prefix == "ct" ? ctcss_ : '\0';
}

void RadioState::sawWrite(const std::string& text) {
    const size_t asked = countOf(text, "IF;") + countOf(text, "if;");
    infoOwed_ += asked;
    if (asked) owedGrew_ = true;
    for (auto [prefix, digit] : {std::pair<const char*, char*>{"lk", &lock_}, {"mt", &mute_}, {"ct", &ctcss_}}) {
        for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
            if (at + 3 < text.size() && text[at + 3] == ';' && (text[at + 2] == '0' || text[at + 2] == '1')) *digit = text[at + 2];
        }
    }
    const size_t dc = text.rfind("dc");
    if (dc != std::string::npos && dc + 3 < text.size() && text[dc + 3] == ';' &&
        (text[dc + 2] == kMainBand || text[dc + 2] == kSubBand) && text[dc + 2] != band_) {
        band_ = text[dc + 2];
        reshow();
    }
}

void RadioState::written(const std::string& text, Clock::time_point now) {
    bool any = false;
    for (Patch& p : patches_) {
        if (p.write == 0) {
            if (!any) ++seq_;
            p.write = seq_;
            any = true;
        }
    }
    if (any) writes_.push_back({seq_, infoReplies_ + infoOwed_ + (infoComing_ && infoOwed_ == 0 ? 1 : 0), now});
    sawWrite(text);
    if (owedGrew_) {
        owedSince_ = now;
        owedGrew_ = false;
    }
}

}  // namespace rp::rigctl
