// Answers of a rotator daemon of arbitrary contents, read line by line as the link reads them
// for each kind of request: an answer ends once (whole or broken), a position is two finite
// numbers, limits are ranges in order; the limits of the text as a whole read the same way.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_rig.h"
#include "satellite/rotctld_link.h"

using rp::fuzz::check;
using namespace rp::satellite;

namespace {

void checkLimits(const std::optional<RotatorLimits>& l) {
    if (!l) return;
    check(l->maxAz > l->minAz && l->maxEl > l->minEl, "limits out of order");
    check(std::isfinite(l->minAz) && std::isfinite(l->maxAz) && std::isfinite(l->minEl) && std::isfinite(l->maxEl),
          "limits that are not numbers");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto request = static_cast<RotctldRequest>(data[0] % 5);
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    checkLimits(ParseDumpState(text));
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1) {
        lines.push_back(text.substr(from, nl - from));
        const RotctldAnswer a = ReadRotctldAnswer(request, lines);
        if (a.kind == RotctldAnswer::More) {
            check(request != RotctldRequest::None, "an answer to nothing asked goes on");
            check(lines.size() <= 65, "an answer that never ends");
            continue;
        }
        if (a.kind == RotctldAnswer::Broken) {
            check(!a.why.empty(), "broken without a reason");
            break;
        }
        checkLimits(a.limits);
        if (a.position) check(std::isfinite(a.position->az) && std::isfinite(a.position->el), "a position not numbers");
        check(request != RotctldRequest::Position || a.position || a.code != 0 || lines.back().rfind("RPRT", 0) == 0,
              "a position answer without a position");
        lines.clear();  // the next answer
    }
    return 0;
}
