/*
 * Rewrites one line of a transponder table held as text: it finds the line, rebuilds its details
 * field without the old offset, appends the new one and splices the result between the untouched
 * text before and after.
 */
#include "satellite/calibration.h"

#include <cmath>
#include <vector>

namespace rp::satellite {

namespace {

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

}  // namespace

std::optional<std::string> WithDownlinkOffset(const std::string& table, size_t line, double hz) {
    // The line's place in the text.
    size_t start = 0;
    for (size_t n = 1; n < line; ++n) {
        start = table.find('\n', start);
        if (start == std::string::npos) return std::nullopt;
        ++start;
    }
    if (line == 0 || start >= table.size()) return std::nullopt;
    size_t end = table.find('\n', start);
    if (end == std::string::npos) end = table.size();
    std::string text = table.substr(start, end - start);
    // Trim strips only spaces and tabs, so a carriage return left on would make a blank line look
    // filled.
    const bool cr = !text.empty() && text.back() == '\r';
    if (cr) text.pop_back();
    if (Trim(text).empty() || Trim(text)[0] == '#') return std::nullopt;
    // The details are the sixth of the seven fields.
    std::vector<size_t> bars;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '|') bars.push_back(i);
    }
    // The indexes 4 and 5 below rely on this count.
    if (bars.size() != 6) return std::nullopt;
    const std::string field = text.substr(bars[4] + 1, bars[5] - bars[4] - 1);
    std::string details;
    size_t from = 0;
    for (;;) {
        const size_t semi = field.find(';', from);
        const std::string item = Trim(field.substr(from, semi == std::string::npos ? std::string::npos : semi - from));
        // Every item starting with "offset" is dropped, so repeated calibrations replace one
        // another: "CW; offset +20" with -35.4 becomes "CW; offset -35".
        if (!item.empty() && item.rfind("offset", 0) != 0) details += (details.empty() ? "" : "; ") + item;
        if (semi == std::string::npos) break;
        from = semi + 1;
    }
    const long long rounded = std::llround(hz);
    if (rounded != 0) {
        details += std::string(details.empty() ? "" : "; ") + "offset " + (rounded > 0 ? "+" : "") +
                   std::to_string(rounded);
    }
    // The field keeps its width where the new text fits, so the columns stay in line.
    std::string padded = " " + details + " ";
    // Longer text is never cut; it pushes the last field right.
    if (padded.size() < field.size()) padded.resize(field.size(), ' ');
    text = text.substr(0, bars[4] + 1) + padded + text.substr(bars[5]);
    if (cr) text += '\r';
    return table.substr(0, start) + text + table.substr(end);
}

}  // namespace rp::satellite
