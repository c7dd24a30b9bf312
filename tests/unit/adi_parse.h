// A strict reader of ADIF's .adi form for the tests: the header's text and fields, then the
// records, each a map from field name to value. Whatever is off (a length that does not fit, a
// byte outside printable ASCII, text between fields, a field twice, a record without its
// <EOR>) is put into `error`.
#pragma once

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace adi {

using Record = std::map<std::string, std::string>;

struct File {
    std::string headerText;
    Record header;
    std::vector<Record> records;
    std::string error;
};

inline std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

inline File parse(const std::string& s) {
    File f;
    size_t pos = s.find('<');
    if (pos == 0) f.error = "the header has no text before its first field";
    f.headerText = s.substr(0, pos == std::string::npos ? s.size() : pos);
    bool inHeader = true;
    Record rec;
    auto fail = [&](const std::string& what) {
        f.error = what + " at byte " + std::to_string(pos);
        return f;
    };
    while (pos != std::string::npos && pos < s.size()) {
        const size_t close = s.find('>', pos);
        if (close == std::string::npos) return fail("a tag without '>'");
        const std::string tag = s.substr(pos + 1, close - pos - 1);
        const size_t colon = tag.find(':');
        size_t next = close + 1;
        if (colon == std::string::npos) {
            const std::string t = upper(tag);
            if (inHeader && t == "EOH") {
                inHeader = false;
            } else if (!inHeader && t == "EOR") {
                f.records.push_back(rec);
                rec.clear();
            } else {
                return fail("the tag <" + tag + "> out of place");
            }
        } else {
            const std::string name = upper(tag.substr(0, colon));
            std::string len = tag.substr(colon + 1);
            len = len.substr(0, len.find(':'));
            if (name.empty() || len.empty() || len.find_first_not_of("0123456789") != std::string::npos) {
                return fail("the tag <" + tag + "> is not NAME:LENGTH");
            }
            const size_t n = std::stoul(len);
            if (close + 1 + n > s.size()) return fail("the value of " + name + " runs past the end");
            const std::string value = s.substr(close + 1, n);
            for (unsigned char c : value) {
                if (c < 32 || c > 126) return fail("a byte outside printable ASCII in " + name);
            }
            Record& into = inHeader ? f.header : rec;
            if (into.count(name)) return fail(name + " twice");
            into[name] = value;
            next = close + 1 + n;
        }
        pos = s.find('<', next);
        const std::string between = s.substr(next, (pos == std::string::npos ? s.size() : pos) - next);
        if (between.find_first_not_of(" \r\n") != std::string::npos) return fail("text between fields");
    }
    if (inHeader) f.error = "no <EOH>";
    else if (!rec.empty()) f.error = "a record without <EOR>";
    return f;
}

}  // namespace adi
