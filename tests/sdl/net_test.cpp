// TCP connections through the engine and the real device, on loopback: a
// listener is reachable, a closed port is not, a host text that could bend
// the address never reaches the device, the resolver's own forms of an
// address ("127.1", "[::1]") connect, and a server that never answers costs
// at most the connect time-out.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>

#include "sdl_fixture.h"

namespace sdltest {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A TCP socket bound to 127.0.0.1 on a port of the system's choice.
struct Listener {
    int fd = -1;
    int port = 0;
    explicit Listener(int backlog) {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(fd, backlog) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port = ntohs(a.sin_port);
    }
    ~Listener() {
        if (fd >= 0) close(fd);
    }
};

// Counts the connects that reach the device.
class CountingDevice : public SdlDevice {
public:
    int tcp_connect(const std::string& host, int port) override {
        ++connects;
        return SdlDevice::tcp_connect(host, port);
    }
    int connects = 0;
};

class NetTest : public DeviceTest {};

TEST_F(NetTest, ListenerIsReachableAndClosedPortIsNot) {
    Listener listener(8);
    ASSERT_GT(listener.port, 0);
    EXPECT_EQ(eng_net_start(), 1);
    for (const char* host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        const int s = eng_tcp_connect(host, listener.port);
        ASSERT_GE(s, 0);
        const int accepted = accept(listener.fd, nullptr, nullptr);
        EXPECT_GE(accepted, 0) << "the listener saw no connection";
        // The socket is a real, blocking connection to the listener.
        ASSERT_EQ(send(s, "hi", 2, MSG_NOSIGNAL), 2);
        char buf[2] = {};
        EXPECT_EQ(recv(accepted, buf, 2, MSG_WAITALL), 2);
        eng_socket_close(s);
        EXPECT_EQ(recv(accepted, buf, 1, 0), 0) << "closed at our end";
        close(accepted);
    }

    int closed_port;
    {
        Listener gone(1);
        closed_port = gone.port;
    }
    const auto start = Clock::now();
    EXPECT_EQ(eng_tcp_connect("127.0.0.1", closed_port), -1);
    EXPECT_LT(seconds_since(start), 0.5) << "a refused connection fails at once";
    EXPECT_EQ(eng_tcp_connect("127.0.0.1", 0), -1);
    EXPECT_EQ(eng_tcp_connect("127.0.0.1", 70000), -1);
    eng_socket_close(-1);  // harmless
}

TEST(NetHosts, InvalidHostFailsWithoutReachingTheDevice) {
    CountingDevice device;  // no window needed for the network
    eng_install_device(&device);
    const std::string cases[] = {"",
                                 " ",
                                 "   ",
                                 " localhost",
                                 "local host",
                                 "localhost\n",
                                 std::string("local\0host", 10),
                                 "a\tb",
                                 "host\x7f",
                                 "http://localhost",
                                 "localhost:80",
                                 "[::1]:80",
                                 "localhost/x",
                                 "localhost?x",
                                 "localhost#x",
                                 "user@localhost",
                                 std::string(300, 'a')};
    for (const std::string& host : cases) {
        const auto start = Clock::now();
        EXPECT_EQ(eng_tcp_connect(host, 80), -1) << "host \"" << host << "\"";
        EXPECT_LT(seconds_since(start), 0.05);
    }
    EXPECT_EQ(device.connects, 0);
    Listener listener(4);
    const int s = eng_tcp_connect("127.0.0.1", listener.port);
    EXPECT_GE(s, 0);
    eng_socket_close(s);
    EXPECT_EQ(device.connects, 1);
    eng_install_device(nullptr);
}

// Texts a strict name check would refuse but the system's resolver reads:
// the short IPv4 form and the bracketed IPv6 form reach loopback listeners.
TEST_F(NetTest, ResolverDecidesOnShortAndBracketedAddresses) {
    Listener listener(4);
    ASSERT_GT(listener.port, 0);
    for (const char* host : {"127.1", "2130706433"}) {
        SCOPED_TRACE(host);
        const int s = eng_tcp_connect(host, listener.port);
        ASSERT_GE(s, 0);  // else accept would wait for ever
        const int accepted = accept(listener.fd, nullptr, nullptr);
        EXPECT_GE(accepted, 0);
        eng_socket_close(s);
        if (accepted >= 0) close(accepted);
    }
    const int fd6 = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    socklen_t len = sizeof a;
    if (fd6 < 0 || bind(fd6, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(fd6, 4) != 0 ||
        getsockname(fd6, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        if (fd6 >= 0) close(fd6);
        GTEST_SKIP() << "no IPv6 loopback here";
    }
    for (const char* host : {"[::1]", "::1"}) {
        SCOPED_TRACE(host);
        const int s = eng_tcp_connect(host, ntohs(a.sin6_port));
        if (s < 0) close(fd6);
        ASSERT_GE(s, 0);
        const int accepted = accept(fd6, nullptr, nullptr);
        EXPECT_GE(accepted, 0);
        eng_socket_close(s);
        if (accepted >= 0) close(accepted);
    }
    close(fd6);
}

// A listener whose queue is full and never accepts: the kernel drops further
// connection requests, exactly as a server that never answers does. (A
// blackhole address cannot be relied on here: some sandboxes answer every
// address at once.)
TEST_F(NetTest, ServerThatNeverAnswersCostsAtMostTheTimeOut) {
    Listener listener(0);
    ASSERT_GT(listener.port, 0);
    std::vector<int> fillers;
    for (int k = 0; k < 8; ++k) {
        const int f = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(std::uint16_t(listener.port));
        connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers.push_back(f);
    }
    const auto start = Clock::now();
    const int s = eng_tcp_connect("127.0.0.1", listener.port);
    const double took = seconds_since(start);
    for (int f : fillers) close(f);
    if (s >= 0) {
        eng_socket_close(s);
        GTEST_SKIP() << "this kernel accepted a connection beyond a full queue";
    }
    std::printf("connect to a silent server gave up after %.3f s\n", took);
    EXPECT_GT(took, 2.5) << "gave up too early";
    EXPECT_LT(took, 3.5) << "waited beyond the time-out";
}

}  // namespace
}  // namespace sdltest
