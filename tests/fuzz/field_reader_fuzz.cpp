// The field reader of the memory files and the logbook, on arbitrary file contents: it ends,
// it never gives more than the file holds, and fields written the way the program writes them
// come back as they were.
#include "fuzz_rig.h"
#include "platform/textfile.h"

#include <vector>

namespace {

using rp::fuzz::check;

// The input turned into fields the writers could have written: no comma, no line end, no
// Ctrl-Z, no double quote, no blank at the start.
std::vector<std::string> cleanFields(const std::string& text) {
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == '\t') {
            fields.emplace_back();
        } else if (c != ',' && c != '\r' && c != '\n' && c != '\x1a' && c != '"' &&
                   !(c == ' ' && fields.back().empty())) {
            fields.back() += c;
        }
    }
    return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    rp::FieldReader reader(text);
    size_t fields = 0;
    size_t bytes = 0;
    while (auto f = reader.next()) {
        check(++fields <= size + 1, "more fields than the data can hold");
        check(f->find('\x1a') == std::string::npos, "a field runs past the Ctrl-Z");
        bytes += f->size();
    }
    check(bytes <= size, "the fields hold more than the data");
    check(reader.atEnd(), "no field but not at the end");

    // Ten fields a line, CR LF after each line, as a saved memory file has them.
    const std::vector<std::string> written = cleanFields(text);
    std::string file;
    for (size_t i = 0; i < written.size(); ++i) file += written[i] + (i % 10 == 9 ? "\r\n" : ",");
    rp::FieldReader back(file);
    for (const std::string& w : written) {
        auto r = back.next();
        check(r && *r == w, "a written field reads back differently");
    }
    check(!back.next(), "more fields read back than written");
    return 0;
}
