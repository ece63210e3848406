// HTTP downloads through the engine and the real device, against a small
// server on loopback run by the test: the exact request bytes the server
// receives, the body after the header block written to the file as sent
// (whatever its Content-Length, chunks and compression kept), and every kind
// of bad reply (error status, close before any reply, a header block that
// never ends, no status line, a body over the cap, a server that never
// answers) leaving the target empty with no stray files.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/sdl/sdl_device.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What the test server does with one connection.
struct Script {
    std::string reply;         // sent after the request has arrived
    bool hold_open = false;    // after the reply, keep the connection until the test ends
    bool close_first = false;  // close without reading or answering
};

// Accepts one connection on 127.0.0.1 (or ::1), keeps the bytes of the
// request (up to its blank line), answers from the script and closes.
class LoopbackServer {
public:
    explicit LoopbackServer(Script script, int backlog = 4, bool ipv6 = false) : script_(std::move(script)) {
        fd_ = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sockaddr_in6 a6{};
        a6.sin6_family = AF_INET6;
        a6.sin6_addr = in6addr_loopback;
        sockaddr* address = ipv6 ? reinterpret_cast<sockaddr*>(&a6) : reinterpret_cast<sockaddr*>(&a);
        socklen_t len = ipv6 ? sizeof a6 : sizeof a;
        if (fd_ < 0 || bind(fd_, address, len) != 0 || listen(fd_, backlog) != 0 ||
            getsockname(fd_, address, &len) != 0)
            return;
        port_ = ntohs(ipv6 ? a6.sin6_port : a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) close(fd_);
    }
    int port() const { return port_; }
    // The request as received; call after the download returned.
    std::string request() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return request_;
    }

private:
    bool wait_for(int fd, short events) {
        pollfd p{fd, events, 0};
        while (!stop_) {
            const int rc = poll(&p, 1, 20);
            if (rc > 0) return true;
            if (rc < 0 && errno != EINTR) return false;
        }
        return false;
    }
    void serve() {
        if (!wait_for(fd_, POLLIN)) return;
        const int c = accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        if (!script_.close_first) {
            char buf[4096];
            while (request_.find("\r\n\r\n") == std::string::npos && wait_for(c, POLLIN)) {
                const ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request_.append(buf, size_t(n));
            }
            size_t sent = 0;
            while (sent < script_.reply.size()) {
                const ssize_t n =
                    send(c, script_.reply.data() + sent, script_.reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;  // the client gave up (body over the cap)
                sent += size_t(n);
            }
            if (script_.hold_open) wait_for(c, 0);  // until the test ends
        }
        close(c);
    }

    Script script_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::string request_;
};

// Counts the downloads that reach the device.
class CountingDevice : public SdlDevice {
public:
    int http_get_to_file(const std::string& host, const std::string& path, int port,
                         const std::string& file) override {
        ++requests;
        return SdlDevice::http_get_to_file(host, path, port, file);
    }
    int requests = 0;
};

// A real device (no window needed for the network) and a fresh folder whose
// target file starts with an old reply, so a test sees it emptied.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tovalen-http-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        eng_install_device(&device);
        std::ofstream(target()) << "an old reply";
    }
    void TearDown() override {
        eng_install_device(nullptr);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string target() const { return (dir_ / "reply.ini").string(); }
    // Every file in the folder: the target alone, never a leftover part.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        return names;
    }
    CountingDevice device;
    fs::path dir_;
};

const std::string kTablePath = "/hiscore/default.asp?get=1";

std::string expected_request(const std::string& path, const std::string& host = "127.0.0.1") {
    return "GET " + path + " HTTP/1.0\r\nHost:" + host + "\r\nAccept: */*\r\nUser-Agent: Vantrel\r\n\r\n";
}

TEST_F(HttpTest, SendsExactlyTheRequestAndKeepsTheBodyAfterTheHeaderBlock) {
    struct Case {
        const char* label;
        std::string path;
        std::string reply;
        std::string body;
    };
    const std::string table = "[HiScore1]\nScore=57\nName=KIM\n";
    const std::string binary("\0\x01\xff\r\n\r\n", 7);
    const std::string chunked = "5\r\nhello\r\n0\r\n\r\nand after the last chunk";
    const std::string gzip("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xcb\x48\xcd\xc9\xc9\x07\x00", 17);
    const Case cases[] = {
        {"reply with CR LF lines", kTablePath, "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + table,
         table},
        {"reply with LF lines", kTablePath, "HTTP/1.0 200 OK\nServer: x\n\n" + table, table},
        {"body with a Content-Length", kTablePath, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello",
         "hello"},
        {"body longer than its Content-Length", kTablePath,
         "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloworld", "helloworld"},
        {"body shorter than its Content-Length", kTablePath,
         "HTTP/1.0 200 OK\r\nContent-Length: 50\r\n\r\nabc", "abc"},
        {"Content-Length over the cap", kTablePath, "HTTP/1.0 200 OK\r\nContent-Length: 1000000\r\n\r\nabc",
         "abc"},
        {"chunked body kept as sent", kTablePath,
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked, chunked},
        {"compressed body kept as sent", kTablePath,
         "HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + gzip, gzip},
        {"empty body", kTablePath, "HTTP/1.0 200 OK\r\n\r\n", ""},
        {"binary body", kTablePath, "HTTP/1.0 200 OK\r\n\r\n" + binary, binary},
        {"path sent as built, dots and escapes kept", "/a/../b/./c%20d?name=A%26B&x=..",
         "HTTP/1.0 200 OK\r\n\r\nok", "ok"},
        {"submission path", "/hiscore/default.asp?add=1&score=1234&name=AB%20C&level=12",
         "HTTP/1.0 200 OK\r\n\r\n[Upload]\r\nOK=1\r\n", "[Upload]\r\nOK=1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::ofstream(target()) << "an old reply";
        LoopbackServer server(Script{c.reply});
        ASSERT_GT(server.port(), 0);
        EXPECT_EQ(eng_http_get_to_file("127.0.0.1", c.path, server.port(), target()), 1);
        EXPECT_EQ(server.request(), expected_request(c.path));
        EXPECT_EQ(slurp(target()), c.body);
        EXPECT_EQ(files(), std::vector<std::string>{"reply.ini"});
    }
}

// A name and the short IPv4 form the resolver reads reach the loopback
// server, and the Host line carries the text as set.
TEST_F(HttpTest, HostLineNamesTheHostAsSet) {
    for (const char* host : {"localhost", "127.1"}) {
        SCOPED_TRACE(host);
        LoopbackServer server(Script{"HTTP/1.0 200 OK\r\n\r\nok"});
        EXPECT_EQ(eng_http_get_to_file(host, kTablePath, server.port(), target()), 1);
        EXPECT_EQ(server.request(), expected_request(kTablePath, host));
    }
}

TEST_F(HttpTest, BadRepliesLeaveTheFileEmpty) {
    struct Case {
        const char* label;
        Script script;
    };
    const std::string at_cap(64 * 1024, 'x');
    const Case cases[] = {
        {"404 with a page", {"HTTP/1.0 404 Not Found\r\n\r\n<html>gone</html>"}},
        {"500 with a page", {"HTTP/1.0 500 Oops\r\n\r\n[HiScore1]\r\nScore=1\r\n"}},
        {"closed before any reply", {"", false, true}},
        {"closed without a reply after the request", {""}},
        {"header block never ends", {"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n"}},
        {"status line only", {"HTTP/1.0 200 OK\r\n"}},
        {"no status line", {"[HiScore1]\r\nScore=99\r\n"}},
        {"body one byte over the cap", {"HTTP/1.0 200 OK\r\n\r\n" + at_cap + "y"}},
        {"body far over the cap", {"HTTP/1.0 200 OK\r\n\r\n" + std::string(1 << 20, 'z')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::ofstream(target()) << "an old reply";
        LoopbackServer server(c.script);
        const auto start = Clock::now();
        EXPECT_EQ(eng_http_get_to_file("127.0.0.1", kTablePath, server.port(), target()), 0);
        EXPECT_LT(seconds_since(start), 2.0);
        EXPECT_TRUE(fs::exists(target()));
        EXPECT_EQ(slurp(target()), "");
        EXPECT_EQ(files(), std::vector<std::string>{"reply.ini"});
    }
    // Exactly at the cap is still a whole reply.
    LoopbackServer server(Script{"HTTP/1.0 200 OK\r\n\r\n" + at_cap});
    EXPECT_EQ(eng_http_get_to_file("127.0.0.1", kTablePath, server.port(), target()), 1);
    EXPECT_EQ(slurp(target()), at_cap);
}

// An IPv6 literal, bare or bracketed, goes into the address in brackets and
// into the Host line as set.
TEST_F(HttpTest, IPv6LiteralReachesTheServerInEitherForm) {
    for (const char* host : {"::1", "[::1]"}) {
        SCOPED_TRACE(host);
        LoopbackServer server(Script{"HTTP/1.0 200 OK\r\n\r\nok"}, 4, true);
        if (server.port() == 0) GTEST_SKIP() << "no IPv6 loopback here";
        EXPECT_EQ(eng_http_get_to_file(host, kTablePath, server.port(), target()), 1);
        EXPECT_EQ(server.request(), expected_request(kTablePath, host));
        EXPECT_EQ(slurp(target()), "ok");
    }
}

// A target in a folder that does not exist: the request goes out all the
// same, the body is dropped, and the result is that of the exchange.
TEST_F(HttpTest, ReplyWithNowhereToGoIsDroppedAfterTheRequest) {
    const fs::path gone = dir_ / "gone";
    struct Case {
        const char* label;
        std::string reply;
        int result;
    };
    const Case cases[] = {
        {"whole reply", "HTTP/1.0 200 OK\r\n\r\n[Upload]\r\nOK=1\r\n", 1},
        {"error page", "HTTP/1.0 404 Not Found\r\n\r\ngone", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LoopbackServer server(Script{c.reply});
        EXPECT_EQ(eng_http_get_to_file("127.0.0.1", kTablePath, server.port(), (gone / "reply.ini").string()),
                  c.result);
        EXPECT_EQ(server.request(), expected_request(kTablePath));
        EXPECT_FALSE(fs::exists(gone));
        EXPECT_EQ(files(), std::vector<std::string>{"reply.ini"});
    }
}

TEST_F(HttpTest, InvalidHostOrPathFailsAtOnceWithoutTraffic) {
    struct Case {
        const char* label;
        std::string host, path;
        int port;
    };
    const Case cases[] = {
        {"empty host", "", kTablePath, 80},
        {"blank in host", "local host", kTablePath, 80},
        {"address instead of host", "http://localhost", kTablePath, 80},
        {"host with a port", "localhost:80", kTablePath, 80},
        {"host with a user name", "me@localhost", kTablePath, 80},
        {"host with a query", "localhost?x", kTablePath, 80},
        {"host with a path", "localhost/x", kTablePath, 80},
        {"line break in host", "localhost\r\nX: y", kTablePath, 80},
        {"port 0", "127.0.0.1", kTablePath, 0},
        {"port too high", "127.0.0.1", kTablePath, 70000},
        {"path without a slash", "127.0.0.1", "hiscore", 80},
        {"blank in path", "127.0.0.1", "/a b", 80},
        {"line break in path", "127.0.0.1", "/a\r\nX-Evil: 1", 80},
        {"fragment in path", "127.0.0.1", "/a#b", 80},
        {"byte above ASCII in path", "127.0.0.1", "/caf\xc3\xa9", 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::ofstream(target()) << "an old reply";
        const auto start = Clock::now();
        EXPECT_EQ(eng_http_get_to_file(c.host, c.path, c.port, target()), 0);
        EXPECT_LT(seconds_since(start), 0.05);
        EXPECT_EQ(slurp(target()), "") << "emptied all the same";
    }
    EXPECT_EQ(device.requests, 0);
}

TEST_F(HttpTest, RefusedConnectionFailsAtOnce) {
    int closed_port;
    {
        LoopbackServer gone(Script{});
        closed_port = gone.port();
    }
    const auto start = Clock::now();
    EXPECT_EQ(eng_http_get_to_file("127.0.0.1", kTablePath, closed_port, target()), 0);
    EXPECT_LT(seconds_since(start), 0.5);
    EXPECT_EQ(slurp(target()), "");
    EXPECT_EQ(files(), std::vector<std::string>{"reply.ini"});
}

// A server that accepts and then says nothing, or sends the start of a reply
// and stalls: the whole exchange is given up at the transfer time-out.
TEST_F(HttpTest, StalledServerCostsAtMostTheTransferTimeOut) {
    device.http_transfer_timeout_ms = 400;
    const Script cases[] = {{"", true}, {"HTTP/1.0 200 OK\r\n\r\n[HiScore1]\r\n", true}};
    for (const Script& script : cases) {
        SCOPED_TRACE(script.reply);
        LoopbackServer server(script);
        const auto start = Clock::now();
        EXPECT_EQ(eng_http_get_to_file("127.0.0.1", kTablePath, server.port(), target()), 0);
        const double took = seconds_since(start);
        EXPECT_GT(took, 0.3);
        EXPECT_LT(took, 1.5);
        EXPECT_EQ(slurp(target()), "");
    }
}

TEST_F(HttpTest, SilentServerIsGivenUpAfterTenSecondsByDefault) {
    LoopbackServer server(Script{"", true});
    const auto start = Clock::now();
    EXPECT_EQ(eng_http_get_to_file("127.0.0.1", kTablePath, server.port(), target()), 0);
    const double took = seconds_since(start);
    std::printf("a silent server was given up after %.3f s\n", took);
    EXPECT_GT(took, 9.5);
    EXPECT_LT(took, 11.5);
}

// A listener whose queue is full never completes a connection, as a server
// that does not answer at all.
TEST_F(HttpTest, UnansweredConnectCostsAtMostTheConnectTimeOut) {
    device.http_connect_timeout_ms = 500;
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), len), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len), 0);
    std::vector<int> fillers;
    for (int k = 0; k < 8; ++k) {
        const int f = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers.push_back(f);
    }
    const auto start = Clock::now();
    const int result = eng_http_get_to_file("127.0.0.1", kTablePath, ntohs(a.sin_port), target());
    const double took = seconds_since(start);
    for (int f : fillers) close(f);
    close(listener);
    EXPECT_EQ(result, 0);
    if (took < 0.3) GTEST_SKIP() << "this kernel completed a connection beyond a full queue";
    EXPECT_LT(took, 1.5);
    EXPECT_EQ(slurp(target()), "");
}

// A download also writes configuration data still pending for the file it
// replaces first, so a later open does not put that data back over it.
TEST_F(HttpTest, PendingConfigurationDataDoesNotOverwriteTheDownload) {
    eng_config_open(target());
    eng_config_write("HiScore1", "Score", "1");
    LoopbackServer server(Script{"HTTP/1.0 200 OK\r\n\r\n[HiScore1]\r\nScore=77\r\n"});
    EXPECT_EQ(eng_http_get_to_file("127.0.0.1", kTablePath, server.port(), target()), 1);
    eng_config_open(target());
    EXPECT_EQ(eng_config_read("HiScore1", "Score", "NO_DATA"), "77");
    eng_config_discard();
}

}  // namespace
