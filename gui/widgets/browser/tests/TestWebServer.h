// A tiny HTTP server on 127.0.0.1 for the browser tests: fixed pages by path, a record of every request
// (path with query, and its Cookie header), and a cookie set on every answer when asked for.
//
// Threads: GUI thread (Qt sockets on the test's event loop).
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTcpServer>

namespace norr::gui::test {

class TestWebServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString target;  // path and query, as sent
        QByteArray cookie;
    };

    TestWebServer();
    QString base() const;  // "http://127.0.0.1:PORT"
    void page(const QString& path, const QByteArray& html) { m_pages[path] = html; }
    // Answers every request with Set-Cookie: `cookie`.
    void setCookie(const QByteArray& cookie) { m_cookie = cookie; }
    const QList<Request>& requests() const { return m_requests; }
    bool requested(const QString& fragment) const;
    // The first request from index `from` on whose path is `path`, or null.
    const Request* find(const QString& path, qsizetype from = 0) const;

private:
    void answer(class QTcpSocket* socket);

    QTcpServer m_server;
    QMap<QString, QByteArray> m_pages;
    QByteArray m_cookie;
    QList<Request> m_requests;
};

}  // namespace norr::gui::test
