// The check a host name passes before the network sees it. The server host is
// a setting the user can edit by hand, so anything that is not plainly a host
// name or an address (blanks, control bytes, "http://...", a path) is refused
// without a lookup.
#include <arpa/inet.h>

#include <string>

#include "engine/engine.h"

namespace {
bool is_letter_or_digit(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Labels of letters, digits and inner hyphens, 1..63 bytes each, 253 bytes in
// all; one final dot is allowed. A last label of digits only is no name (the
// resolver would read "127.1" or "123" as an address), so it must pass as a
// dotted quad instead.
bool is_dns_name(std::string name) {
    if (!name.empty() && name.back() == '.') name.pop_back();
    if (name.empty() || name.size() > 253) return false;
    size_t start = 0;
    bool last_all_digits = false;
    for (;;) {
        size_t end = name.find('.', start);
        if (end == std::string::npos) end = name.size();
        const size_t length = end - start;
        if (length < 1 || length > 63) return false;
        if (name[start] == '-' || name[end - 1] == '-') return false;
        last_all_digits = true;
        for (size_t k = start; k < end; ++k) {
            const unsigned char c = static_cast<unsigned char>(name[k]);
            if (c != '-' && !is_letter_or_digit(c)) return false;
            if (c < '0' || c > '9') last_all_digits = false;
        }
        if (end == name.size()) break;
        start = end + 1;
    }
    return !last_all_digits;
}
}  // namespace

int eng_is_valid_host(const EngineString& host) {
    if (host.empty() || host.size() > 253 + 1) return 0;
    for (unsigned char c : host)
        if (c <= 0x20 || c >= 0x7F) return 0;  // also keeps NUL bytes away from inet_pton
    unsigned char address[16];
    if (inet_pton(AF_INET, host.c_str(), address) == 1) return 1;
    if (inet_pton(AF_INET6, host.c_str(), address) == 1) return 1;
    return is_dns_name(host) ? 1 : 0;
}
