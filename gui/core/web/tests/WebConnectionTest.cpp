// Strangers on the socket: idle and trickling connections must not keep others from being answered,
// and a malformed request gets its 4xx and a closed connection.
#include <QTcpSocket>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "WebFixture.h"

namespace norr::gui {
namespace {

class WebConnectionTest : public WebFixture {};

// A raw client: connects, sends `request` (as far as the server takes it), then reads until the server
// closes or `limitMs` passed.
struct RawExchange {
    std::string answer;
    bool closed = false;
};

int rawConnect(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Waits up to `limitMs` for the server to end the connection; the bytes it sent before go to `answer`.
bool readUntilClosed(int fd, int limitMs, std::string* answer = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd watched{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (::poll(&watched, 1, static_cast<int>(std::max<long long>(1, left.count()))) <= 0) continue;
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0) return true;
        if (answer) answer->append(buffer, static_cast<std::size_t>(n));
    }
    return false;
}

RawExchange exchange(int port, const std::string& request, int limitMs = 3000) {
    RawExchange result;
    const int fd = rawConnect(port);
    if (fd < 0) return result;
    std::size_t sent = 0;
    while (sent < request.size()) {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    result.closed = readUntilClosed(fd, limitMs, &result.answer);
    ::close(fd);
    return result;
}

std::string chunked(std::size_t bytes, bool end) {
    std::string body;
    const std::string chunk(1024, 'x');
    for (std::size_t n = 0; n < bytes; n += chunk.size()) body += "400\r\n" + chunk + "\r\n";
    return end ? body + "0\r\n\r\n" : body;
}

std::unique_ptr<QTcpSocket> connectTo(int port) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
    socket->waitForConnected(2000);
    return socket;
}

// /healthz while 40 connections say nothing and 10 send their headers a byte at a time: the answer
// must come well before the idle ones time out, and with every one of them still held by its client.
TEST_F(WebConnectionTest, IdleAndTricklingClientsDoNotStarveTheHealthCheck) {
    model.setEngineListening(true);
    startServer();
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 40; ++i) {
        idle.push_back(connectTo(port));
        ASSERT_EQ(idle.back()->state(), QAbstractSocket::ConnectedState);
    }
    std::vector<std::unique_ptr<QTcpSocket>> trickling;
    for (int i = 0; i < 10; ++i) {
        trickling.push_back(connectTo(port));
        trickling.back()->write("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
        trickling.back()->waitForBytesWritten(200);
    }
    const auto start = std::chrono::steady_clock::now();
    const auto res = run([](httplib::Client& c) {
        c.set_read_timeout(std::chrono::milliseconds(2500));
        return c.Get("/healthz");
    });
    const auto tookMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(res) << "no answer within 2.5 s (" << tookMs << " ms)";
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "ok\n");
    for (auto& socket : trickling) {
        socket->write("a");
        socket->waitForBytesWritten(100);
    }
}

// Each malformed request: its 4xx (or 501 for a coding the server does not know) and a closed connection.
TEST_F(WebConnectionTest, MalformedRequestsAreRefusedAndClosed) {
    startServer();
    const std::string post = "POST /api/v1/positions/1/autoplay HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    struct Case {
        const char* name;
        std::string request;
        const char* status;  // the status line's start; empty: closed without an answer
        const char* body;    // a part of the answer; empty: not checked
    };
    const std::vector<Case> cases = {
        {"two equal Content-Length", post + "Content-Length: 2\r\nContent-Length: 2\r\n\r\n{}", "HTTP/1.1 400",
         "more than one Content-Length"},
        {"two different Content-Length", post + "Content-Length: 2\r\nContent-Length: 12\r\n\r\n{}", "HTTP/1.1 400",
         "more than one Content-Length"},
        {"a Content-Length that is no number", post + "Content-Length: 2x\r\n\r\n{}", "HTTP/1.1 400", ""},
        {"Content-Length beside Transfer-Encoding",
         post + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", "HTTP/1.1 400",
         "both Transfer-Encoding and Content-Length"},
        {"a transfer coding beyond chunked", post + "Transfer-Encoding: gzip, chunked\r\n\r\n", "HTTP/1.1 501",
         "only the chunked transfer coding"},
        {"a Content-Length past 16 KiB, before the body comes", post + "Content-Length: 17408\r\n\r\n", "HTTP/1.1 413",
         "the body is larger than 16 KiB"},
        {"a chunked body past 16 KiB", post + "Transfer-Encoding: chunked\r\n\r\n" + chunked(17 * 1024, true),
         "HTTP/1.1 413", "the body is larger than 16 KiB"},
        {"a chunked body without end", post + "Transfer-Encoding: chunked\r\n\r\n" + chunked(256 * 1024, false), "", ""},
        {"malformed chunks", post + "Transfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n", "HTTP/1.1 400", ""},
        {"more than 64 header fields",
         [] {
             std::string r = "GET /api/v1/positions HTTP/1.1\r\nHost: 127.0.0.1\r\n";
             for (int i = 0; i < 70; ++i) r += "X-Filler-" + std::to_string(i) + ": x\r\n";
             return r + "\r\n";
         }(),
         "HTTP/1.1 431", "too many header fields"},
        {"a header block past the connection's memory",
         "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Big: " + std::string(100 * 1024, 'b') + "\r\n\r\n",
         "HTTP/1.1 431", ""},
        {"a request line past the connection's memory", "GET /" + std::string(100 * 1024, 'u') + " HTTP/1.1\r\n\r\n",
         "HTTP/1.1 414", ""},
        {"HTTP/1.1 without Host", "GET /healthz HTTP/1.1\r\n\r\n", "HTTP/1.1 400", ""},
        {"a header line without a colon", "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nno colon here\r\n\r\n",
         "HTTP/1.1 400", ""},
        {"no request line", "\r\n\r\n\x16\x03\x01 garbage\r\n\r\n", "HTTP/1.1 400", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RawExchange e = exchange(port, c.request);
        EXPECT_TRUE(e.closed) << "the connection stayed open";
        if (*c.status == '\0') {
            EXPECT_EQ(e.answer, "");
        } else {
            EXPECT_EQ(e.answer.rfind(c.status, 0), 0u) << e.answer.substr(0, 300);
            EXPECT_NE(e.answer.find(c.body), std::string::npos) << e.answer.substr(0, 300);
        }
    }
    // None of them took the server down.
    const RawExchange fine = exchange(port, "GET /login HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(fine.answer.rfind("HTTP/1.1 200", 0), 0u) << fine.answer.substr(0, 300);
}

// With every slot of an address held by idle connections, a newcomer is answered: the oldest idle
// connection is dropped to make room, the others stay.
TEST_F(WebConnectionTest, TheOldestIdleConnectionMakesRoom) {
    WebServer::Options options;
    options.limits.maxPerAddress = 8;
    options.limits.maxConnections = 12;
    options.limits.requestLimitMs = 20000;
    options.limits.readTimeoutMs = 20000;
    startServer(QString::fromLatin1(kToken), options);
    std::vector<int> idle;
    for (int i = 0; i < 8; ++i) {
        idle.push_back(rawConnect(port));
        ASSERT_GE(idle.back(), 0);
        // Connected in this order on the server's side too.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto res = get("/api/v1/alerts");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_TRUE(readUntilClosed(idle[0], 2000)) << "the oldest idle connection was not dropped";
    for (std::size_t i = 1; i < idle.size(); ++i) {
        EXPECT_FALSE(readUntilClosed(idle[i], 10)) << "idle connection " << i << " was dropped too";
    }
    // Full again: the next newcomer takes the next oldest.
    idle.push_back(rawConnect(port));
    ASSERT_TRUE(get("/api/v1/alerts"));
    EXPECT_TRUE(readUntilClosed(idle[1], 2000));
    EXPECT_FALSE(readUntilClosed(idle[2], 10));
    for (const int fd : idle) ::close(fd);
}

// A stream whose client went gives its place back: the server notices at its next write, so with every
// place taken and the clients gone, new streams are let in again within a few seconds.
TEST_F(WebConnectionTest, StreamsOfClientsThatWentFreeTheirPlaces) {
    startServer();
    // The status of one stream, read until its first bytes; the client then hangs up.
    const auto openAndLeave = [this] {
        int status = 0;
        run([&status](httplib::Client& c) {
            return c.Get(
                "/api/v1/events", {{"Authorization", std::string("Bearer ") + kToken}},
                [&status](const httplib::Response& r) {
                    status = r.status;
                    return true;
                },
                [](const char*, size_t) { return false; });
        });
        return status;
    };
    const int places = static_cast<int>(StreamRoster::Limits{}.total);
    for (int i = 0; i < places; ++i) EXPECT_EQ(openAndLeave(), 200) << "stream " << i;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int again = 0;
    while (again < places && std::chrono::steady_clock::now() < deadline) {
        if (openAndLeave() == 200) {
            ++again;
        } else {
            pumpUntil([] { return false; }, 100);
        }
    }
    EXPECT_EQ(again, places) << "the places of the streams that went were not given back";
}

}  // namespace
}  // namespace norr::gui
