/*
 * Serves canned pages to the browser tests over real local sockets, driven by the event loop. Each
 * accepted connection feeds answer(), which collects the header, records the request, then writes
 * one reply and closes. Pages and the cookie are looked up while the reply is built, so a test can
 * change them between requests.
 */
#include "TestWebServer.h"

#include <QTcpSocket>

namespace norr::gui::test {

TestWebServer::TestWebServer() {
    // Port 0 lets the system pick a free port, which base() then reads back from the server.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString TestWebServer::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

bool TestWebServer::requested(const QString& fragment) const {
    for (const Request& r : m_requests) {
        if (r.target.contains(fragment)) return true;
    }
    return false;
}

// The pointer goes into m_requests, so use it before the next request is appended.
const TestWebServer::Request* TestWebServer::find(const QString& path, qsizetype from) const {
    for (qsizetype i = from; i < m_requests.size(); ++i) {
        if (m_requests[i].target.section(QLatin1Char('?'), 0, 0) == path) return &m_requests[i];
    }
    return nullptr;
}

void TestWebServer::answer(QTcpSocket* socket) {
    // A header may arrive in several reads; the part so far waits in the socket's "head" property
    // until the blank line is in.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    if (!head.contains("\r\n\r\n")) {
        socket->setProperty("head", head);
        return;
    }
    const QList<QByteArray> lines = head.left(head.indexOf("\r\n\r\n")).split('\n');
    Request request;
    // "GET /a?b=1 HTTP/1.1" gives "/a?b=1"; value() turns a missing word into an empty target.
    request.target = QString::fromLatin1(lines.value(0).split(' ').value(1));
    for (const QByteArray& line : lines) {
        if (line.toLower().startsWith("cookie:")) request.cookie = line.mid(7).trimmed();
    }
    m_requests << request;
    const QString path = request.target.section(QLatin1Char('?'), 0, 0);
    const bool found = m_pages.contains(path);
    const QByteArray body = found ? m_pages.value(path) : QByteArray("not found");
    QByteArray reply = found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n";
    reply += "Content-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nConnection: close\r\n";
    if (!m_cookie.isEmpty()) reply += "Set-Cookie: " + m_cookie + "\r\n";
    reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    socket->write(reply);
    socket->disconnectFromHost();
}

}  // namespace norr::gui::test
