// Names of satellites, compared in a form that leaves out case, blanks and leading zeros.
#include "orbit/catalog.h"

#include <cctype>

namespace rp::orbit {

namespace {

// Upper case letters and digits, each run of digits without its leading zeros, anything
// else as a single separator: "AO-07" and "ao-7" both become "AO-7".
std::string normal(const std::string& s) {
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isdigit(c)) {
            size_t j = i;
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
            size_t k = i;
            while (k + 1 < j && s[k] == '0') ++k;
            out += s.substr(k, j - k);
            i = j;
        } else if (std::isalpha(c)) {
            out += static_cast<char>(std::toupper(c));
            ++i;
        } else {
            if (!out.empty() && out.back() != '-') out += '-';
            ++i;
        }
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out;
}

// The forms a name answers to: whole, the part before a bracket, the part inside.
std::vector<std::string> forms(const std::string& name) {
    std::vector<std::string> f{normal(name)};
    const size_t open = name.find('(');
    if (open != std::string::npos) {
        f.push_back(normal(name.substr(0, open)));
        const size_t close = name.find(')', open);
        f.push_back(normal(name.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1)));
    }
    return f;
}

bool allDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

}  // namespace

const ElementSet* findCatalog(const std::vector<ElementSet>& sets, long catalog) {
    const ElementSet* best = nullptr;
    for (const ElementSet& s : sets) {
        if (s.catalogNumber == catalog && (!best || s.epochUnix > best->epochUnix)) best = &s;
    }
    return best;
}

const ElementSet* findSatellite(const std::vector<ElementSet>& sets, const TransponderTable& table,
                                const std::string& query) {
    if (allDigits(query) && query.size() <= 6) return findCatalog(sets, std::stol(query));
    const std::string want = normal(query);
    if (want.empty()) return nullptr;
    // The element file's names: whole first, then their parts.
    for (size_t form = 0; form < 3; ++form) {
        const ElementSet* best = nullptr;
        for (const ElementSet& s : sets) {
            const std::vector<std::string> f = forms(s.name);
            if (form < f.size() && f[form] == want && (!best || s.epochUnix > best->epochUnix)) best = &s;
        }
        if (best) return best;
    }
    for (const Transponder& t : table.entries) {
        if (normal(t.name) == want) return findCatalog(sets, t.catalogNumber);
    }
    return nullptr;
}

}  // namespace rp::orbit
