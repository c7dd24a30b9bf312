// The transmit guard: when the receive command is due for a transmitter a rigctld client
// keyed, by who keyed it, how its connection ended, the keyboard and the time-out.
#include <gtest/gtest.h>

#include "rigctl/transmit_guard.h"

namespace rp::rigctl {
namespace {

using Unkey = TransmitGuard::Unkey;
using std::chrono::milliseconds;
using std::chrono::seconds;

// One thing that happens, at `ms` from the start.
struct Step {
    // Steps are played in the order listed, not sorted by time; equal times mean that one thing
    // happens right after another in the same millisecond.
    int ms;
    enum Kind {
        On,       // client `who` sends T 1
        Off,      // client `who` sends T 0
        Quit,     // client `who` ends with "q"
        Vanish,   // client `who` ends without "q" (EOF, reset)
        F10,      // the operator presses F10 and the transmitter goes to receive
        F10Tx,    // the operator presses F10 and keys the transmitter
        Tx,       // the radio reports transmitting
        Rx,       // the radio reports receiving
        Unknown,  // the link is down: nothing reported
    } kind;
    // Has no meaning for reports and F10; rows that give `expect` fill it with 0 because the
    // fields are set by position.
    int who = 0;
    // The default makes each plain report a check too: nothing may be due at that point.
    Unkey expect = Unkey::None;  // for the radio's reports
};

struct Scenario {
    const char* name;
    // Zero switches the time-out off.
    int timeoutSeconds;
    std::vector<Step> steps;
};

// Plays one scenario on a guard of its own, so no keying carries over to the next. Client and
// keyboard events only change the guard's state; a decision comes out solely when the radio's
// state is passed to observe(), so that is where the expectation is compared.
void play(const Scenario& s) {
    TransmitGuard g;
    g.setTimeout(seconds(s.timeoutSeconds));
    // A made-up clock starting at zero; no real time passes, so a scenario can span a whole day.
    const TransmitGuard::Time start{};
    for (size_t i = 0; i < s.steps.size(); ++i) {
        const Step& st = s.steps[i];
        const auto now = start + milliseconds(st.ms);
        switch (st.kind) {
            case Step::On: g.clientPtt(static_cast<std::uint64_t>(st.who), true, now); break;
            case Step::Off: g.clientPtt(static_cast<std::uint64_t>(st.who), false, now); break;
            // The flag tells an orderly end with "q" from a lost connection. Only the second kind
            // makes the guard unkey on the client's behalf.
            case Step::Quit: g.clientEnded(static_cast<std::uint64_t>(st.who), true); break;
            case Step::Vanish: g.clientEnded(static_cast<std::uint64_t>(st.who), false); break;
            case Step::F10: g.keyboardPtt(false, now); break;
            case Step::F10Tx: g.keyboardPtt(true, now); break;
            case Step::Tx:
            case Step::Rx:
            case Step::Unknown: {
                // The first argument says whether the radio's state is known at all, the second
                // whether it is transmitting; with the link down both are false, which must not be
                // taken for a report of receiving.
                const Unkey got = g.observe(st.kind != Step::Unknown, st.kind == Step::Tx, now);
                EXPECT_EQ(static_cast<int>(got), static_cast<int>(st.expect)) << s.name << ", step " << i + 1;
                break;
            }
        }
    }
}

TEST(TransmitGuard, UnkeysWhatAVanishedClientKeyedAndNothingElse) {
    using S = Step;
    // The keying belongs to whoever keyed last, except that a client's T 1 does not take it from
    // the operator while F10 keeps the set on the air. Receiving ends a keying only if it lasts:
    // reports of receiving at 300 and transmitting at 450 leave it alone, while receiving at both
    // 1000 and 3000 ends it. ClientGone is given with a report of transmitting and not repeated at
    // the next one.
    const Scenario cases[] = {
        {"gone while on the air: unkeyed at the next report, once",
         0, {{0, S::On, 1}, {50, S::Rx}, {200, S::Tx}, {900, S::Tx}, {1000, S::Vanish, 1},
             {1000, S::Tx, 0, Unkey::ClientGone}, {1100, S::Tx}}},
        {"gone before the radio took the set: unkeyed when it reports transmitting",
         0, {{0, S::On, 1}, {5, S::Vanish, 1}, {20, S::Rx}, {170, S::Tx, 0, Unkey::ClientGone}}},
        {"a reset as the line goes: also gone",
         0, {{0, S::On, 7}, {200, S::Tx}, {300, S::Vanish, 7}, {301, S::Tx, 0, Unkey::ClientGone}}},
        {"quit with q: left keyed as it asked",
         0, {{0, S::On, 1}, {0, S::Quit, 1}, {200, S::Tx}, {600000, S::Tx}}},
        {"F10 after the client keyed: the operator's state stands",
         0, {{0, S::On, 1}, {200, S::Tx}, {1000, S::F10}, {1200, S::Rx}, {1500, S::F10Tx}, {1700, S::Tx},
             {2000, S::Vanish, 1}, {2000, S::Tx}, {9000, S::Tx}}},
        {"a client keys while F10 keeps it keyed: the keying stays the operator's",
         0, {{0, S::F10Tx}, {50, S::Rx}, {200, S::Tx}, {5000, S::On, 1}, {5010, S::Tx}, {6000, S::Vanish, 1},
             {6000, S::Tx}, {9000, S::Tx}}},
        {"the operator's keying ended by the radio: a client's keying is its own again",
         0, {{0, S::F10Tx}, {200, S::Tx}, {1000, S::Rx}, {3100, S::Rx}, {3200, S::On, 1}, {3400, S::Tx},
             {3500, S::Vanish, 1}, {3500, S::Tx, 0, Unkey::ClientGone}}},
        {"a client's T 0 ends the operator's keying: its next T 1 is its own",
         0, {{0, S::F10Tx}, {200, S::Tx}, {1000, S::Off, 1}, {1200, S::Rx}, {1300, S::On, 1}, {1500, S::Tx},
             {1600, S::Vanish, 1}, {1600, S::Tx, 0, Unkey::ClientGone}}},
        {"another client keyed later: the first one's going leaves it, the second's unkeys",
         0, {{0, S::On, 1}, {200, S::Tx}, {500, S::On, 2}, {700, S::Tx}, {800, S::Vanish, 1}, {800, S::Tx},
             {900, S::Vanish, 2}, {900, S::Tx, 0, Unkey::ClientGone}}},
        {"a client that never keyed goes",
         0, {{0, S::On, 1}, {200, S::Tx}, {300, S::Vanish, 2}, {300, S::Tx}}},
        {"the client unkeyed itself before it went: a later keying is not its own",
         0, {{0, S::On, 1}, {200, S::Tx}, {400, S::Off, 1}, {600, S::Rx}, {700, S::Vanish, 1}, {900, S::Tx}}},
        {"the radio never took the keying: forgotten after the settling time",
         0, {{0, S::On, 1}, {100, S::Rx}, {500, S::Vanish, 1}, {2000, S::Rx}, {2500, S::Tx}}},
        {"the radio went back to receiving by itself: the keying is over",
         0, {{0, S::On, 1}, {200, S::Tx}, {1000, S::Rx}, {3000, S::Rx}, {3200, S::Vanish, 1}, {3300, S::Tx}}},
        {"receiving for a moment (a set behind another): still the client's keying",
         0, {{0, S::On, 1}, {200, S::Tx}, {300, S::Rx}, {450, S::Tx}, {500, S::Vanish, 1},
             {500, S::Tx, 0, Unkey::ClientGone}}},
        {"gone while the link is down: unkeyed once the radio reports again",
         0, {{0, S::On, 1}, {200, S::Tx}, {300, S::Unknown}, {400, S::Vanish, 1}, {500, S::Unknown},
             {30000, S::Tx, 0, Unkey::ClientGone}}},
    };
    for (const Scenario& s : cases) play(s);
}

TEST(TransmitGuard, TimesOutAClientsKeyingWithoutPttSetsButNeverTheKeyboards) {
    using S = Step;
    // The time runs from the radio's report, not from the client's T 1: reported at 170 with 3
    // seconds allowed, it is still in order at 3169 and due at exactly 3170. A further T 1 starts
    // the time again at the report that follows it, so one sent at 3000 and reported at 3010 is
    // due at 6010. F10 takes the keying over and ends the timing.
    const Scenario cases[] = {
        {"keyed and silent: unkeyed the time-out after the radio reported it",
         3, {{0, S::On, 1}, {170, S::Tx}, {3169, S::Tx}, {3170, S::Tx, 0, Unkey::TimedOut}, {3300, S::Tx}}},
        {"a PTT set every second keeps it keyed",
         3, {{0, S::On, 1}, {170, S::Tx}, {1000, S::On, 1}, {1010, S::Tx}, {2000, S::On, 1}, {2010, S::Tx},
             {3000, S::On, 1}, {3010, S::Tx}, {6009, S::Tx}, {6010, S::Tx, 0, Unkey::TimedOut}}},
        {"another client's PTT set counts too",
         3, {{0, S::On, 1}, {170, S::Tx}, {2500, S::On, 2}, {2510, S::Tx}, {5509, S::Tx},
             {5510, S::Tx, 0, Unkey::TimedOut}}},
        {"a client that quit with q is timed as well",
         3, {{0, S::On, 1}, {0, S::Quit, 1}, {100, S::Tx}, {3100, S::Tx, 0, Unkey::TimedOut}}},
        {"F10 is not timed, nor a client's T 1 while F10 keeps it keyed",
         3, {{0, S::On, 1}, {100, S::Tx}, {1000, S::F10Tx}, {4000, S::Tx}, {5000, S::On, 2}, {5010, S::Tx},
             {600000, S::Tx}}},
        {"no time-out: kept for ever",
         0, {{0, S::On, 1}, {100, S::Tx}, {86400000, S::Tx}}},
        {"unkeyed by a client: nothing left to time",
         3, {{0, S::On, 1}, {100, S::Tx}, {1000, S::Off, 2}, {1010, S::Tx}, {3100, S::Rx}, {9000, S::Tx}}},
    };
    for (const Scenario& s : cases) play(s);
}

TEST(TransmitGuard, SaysWhenTheTimeOutIsDueSoTheProgramWakesForIt) {
    TransmitGuard g;
    const TransmitGuard::Time t0{};
    // -1 means that there is nothing to wait for, as opposed to 0, which means due now.
    EXPECT_EQ(g.msUntilDue(t0), -1);
    g.setTimeout(seconds(3));
    g.clientPtt(1, true, t0);
    EXPECT_EQ(g.msUntilDue(t0), -1) << "not yet on the air";
    // This report starts the clock, so the time-out falls at 170 + 3000 = 3170.
    g.observe(true, true, t0 + milliseconds(170));
    EXPECT_EQ(g.msUntilDue(t0 + milliseconds(1170)), 2000);
    // Half a millisecond is left and is rounded up to 1. Rounded down, it would read as due and
    // wake the program before observe() has anything to say.
    EXPECT_EQ(g.msUntilDue(t0 + milliseconds(3169) + std::chrono::microseconds(500)), 1);
    // Well past the due time the answer stays at 0; a negative number could be mistaken for the -1
    // that means no deadline.
    EXPECT_EQ(g.msUntilDue(t0 + milliseconds(5000)), 0);
    g.observe(false, false, t0 + milliseconds(5000));  // the link went down: nothing to wake for
    EXPECT_EQ(g.msUntilDue(t0 + milliseconds(5000)), -1);
    // Losing the link only hides the deadline, it does not cancel it: the first report after the
    // outage at once gives the time-out that passed in the meantime.
    EXPECT_EQ(g.observe(true, true, t0 + milliseconds(9000)), Unkey::TimedOut);
    // Keys again after the time-out and has it reported, so that a new deadline is running when
    // the keyboard takes over.
    g.clientPtt(1, true, t0 + milliseconds(9000));
    g.observe(true, true, t0 + milliseconds(9000));
    // Any F10 press takes the keying away from the client, even one that goes to receive, and the
    // deadline goes with it.
    g.keyboardPtt(false, t0 + milliseconds(9000));
    EXPECT_EQ(g.msUntilDue(t0 + milliseconds(9000)), -1);
}

}  // namespace
}  // namespace rp::rigctl
