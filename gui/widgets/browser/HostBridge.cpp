/*
 * Serves the page with the movie's text, the answer to a found game object, and TCP links to one
 * local port. The links live in a map from id to socket and owner; the page knows only the id, and
 * hears of connects, closes and errors through socketEvent. A link ends in one of two ways: closed
 * from this side, which is silent, or dropped after a socket signal, which is then reported. Both
 * take it out of the map at once and leave the deletion to the event loop.
 */
#include "browser/HostBridge.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>
#include <vector>

#include "browser/MovieFile.h"

namespace norr::gui {
namespace {

constexpr qint64 kMaxPendingBytes = 1 << 20;  // a link that stops reading must not grow memory without end

// A missing or null attribute gives nullopt, while one that is present but empty gives an empty
// string, so the swap handler can tell the two apart.
std::optional<QString> attribute(const QVariantMap& attributes, const char* name) {
    const auto it = attributes.find(QLatin1String(name));
    if (it == attributes.end() || it->isNull()) {
        return std::nullopt;
    }
    return it->toString();
}

}  // namespace

HostBridge::HostBridge(int position, QString movieResource, quint16 linkPort, SwapHandler onGameObject,
                       QObject* parent)
    : QObject(parent),
      m_position(position),
      m_movieResource(std::move(movieResource)),
      m_linkPort(linkPort),
      m_onGameObject(std::move(onGameObject)) {}

HostBridge::~HostBridge() {
    // The signals are cut before abort(): its disconnected signal would otherwise run dropSocket,
    // which erases from the map this loop is walking.
    for (auto& [id, link] : m_sockets) {
        link.socket->disconnect(this);
        link.socket->abort();
    }
}

QString HostBridge::readMovie(const QString& address) const {
    const auto bytes = programMovie(m_position, m_movieResource, address);
    // No movie comes back as an empty string, the only sign of failure the caller gets.
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

QVariantMap HostBridge::gameObjectFound(const QString& framePath, const QVariantMap& attributes,
                                        const QString& origin) {
    // Accepts an empty path or dot-separated indexes of one to three digits: "", "0" and "0.12.3"
    // pass, "0." and "1234" do not.
    static const QRegularExpression pathPattern(QStringLiteral("^(\\d{1,3}(\\.\\d{1,3})*)?$"));
    QVariantMap answer;
    if (!m_onGameObject || !pathPattern.match(framePath).hasMatch()) {
        return answer;
    }
    const GameObjectAttributes object{attribute(attributes, "Movie"), attribute(attributes, "flashvars"),
                                      attribute(attributes, "data")};
    const MovieSwapResult result = m_onGameObject(framePath, origin, object);
    // A result with neither value means no swap: the links stay open and the page gets an empty
    // map.
    if (result.movie || result.data) {
        // The page's earlier movie, if any, is replaced: its link ends, as its Flash object's would.
        closeAllSockets();
    }
    if (result.movie) {
        answer.insert(QStringLiteral("movie"), *result.movie);
    }
    if (result.data) {
        answer.insert(QStringLiteral("data"), *result.data);
    }
    return answer;
}

int HostBridge::openSocket(const QString& host, int port, const QString& owner) {
    const bool isLink = (host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost")) && port == m_linkPort;
    if (!isLink || static_cast<int>(m_sockets.size()) >= kMaxSockets) {
        return -1;
    }
    // Ids count upward and are not handed back on close, so a late call with an old id finds
    // nothing instead of another link.
    const int id = m_nextSocketId++;
    auto* socket = new QTcpSocket(this);
    m_sockets[id] = Link{socket, owner};
    connect(socket, &QTcpSocket::connected, this, [this, id] { emit socketEvent(id, QStringLiteral("connect"), {}); });
    connect(socket, &QTcpSocket::disconnected, this, [this, id] {
        // Dropped before the event goes out, so a listener that reacts by using this id finds it
        // already gone.
        dropSocket(id);
        emit socketEvent(id, QStringLiteral("close"), {});
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, id, socket](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError) {
            return;  // reported as "close" by disconnected
        }
        const QString text = socket->errorString();
        // Dropping also cuts the socket's signals to this object, so a disconnected that follows
        // the error does not add a "close" event.
        dropSocket(id);
        emit socketEvent(id, QStringLiteral("error"), text);
    });
    // The movie never reads from the link; whatever the peer sends is discarded.
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    // Always the loopback address, whatever name the movie used for it.
    socket->connectToHost(QHostAddress(QHostAddress::LocalHost), m_linkPort);
    return id;
}

bool HostBridge::writeSocket(int id, const QString& base64) {
    const auto it = m_sockets.find(id);
    if (it == m_sockets.end() || it->second.socket->state() != QAbstractSocket::ConnectedState) {
        return false;
    }
    QTcpSocket* socket = it->second.socket;
    const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    // Counts what is still waiting plus the new bytes: with 1,048,000 waiting, 576 more fit the
    // limit of 1,048,576 and 577 are refused whole.
    if (socket->bytesToWrite() + bytes.size() > kMaxPendingBytes) {
        return false;
    }
    return socket->write(bytes) == bytes.size();
}

void HostBridge::closeSocket(int id) {
    const auto it = m_sockets.find(id);
    if (it == m_sockets.end()) {
        return;
    }
    QTcpSocket* socket = it->second.socket;
    m_sockets.erase(it);
    // Cut before disconnecting, so a close made from this side raises no "close" event.
    socket->disconnect(this);
    socket->disconnectFromHost();
    socket->deleteLater();
}

void HostBridge::pageStarted() {
    closeAllSockets();
}

void HostBridge::documentGone(const QString& owner) {
    closeSocketsWhere([&](const QString& of) { return of == owner; });
}

void HostBridge::closeAllSockets() {
    closeSocketsWhere([](const QString&) { return true; });
}

void HostBridge::closeSocketsWhere(const std::function<bool(const QString& owner)>& close) {
    // The ids are collected first because closeSocket erases from m_sockets, which would
    // invalidate the iterator of a loop over the map.
    std::vector<int> ids;
    for (const auto& [id, link] : m_sockets) {
        if (close(link.owner)) {
            ids.push_back(id);
        }
    }
    for (const int id : ids) {
        closeSocket(id);
    }
}

void HostBridge::dropSocket(int id) {
    const auto it = m_sockets.find(id);
    if (it == m_sockets.end()) {
        return;
    }
    it->second.socket->disconnect(this);
    // This runs inside a signal of the very socket it drops, so a direct delete would destroy the
    // sender while it is still emitting.
    it->second.socket->deleteLater();
    m_sockets.erase(it);
}

}  // namespace norr::gui
