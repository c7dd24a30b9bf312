// Fetching one file over HTTPS (or plain HTTP when asked for on purpose), whole or not at all,
// with libcurl: the server's certificate and name are checked against the system's
// certificate authorities, a connection that does not come up or a transfer that stalls ends
// within the time-out, and a body shorter than the length the server announced is a failure.
#pragma once

#include <string>

namespace rp {

struct FetchOptions {
    long connectTimeoutS = 20;   // the connection (and the TLS handshake) up within this
    long stallTimeoutS = 30;     // less than one byte a second for this long ends the transfer
    long totalTimeoutS = 300;    // the whole transfer at most this long
    size_t maxBytes = 64u << 20; // more than this is refused
    bool allowHttp = false;      // http:// URLs besides https://
};

struct FetchResult {
    bool ok = false;
    std::string body;   // the whole body when ok
    std::string error;  // why not, in words, when not ok
    long status = 0;    // the HTTP status, 0 when none came
};

// GET `url`. Redirects are followed (at most five), to HTTPS only unless plain HTTP is allowed.
// Any status but 2xx is a failure.
FetchResult fetchUrl(const std::string& url, const FetchOptions& options = {});

}  // namespace rp
