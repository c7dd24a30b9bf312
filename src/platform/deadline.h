// The time until a deadline in the whole milliseconds that the program's waits take.
#pragma once

#include <chrono>

namespace rp {

// Milliseconds until `left` has passed, rounded up, so that a wait of that long never ends
// before the deadline; 0 once it has come.
template <class Rep, class Period>
int msLeft(std::chrono::duration<Rep, Period> left) {
    if (left <= std::chrono::duration<Rep, Period>::zero()) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace rp
