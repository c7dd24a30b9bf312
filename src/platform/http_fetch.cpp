/*
 * Runs one blocking GET through a libcurl easy handle made and released within the call. libcurl
 * hands the body over in pieces to a callback that appends them to the result and stops the
 * transfer when the size limit would be passed. The outcome is then judged from the most specific
 * cause to the most general, and any failure leaves the body empty.
 */
#include "platform/http_fetch.h"

#include <curl/curl.h>

#include <mutex>

namespace rp {

namespace {

struct Sink {
    std::string* body;
    size_t max;
    bool tooBig = false;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
    Sink& sink = *static_cast<Sink*>(user);
    const size_t n = size * count;
    // Checked before appending, so the body never exceeds max; exactly max bytes still pass. The
    // bytes counted are the unpacked ones, so a small compressed reply can reach the limit too.
    if (sink.body->size() + n > sink.max) {
        sink.tooBig = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    sink.body->append(data, n);
    return n;
}

}  // namespace

FetchResult fetchUrl(const std::string& url, const FetchOptions& options) {
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    FetchResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "the HTTP library could not start";
        return result;
    }
    char message[CURL_ERROR_SIZE] = "";
    Sink sink{&result.body, options.maxBytes};
    const char* protocols = options.allowHttp ? "http,https" : "https";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutS);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.stallTimeoutS);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, options.totalTimeoutS);
    // Keeps libcurl from using signals such as SIGALRM for its time-outs.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "rigpilot/" RIGPILOT_VERSION);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // The body as it was sent: libcurl unpacks gzip and deflate itself.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    const CURLcode code = curl_easy_perform(curl);
    // Must come before the cleanup, which frees the handle.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_cleanup(curl);
    // Tested first, because the refusal in collect otherwise shows up only as a general write
    // error. With the default limit, 67108864 >> 20 gives 64.
    if (sink.tooBig) {
        result.error = "more than " + std::to_string(options.maxBytes >> 20) + " MB came: refused";
    } else if (code == CURLE_PARTIAL_FILE) {
        result.error = "the transfer was cut short: less came than the server announced";
    } else if (code != CURLE_OK) {
        result.error = message[0] ? message : curl_easy_strerror(code);
    } else if (result.status < 200 || result.status > 299) {
        result.error = "the server answered HTTP " + std::to_string(result.status);
    } else {
        result.ok = true;
        return result;
    }
    // Drops what had arrived before the failure, including an error page's text.
    result.body.clear();
    return result;
}

}  // namespace rp
