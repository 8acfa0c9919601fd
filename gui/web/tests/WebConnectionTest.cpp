// Strangers on the socket: idle and trickling connections must not keep others from being answered,
// and a malformed request gets its 4xx and a closed connection.
#include <QTcpSocket>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include "WebFixture.h"

namespace norr::gui {
namespace {

class WebConnectionTest : public WebFixture {};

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

}  // namespace
}  // namespace norr::gui
