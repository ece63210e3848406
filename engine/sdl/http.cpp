// HTTP/1.0 downloads on libcurl, made to send exactly the request the
// hi-score server expects and nothing more:
//
//     GET <path> HTTP/1.0
//     Host:<host>
//     Accept: */*
//     User-Agent: Vantrel
//
// The body is every byte after the first empty line, read until the server
// closes, exactly as sent: curl is told to ignore Content-Length and to undo
// no chunked or content encoding (and it asks for none).
//
// The reply comes from the network, so it is trusted with nothing: the
// connect and the whole exchange are bounded in time, the body is capped in
// the write callback, a reply whose header block never ends or whose status
// is no 2xx counts as failure (an error page is not the reply asked for), and
// the body goes to a temporary file in the target's folder that is renamed
// over the target only when everything succeeded. A failed or hostile
// download never leaves part of a reply behind.
#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "engine/sdl/sdl_device.h"

namespace {

struct Transfer {
    std::FILE* out = nullptr;
    long limit = 0;
    long written = 0;
    bool header_ended = false;
    bool too_big = false;
    bool write_failed = false;
};

// curl hands over the header block line by line; the empty line ends it.
// Without it (a server that closes mid-header) curl reports success with an
// empty body, so the end is noted here.
size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t length = size * count;
    if ((length == 2 && data[0] == '\r' && data[1] == '\n') || (length == 1 && data[0] == '\n'))
        t->header_ended = true;
    return length;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t length = size * count;
    if (static_cast<unsigned long>(t->written) + length > static_cast<unsigned long>(t->limit)) {
        t->too_big = true;
        return 0;  // aborts the transfer
    }
    if (t->out && std::fwrite(data, 1, length, t->out) != length) {
        t->write_failed = true;
        return 0;
    }
    t->written += static_cast<long>(length);
    return length;
}

struct CurlList {
    curl_slist* list = nullptr;
    ~CurlList() { curl_slist_free_all(list); }
    bool add(const std::string& line) {
        curl_slist* grown = curl_slist_append(list, line.c_str());
        if (!grown) return false;
        list = grown;
        return true;
    }
};

struct CurlHandle {
    CURL* curl = curl_easy_init();
    ~CurlHandle() {
        if (curl) curl_easy_cleanup(curl);
    }
};

// One exchange into the open file `out` (none: the body is discarded); true
// when it ran to a good end.
bool fetch(const std::string& host, const std::string& path, int port, std::FILE* out, long body_limit,
           int connect_ms, int total_ms) {
    static std::once_flag curl_started;
    std::call_once(curl_started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    CurlHandle handle;
    if (!handle.curl) return false;
    CURL* c = handle.curl;
    // A bare IPv6 literal needs brackets in the address; the Host line keeps the host as set.
    const bool bare_ipv6 = host.find(':') != std::string::npos && host.front() != '[';
    const std::string url =
        "http://" + (bare_ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + path;
    CurlList headers;
    if (!headers.add("Host:" + host) || !headers.add("Accept: */*") || !headers.add("User-Agent: Vantrel"))
        return false;
    Transfer t;
    t.out = out;
    t.limit = body_limit;

    bool set = curl_easy_setopt(c, CURLOPT_URL, url.c_str()) == CURLE_OK;
    set = set && curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http") == CURLE_OK;
    set = set && curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0) == CURLE_OK;
    set = set && curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.list) == CURLE_OK;
    // The path is sent as the game built it: curl would otherwise fold "/../".
    set = set && curl_easy_setopt(c, CURLOPT_PATH_AS_IS, 1L) == CURLE_OK;
    // No proxy from the environment: the request goes to the Server host only.
    set = set && curl_easy_setopt(c, CURLOPT_PROXY, "") == CURLE_OK;
    set = set && curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    set = set && curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    set = set && curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect_ms)) == CURLE_OK;
    set = set && curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(total_ms)) == CURLE_OK;
    // The body as sent, up to the server's close: a Content-Length neither
    // cuts it short nor makes a shorter one fail, and chunks stay chunks.
    set = set && curl_easy_setopt(c, CURLOPT_IGNORE_CONTENT_LENGTH, 1L) == CURLE_OK;
    set = set && curl_easy_setopt(c, CURLOPT_HTTP_TRANSFER_DECODING, 0L) == CURLE_OK;
    set = set && curl_easy_setopt(c, CURLOPT_HTTP_CONTENT_DECODING, 0L) == CURLE_OK;
    set = set && curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header) == CURLE_OK;
    set = set && curl_easy_setopt(c, CURLOPT_HEADERDATA, &t) == CURLE_OK;
    set = set && curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body) == CURLE_OK;
    set = set && curl_easy_setopt(c, CURLOPT_WRITEDATA, &t) == CURLE_OK;
    if (!set) return false;

    if (curl_easy_perform(c) != CURLE_OK) return false;
    if (!t.header_ended || t.too_big || t.write_failed) return false;
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // An error page is not the reply the caller asked for.
    return status >= 200 && status <= 299;
}

}  // namespace

int SdlDevice::http_get_to_file(const std::string& host, const std::string& path, int port,
                                const std::string& file) {
    auto exchange = [&](std::FILE* out) {
        return fetch(host, path, port, out, http_body_limit, http_connect_timeout_ms,
                     http_transfer_timeout_ms);
    };
    // With nowhere to keep the body the request is still made.
    if (file.empty()) return exchange(nullptr) ? 1 : 0;
    std::string temporary = file + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return exchange(nullptr) ? 1 : 0;
    std::FILE* out = fdopen(fd, "wb");
    if (!out) {
        close(fd);
        unlink(temporary.c_str());
        return exchange(nullptr) ? 1 : 0;
    }
    bool ok = exchange(out);
    ok = std::fflush(out) == 0 && ok;
    ok = fsync(fd) == 0 && ok;
    ok = std::fclose(out) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), file.c_str()) == 0) return 1;
    unlink(temporary.c_str());
    return 0;
}
