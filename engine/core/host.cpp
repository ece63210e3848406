// The check a host text passes before the network sees it. The server host is
// a setting the user can edit by hand, and it goes into an address and into
// the request's Host line, so only what could bend those out of shape is
// refused, without a lookup: blanks and control bytes (a line break would end
// the Host line), "/", "?", "#" and "@" (each would start a path, a query, a
// fragment or a user name), ":" outside an IPv6 address (it would name a
// port), and more than 253 bytes, the longest name DNS can carry. The rest is
// the resolver's to judge: "my_host" may stand in /etc/hosts, and "127.1" is
// 127.0.0.1 to it.
#include <arpa/inet.h>

#include <string>

#include "engine/engine.h"

namespace {
bool is_ipv6_address(const std::string& text) {
    unsigned char address[16];
    return inet_pton(AF_INET6, text.c_str(), address) == 1;
}
}  // namespace

int eng_is_valid_host(const EngineString& host) {
    if (host.empty() || host.size() > 253) return 0;
    for (unsigned char c : host)
        if (c <= 0x20 || c == 0x7F || c == '/' || c == '?' || c == '#' || c == '@') return 0;
    if (host.find(':') == std::string::npos) return 1;
    // An IPv6 address, bare ("::1") or in the brackets of its address form ("[::1]").
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        return is_ipv6_address(host.substr(1, host.size() - 2)) ? 1 : 0;
    return is_ipv6_address(host) ? 1 : 0;
}
