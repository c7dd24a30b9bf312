// Times as the commands read and write them: ISO 8601 in UTC to the second
// (2018-01-21T10:15:03Z), held as seconds since the Unix epoch.
#pragma once

#include <optional>
#include <string>

namespace rp::orbit {

// "YYYY-MM-DDTHH:MM:SSZ"; the seconds, the "Z" and the whole time of day may be left out
// ("2018-01-21T10:15Z", "2018-01-21" is midnight), a blank may stand for the "T". Years
// 1957-2199. Nothing for anything else.
std::optional<double> parseUtc(const std::string& text);

// `unixSeconds` rounded to the nearest second, as "YYYY-MM-DDTHH:MM:SSZ".
std::string formatUtc(double unixSeconds);

}  // namespace rp::orbit
