/*
 * Reports each band's frequency when it differs from the one last reported, and reads the text
 * lines that turn a dial.
 */
#include "frequency_log.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace rigsim {

std::string FrequencyLog::changes(const State& state, double monotonicS, double utcS) {
    std::string out;
    for (int i : {kMain, kSub}) {
        const std::uint64_t hz = state.bands[static_cast<std::size_t>(i)].active().hz;
        // An empty last_ counts as a change, so the first call writes both bands.
        if (last_[i] && *last_[i] == hz) continue;
        last_[i] = hz;
        char line[96];
        std::snprintf(line, sizeof line, "%.6f %.6f %s %llu\n", monotonicS, utcS, i == kMain ? "main" : "sub",
                      static_cast<unsigned long long>(hz));
        out += line;
    }
    return out;
}

std::optional<DialTurn> ParseDialTurn(const std::string& line) {
    std::istringstream in(line);
    std::string band, value, rest;
    // A third word makes the line invalid.
    if (!(in >> band >> value) || (in >> rest)) return std::nullopt;
    DialTurn turn;
    if (band == "main") {
        turn.band = kMain;
    } else if (band != "sub") {
        return std::nullopt;
    }
    turn.relative = value[0] == '+' || value[0] == '-';
    const std::string digits = turn.relative ? value.substr(1) : value;
    // A lone "+" leaves no digits and is refused; ten digits at most keep strtoll far from
    // overflow. "-500" becomes relative with hz -500.
    if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    turn.hz = std::strtoll(digits.c_str(), nullptr, 10);
    if (value[0] == '-') turn.hz = -turn.hz;
    return turn;
}

}  // namespace rigsim
