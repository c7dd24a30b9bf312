/*
 * Turns request bytes into a Call, and values into reply text. HttpIntake::next cuts one POST body
 * out of the buffered stream; ParseCall has a Reader build that body into a tree of Elements, then
 * reads the method name and the parameters off the tree; the string builders at the end wrap a
 * result for HttpReply. Inside the reader one position, at_, moves forward through the text, and
 * its methods hand over to each other by leaving it just past what they took. Failure travels as a
 * false, empty or Bad result together with an error string.
 */
#include "rigctl/xmlrpc.h"

#include <cctype>
#include <memory>

namespace rp::xmlrpc {

namespace {

// Bounds the recursion of element(), and through the tree it builds that of readValue() too. An
// array inside an array costs three levels (value, array, data), so arrays run out of depth long
// before 16.
constexpr int kMaxDepth = 16;

struct Element {
    std::string name;
    // Runs of text around children are joined: "a", a child, then "b" gives "ab". Line breaks
    // between children land here too, which is why callers test it with blank() and not for
    // emptiness.
    std::string text;  // the character data directly inside, entities resolved
    std::vector<Element> children;
};

bool isNameChar(char c) {
    // The cast matters: isalnum is undefined for a negative char, which is what bytes from 0x80 up
    // are where char is signed.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':';
}

// Needs a code point already checked to be at most 0x10FFFF. The lead byte carries the top bits
// and each following byte six more: 0xE9 gives 0xC3 (0xE9 >> 6 is 3) and 0xA9 (the low bits,
// 0x29).
void appendUtf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    // Blanks and comments may stand on both sides of the root, so misc() runs twice; whatever is
    // left after the second run belongs to no element. A Reader serves one document, since neither
    // at_ nor error is put back.
    bool document(Element& root) {
        if (!misc()) return false;
        if (at_ >= s_.size() || s_[at_] != '<') return fail("no element");
        if (!element(root, 0)) return false;
        if (!misc()) return false;
        if (at_ != s_.size()) return fail("text after the document");
        return true;
    }
    std::string error;

private:
    bool fail(const std::string& why) {
        // The first reason is kept, with the position at that moment; a later failure can't
        // overwrite it.
        if (error.empty()) error = why + " at byte " + std::to_string(at_);
        return false;
    }
    // Near the end substr gives a shorter piece, which simply compares unequal. It throws for a
    // position past the end, so at_ must never exceed s_.size().
    bool starts(std::string_view what) const { return s_.substr(at_, what.size()) == what; }
    void spaces() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\r' || s_[at_] == '\n')) ++at_;
    }
    // Comments and processing instructions (the declaration among them) are passed over.
    bool skipOne() {
        if (starts("<?")) {
            const size_t end = s_.find("?>", at_ + 2);
            if (end == std::string_view::npos) return fail("an unended processing instruction");
            at_ = end + 2;
            return true;
        }
        if (starts("<!--")) {
            const size_t end = s_.find("-->", at_ + 4);
            if (end == std::string_view::npos) return fail("an unended comment");
            at_ = end + 3;
            return true;
        }
        return false;
    }
    bool misc() {
        for (;;) {
            spaces();
            if (starts("<?") || starts("<!--")) {
                if (!skipOne()) return false;
                continue;
            }
            // Tested after the comment opening, which begins with the same two characters.
            if (starts("<!")) return fail("a declaration or CDATA");
            return error.empty();
        }
    }
    bool name(std::string& out) {
        const size_t from = at_;
        while (at_ < s_.size() && isNameChar(s_[at_])) ++at_;
        if (at_ == from) return fail("a missing element name");
        out.assign(s_.substr(from, at_ - from));
        return true;
    }
    // Starts on the ampersand and leaves at_ after the semicolon. What it appends is plain text:
    // an escaped less-than sign can't open an element, because element() never looks at it again.
    bool reference(std::string& out) {
        const size_t end = s_.find(';', at_);
        // The semicolon must come within 10 bytes of the ampersand. The highest code point fits,
        // in hex (x10FFFF) as in decimal (1114111), with the semicolon 9 bytes on.
        if (end == std::string_view::npos || end - at_ > 10) return fail("a bad reference");
        const std::string_view ref = s_.substr(at_ + 1, end - at_ - 1);
        at_ = end + 1;
        if (ref == "lt") out += '<';
        else if (ref == "gt") out += '>';
        else if (ref == "amp") out += '&';
        else if (ref == "quot") out += '"';
        else if (ref == "apos") out += '\'';
        else if (ref.size() >= 2 && ref[0] == '#') {
            // Only a small x marks hex; after a capital X the digits are read as decimal and the X
            // itself is refused.
            const bool hex = ref[1] == 'x';
            const std::string_view digits = ref.substr(hex ? 2 : 1);
            if (digits.empty()) return fail("a bad character reference");
            unsigned long cp = 0;
            for (char c : digits) {
                const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                              : hex && std::isxdigit(static_cast<unsigned char>(c)) ? (std::tolower(c) - 'a' + 10)
                                                                                   : -1;
                if (d < 0) return fail("a bad character reference");
                cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(d);
                // Tested after each digit, so cp is at most 0x10FFFF before the next
                // multiplication and can't overflow.
                if (cp > 0x10FFFF) return fail("a character reference out of range");
            }
            // Zero and the UTF-16 surrogates 0xD800 to 0xDFFF are not characters XML allows.
            if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) return fail("a character reference out of range");
            appendUtf8(out, cp);
        } else {
            return fail("an unknown entity");
        }
        return true;
    }
    // Expects at_ on the opening bracket, which the callers have seen. The root comes in at depth
    // 0, so depth 15 is the last one taken.
    bool element(Element& e, int depth) {
        if (depth >= kMaxDepth) return fail("elements nested too deep");
        ++at_;  // '<'
        if (!name(e.name)) return false;
        spaces();
        // An element closed in its own tag has neither text nor children, so an empty value tag
        // later reads as an empty string.
        if (starts("/>")) {
            at_ += 2;
            return true;
        }
        // After the name and any blanks only the closing bracket may follow; this is where
        // attributes are turned away.
        if (at_ >= s_.size() || s_[at_] != '>') return fail("an attribute or a bad tag");
        ++at_;
        for (;;) {
            if (at_ >= s_.size()) return fail("an unended element <" + e.name + ">");
            const char c = s_[at_];
            if (c == '&') {
                if (!reference(e.text)) return false;
            } else if (c != '<') {
                e.text += c;
                ++at_;
            } else if (starts("</")) {
                at_ += 2;
                std::string closing;
                if (!name(closing)) return false;
                spaces();
                if (closing != e.name || at_ >= s_.size() || s_[at_] != '>') {
                    return fail("</" + closing + "> closing <" + e.name + ">");
                }
                ++at_;
                return true;
            } else if (starts("<?") || starts("<!--")) {
                if (!skipOne()) return false;
            } else if (starts("<!")) {
                return fail("a declaration or CDATA");
            } else {
                e.children.emplace_back();
                // The reference into children holds during the call, since the deeper levels add
                // only to their own lists.
                if (!element(e.children.back(), depth + 1)) return false;
            }
        }
    }

    std::string_view s_;
    size_t at_ = 0;
};

bool blank(const std::string& text) {
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    }
    return true;
}

std::string trimmed(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

// On false, out may be partly filled and error is set; ParseCall then drops the whole call.
bool readValue(const Element& v, Value& out, std::string& error) {
    if (v.name != "value") {
        error = "<" + v.name + "> where a <value> belongs";
        return false;
    }
    if (v.children.empty()) {  // an untyped value is a string
        out.kind = Value::String;
        // String text is kept with its blanks, here and for a string element, while the other
        // scalars are trimmed.
        out.text = v.text;
        return true;
    }
    // Once a type element is there, text beside it may only be the blanks of indentation.
    if (v.children.size() != 1 || !blank(v.text)) {
        error = "a <value> with more than one thing in it";
        return false;
    }
    const Element& t = v.children[0];
    if (t.name == "array") {
        out.kind = Value::Array;
        if (t.children.size() != 1 || t.children[0].name != "data") {
            error = "an <array> without its <data>";
            return false;
        }
        for (const Element& item : t.children[0].children) {
            out.items.emplace_back();
            if (!readValue(item, out.items.back(), error)) return false;
        }
        return true;
    }
    if (t.name == "struct") {  // taken whole; no method here reads one
        out.kind = Value::Struct;
        return true;
    }
    if (!t.children.empty()) {
        error = "elements inside <" + t.name + ">";
        return false;
    }
    if (t.name == "string") {
        out.kind = Value::String;
        out.text = t.text;
    } else if (t.name == "i4" || t.name == "int") {
        out.kind = Value::Int;
        // The number stays text: it is not parsed or range-checked here, so whoever uses the
        // parameter has to convert it.
        out.text = trimmed(t.text);
    } else if (t.name == "double") {
        out.kind = Value::Double;
        out.text = trimmed(t.text);
    } else if (t.name == "boolean") {
        out.kind = Value::Boolean;
        out.text = trimmed(t.text);
        if (out.text != "0" && out.text != "1") {
            error = "a <boolean> that is neither 0 nor 1";
            return false;
        }
    } else {
        error = "a value of type <" + t.name + ">";
        return false;
    }
    return true;
}

// Works character by character in one pass, so the ampersand of an entity just written is not
// escaped again. Quotes stay as they are, because the result goes between tags and not into an
// attribute.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            default: out += c;
        }
    }
    return out;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

}  // namespace

std::optional<Call> ParseCall(std::string_view document, std::string& error) {
    Reader reader(document);
    Element root;
    if (!reader.document(root)) {
        error = reader.error;
        return std::nullopt;
    }
    if (root.name != "methodCall") {
        error = "<" + root.name + "> is not a <methodCall>";
        return std::nullopt;
    }
    Call call;
    bool named = false, hadParams = false;
    // The two parts may come in either order and params may be missing, which leaves the list
    // empty. A second methodName or params falls through to the last branch and is refused.
    for (const Element& part : root.children) {
        if (part.name == "methodName" && !named) {
            if (!part.children.empty()) {
                error = "elements inside <methodName>";
                return std::nullopt;
            }
            call.method = trimmed(part.text);
            named = true;
        } else if (part.name == "params" && !hadParams) {
            hadParams = true;
            for (const Element& param : part.children) {
                if (param.name != "param" || param.children.size() != 1) {
                    error = "a <params> holding something other than <param><value>";
                    return std::nullopt;
                }
                call.params.emplace_back();
                if (!readValue(param.children[0], call.params.back(), error)) return std::nullopt;
            }
        } else {
            error = "<" + part.name + "> inside <methodCall>";
            return std::nullopt;
        }
    }
    if (!named || call.method.empty()) {
        error = "a <methodCall> without a <methodName>";
        return std::nullopt;
    }
    if (!blank(root.text)) {
        error = "text inside <methodCall>";
        return std::nullopt;
    }
    return call;
}

// The one builder that escapes. ArrayValue and Response insert their arguments as they are, so
// plain text has to pass through here first.
std::string StringValue(const std::string& text) { return "<value><string>" + escaped(text) + "</string></value>"; }
std::string IntValue(long n) { return "<value><i4>" + std::to_string(n) + "</i4></value>"; }
std::string ArrayValue(const std::vector<std::string>& values) {
    std::string out = "<value><array><data>";
    for (const std::string& v : values) out += v;
    return out + "</data></array></value>";
}

std::string Response(const std::string& value) {
    return "<?xml version=\"1.0\"?>\r\n<methodResponse><params><param>\r\n\t" + value +
           "\r\n</param></params></methodResponse>\r\n";
}

std::string Fault(int code, const std::string& message) {
    return "<?xml version=\"1.0\"?>\r\n<methodResponse><fault>\r\n\t<value><struct>"
           "<member><name>faultCode</name><value><i4>" +
           std::to_string(code) + "</i4></value></member><member><name>faultString</name>" + StringValue(message) +
           "</member></struct></value>\r\n</fault></methodResponse>\r\n";
}

// Only Ready takes a request off the buffer and writes body. After Partial the header is read
// afresh on the next call, and after Bad the bytes stay, so asking again gives Bad again.
// keepAlive may have been set in any of the three cases.
HttpIntake::State HttpIntake::next(std::string& body, bool& keepAlive, std::string& error) {
    // Blank lines between requests are passed over, as HTTP allows.
    size_t start = 0;
    while (start < buffer_.size() && (buffer_[start] == '\r' || buffer_[start] == '\n')) ++start;
    if (start > 0) buffer_.erase(0, start);
    if (buffer_.empty()) return State::Partial;
    size_t headerEnd = buffer_.find("\r\n\r\n");
    size_t bodyAt = headerEnd == std::string::npos ? std::string::npos : headerEnd + 4;
    // A header may end in bare line feeds, and the earlier of the two endings wins. With CRLF
    // endings and a body that holds an empty line, the "\n\n" lies beyond bodyAt and is ignored.
    if (const size_t lf = buffer_.find("\n\n"); lf != std::string::npos && (bodyAt == std::string::npos || lf + 2 < bodyAt)) {
        headerEnd = lf;
        bodyAt = lf + 2;
    }
    if (bodyAt == std::string::npos) {
        // Without this limit a header that never ends would be buffered forever.
        if (buffer_.size() > kMaxHeader) {
            error = "a request header over 8 KiB";
            return State::Bad;
        }
        return State::Partial;
    }
    if (headerEnd > kMaxHeader) {
        error = "a request header over 8 KiB";
        return State::Bad;
    }
    const std::string_view header(buffer_.data(), headerEnd);
    size_t lineEnd = header.find('\n');
    std::string_view first = header.substr(0, lineEnd);
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
    if (first.substr(0, 5) != "POST ") {
        error = "a request that is not a POST";
        return State::Bad;
    }
    const bool http10 = first.size() >= 8 && first.substr(first.size() - 8) == "HTTP/1.0";
    // HTTP/1.1 keeps the connection unless told otherwise, HTTP/1.0 closes it; a Connection line
    // below can change either.
    keepAlive = !http10;
    std::optional<size_t> length;
    while (lineEnd != std::string_view::npos) {
        const size_t from = lineEnd + 1;
        lineEnd = header.find('\n', from);
        std::string_view line = header.substr(from, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - from);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, colon);
        std::string_view val = line.substr(colon + 1);
        while (!val.empty() && (val.front() == ' ' || val.front() == '\t')) val.remove_prefix(1);
        while (!val.empty() && (val.back() == ' ' || val.back() == '\t')) val.remove_suffix(1);
        if (equalNoCase(key, "content-length")) {
            // Nine digits at most, so n stays within 999999999 and can't overflow even a 32-bit
            // size_t. A second Content-Length is refused even if it agrees with the first.
            if (val.empty() || val.size() > 9 || length) {
                error = "a bad Content-Length";
                return State::Bad;
            }
            size_t n = 0;
            for (char c : val) {
                if (c < '0' || c > '9') {
                    error = "a bad Content-Length";
                    return State::Bad;
                }
                n = n * 10 + static_cast<size_t>(c - '0');
            }
            length = n;
        } else if (equalNoCase(key, "connection")) {
            if (equalNoCase(val, "close")) keepAlive = false;
            if (equalNoCase(val, "keep-alive")) keepAlive = true;
        } else if (equalNoCase(key, "transfer-encoding")) {
            error = "a body in chunks";
            return State::Bad;
        }
    }
    if (!length) {
        error = "a request without a Content-Length";
        return State::Bad;
    }
    // Judged on the announced length, before waiting for the body to arrive.
    if (*length > kMaxBody) {
        error = "a request body over 64 KiB";
        return State::Bad;
    }
    if (buffer_.size() - bodyAt < *length) return State::Partial;
    body.assign(buffer_, bodyAt, *length);
    // Bytes after the body belong to the next request and stay, so another call may be Ready
    // without a new feed().
    buffer_.erase(0, bodyAt + *length);
    return State::Ready;
}

std::string HttpReply(const std::string& body, bool keepAlive) {
    // The length is the body's size in bytes. Both choices end the length line, and the "\r\n"
    // after them is the empty line that closes the header.
    return "HTTP/1.1 200 OK\r\nServer: rigpilot\r\nContent-Type: text/xml\r\nContent-length: " +
           std::to_string(body.size()) + (keepAlive ? "\r\n" : "\r\nConnection: close\r\n") + "\r\n" + body;
}

}  // namespace rp::xmlrpc
