// TCP connections with one overall time limit: the name lookup and the
// connect together never take longer than kConnectTimeoutMs, so an
// unreachable hi-score server costs the player at most that wait.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/sdl/sdl_device.h"

namespace {

constexpr int kConnectTimeoutMs = 3000;
using Clock = std::chrono::steady_clock;

struct AddrInfoDeleter {
    void operator()(addrinfo* a) const {
        if (a) freeaddrinfo(a);
    }
};
using AddrList = std::unique_ptr<addrinfo, AddrInfoDeleter>;

addrinfo hints_for(int flags) {
    addrinfo h{};
    h.ai_family = AF_UNSPEC;
    h.ai_socktype = SOCK_STREAM;
    h.ai_protocol = IPPROTO_TCP;
    h.ai_flags = flags;
    return h;
}

// getaddrinfo cannot be given a time limit, so a name (not a numeric
// address) is looked up on a helper thread that is left behind if it takes
// too long; it owns its share of the result and frees it itself.
AddrList resolve(const std::string& host, const std::string& port, Clock::time_point deadline) {
    addrinfo* found = nullptr;
    addrinfo numeric = hints_for(AI_NUMERICHOST | AI_NUMERICSERV);
    if (getaddrinfo(host.c_str(), port.c_str(), &numeric, &found) == 0) return AddrList(found);

    struct Lookup {
        std::mutex m;
        std::condition_variable done;
        bool finished = false;
        bool abandoned = false;
        addrinfo* result = nullptr;
    };
    auto lookup = std::make_shared<Lookup>();
    try {
        std::thread([lookup, host, port] {
            addrinfo h = hints_for(AI_NUMERICSERV | AI_ADDRCONFIG);
            addrinfo* r = nullptr;
            if (getaddrinfo(host.c_str(), port.c_str(), &h, &r) != 0) r = nullptr;
            std::lock_guard<std::mutex> lock(lookup->m);
            if (lookup->abandoned) {
                if (r) freeaddrinfo(r);
            } else {
                lookup->result = r;
            }
            lookup->finished = true;
            lookup->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return AddrList(nullptr);
    }
    std::unique_lock<std::mutex> lock(lookup->m);
    if (!lookup->done.wait_until(lock, deadline, [&] { return lookup->finished; })) {
        lookup->abandoned = true;
        return AddrList(nullptr);
    }
    return AddrList(lookup->result);
}

int remaining_ms(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// One address: a non-blocking connect waited for with poll. The socket is
// handed back in blocking mode.
int connect_one(const addrinfo* a, Clock::time_point deadline) {
    const int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0) return -1;
    int rc = connect(fd, a->ai_addr, a->ai_addrlen);
    if (rc != 0 && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        for (;;) {
            const int wait = remaining_ms(deadline);
            rc = poll(&p, 1, wait);
            if (rc < 0 && errno == EINTR) continue;
            break;
        }
        if (rc == 1) {
            int err = 0;
            socklen_t len = sizeof err;
            rc = (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0) ? 0 : -1;
        } else {
            rc = -1;  // timed out or failed
        }
    }
    if (rc != 0) {
        close(fd);
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

}  // namespace

int SdlDevice::tcp_connect(const std::string& host, int port) {
    if (host.empty() || port <= 0 || port > 65535) return -1;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
    // "[::1]" is the address form of an IPv6 literal; the resolver takes it bare.
    const bool bracketed = host.size() > 2 && host.front() == '[' && host.back() == ']';
    AddrList list =
        resolve(bracketed ? host.substr(1, host.size() - 2) : host, std::to_string(port), deadline);
    for (const addrinfo* a = list.get(); a; a = a->ai_next) {
        if (remaining_ms(deadline) <= 0) break;
        const int fd = connect_one(a, deadline);
        if (fd >= 0) return fd;
    }
    return -1;
}

void SdlDevice::socket_close(int socket) {
    if (socket >= 0) close(socket);
}
