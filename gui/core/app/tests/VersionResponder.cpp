#include "VersionResponder.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <chrono>

namespace norr::gui::test {

VersionResponder::VersionResponder(std::optional<std::string> reply)
    : m_reply(std::move(reply)), m_request(m_requestPromise.get_future()) {
    std::promise<quint16> portReady;
    std::future<quint16> port = portReady.get_future();
    m_thread = std::thread([this, p = std::move(portReady)]() mutable { serve(std::move(p)); });
    m_port = port.get();
}

VersionResponder::~VersionResponder() {
    m_stop = true;
    m_thread.join();
}

std::string VersionResponder::replyWithBody(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

std::string VersionResponder::request() {
    if (m_request.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        return std::string();
    }
    return m_request.get();
}

void VersionResponder::serve(std::promise<quint16> portReady) {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    portReady.set_value(server.serverPort());
    QTcpSocket* socket = nullptr;
    while (!m_stop && !socket) {
        if (server.waitForNewConnection(20)) {
            socket = server.nextPendingConnection();
        }
    }
    if (!socket) {
        m_requestPromise.set_value(std::string());
        return;
    }
    std::string request;
    while (!m_stop && request.find("\r\n\r\n") == std::string::npos) {
        if (socket->waitForReadyRead(20)) {
            request += socket->readAll().toStdString();
        }
    }
    m_requestPromise.set_value(request);
    if (m_reply) {
        socket->write(m_reply->data(), static_cast<qint64>(m_reply->size()));
        socket->waitForBytesWritten(2000);
    }
    // Hold the connection open until the test is done, as a silent or slow server would.
    while (!m_stop) {
        socket->waitForReadyRead(20);
    }
    socket->close();
    delete socket;
}

}  // namespace norr::gui::test
