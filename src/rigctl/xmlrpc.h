// XML-RPC over HTTP as flrig's clients speak it (fldigi, Hamlib's FLRig backend, loggers):
// HTTP/1.1 POST requests on a kept-alive connection, each body one <methodCall>. This file
// only turns bytes into calls and values into reply text; it touches no socket.
//
// The reader is small and strict about what it takes: elements without attributes, the five
// named entities and character references, comments and processing instructions skipped
// (Hamlib sends `<?clientid="hamlib(N)"?>`, which a conforming XML parser refuses), nesting
// at most 16 deep. Anything else is a malformed document.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rp::xmlrpc {

// A parameter: a scalar's text (a <string>, <i4>, <int>, <double>, <boolean> or untyped
// <value>), or an array's items.
struct Value {
    enum Kind { String, Int, Double, Boolean, Array, Struct } kind = String;
    std::string text;
    std::vector<Value> items;
};

struct Call {
    std::string method;
    std::vector<Value> params;
};

// A <methodCall> document; nothing, and `error` set, for one that is not.
std::optional<Call> ParseCall(std::string_view document, std::string& error);

// Reply bodies.
std::string StringValue(const std::string& text);  // "<value><string>..</string></value>"
std::string IntValue(long n);
std::string ArrayValue(const std::vector<std::string>& values);  // values already as <value>
std::string Response(const std::string& value);
std::string Fault(int code, const std::string& message);

// One connection's byte stream cut into HTTP requests.
class HttpIntake {
public:
    static constexpr size_t kMaxHeader = 8 * 1024;
    static constexpr size_t kMaxBody = 64 * 1024;

    enum class State { Partial, Ready, Bad };
    void feed(std::string_view bytes) { buffer_ += bytes; }
    // Looks at the bytes held: Ready when a whole request is there (its body in `body`, the
    // request taken off the buffer), Partial when more is needed, Bad for a request that is
    // not a POST with a Content-Length, or whose header or body is too long (`error` says).
    State next(std::string& body, bool& keepAlive, std::string& error);
    bool holding() const { return !buffer_.empty(); }
    size_t held() const { return buffer_.size(); }

private:
    std::string buffer_;
};

// The HTTP reply carrying `body`.
std::string HttpReply(const std::string& body, bool keepAlive);

}  // namespace rp::xmlrpc
