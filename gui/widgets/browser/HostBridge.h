// The host side of the movie runtime: the one object the runtime reaches through the page's QWebChannel,
// which lives only in the runtime's own JavaScript world of the top document (the page's scripts never
// see it). It hands out the program's movie (from the program's resource, never from the disk), reports
// the game object that the runtime found and hands back the swapped addresses, and opens TCP
// connections to the engine's link on 127.0.0.1 and to no other address or port.
//
// Every connection belongs to the document whose movie opened it, and lives no longer than that
// document and no longer than the page's movie: the runtime reports a document that goes away, a new top
// document starts by closing every connection of the page before it, and a newly swapped game object
// closes those of every earlier movie. So the engine sees each movie's link end with the movie, and a
// position never holds more than one live robot.
//
// Threads: GUI thread only (QWebChannel delivers the calls there); no locks.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <map>

#include "browser/MovieSwap.h"

class QTcpSocket;

namespace norr::gui {

class HostBridge : public QObject {
    Q_OBJECT
public:
    // The runtime's name for this object on the channel.
    static inline const QString kChannelName = QStringLiteral("norrwispBridge");
    // Open connections one page may hold at a time.
    static constexpr int kMaxSockets = 4;

    // Answers a found game object (the frame path "" for the top document, "0.1" for the second frame
    // of the first frame; `origin` that frame's location.origin as the runtime read it) with the swapped
    // addresses; no addresses when the object is not to be swapped.
    using SwapHandler = std::function<MovieSwapResult(const QString& framePath, const QString& origin,
                                                      const GameObjectAttributes&)>;

    // `movieResource`: the program's movie, played at the address of the movie file of `position`.
    HostBridge(int position, QString movieResource, quint16 linkPort, SwapHandler onGameObject,
               QObject* parent = nullptr);
    ~HostBridge() override;

    // The program's movie as text when `address` names the position's movie file; empty for any other
    // address. Whatever lies in the file on disk is not read.
    Q_INVOKABLE QString readMovie(const QString& address) const;
    // {"Movie", "flashvars", "data"} as the page has them (absent ones left out); answers {"movie",
    // "data"} with the new values of the attributes that are to change. A swap closes the connections
    // of every earlier movie first.
    Q_INVOKABLE QVariantMap gameObjectFound(const QString& framePath, const QVariantMap& attributes,
                                            const QString& origin);
    // Starts a connection for the movie of document `owner` (the runtime's token of that document); its
    // id, or -1 when the address is not the engine's link (or too many are open). The outcome arrives as
    // socketEvent "connect" or "error".
    Q_INVOKABLE int openSocket(const QString& host, int port, const QString& owner);
    // Sends Base64-encoded bytes; false when the connection is not open.
    Q_INVOKABLE bool writeSocket(int id, const QString& base64);
    Q_INVOKABLE void closeSocket(int id);
    // A new top document has its runtime: every connection of the documents before it is closed.
    Q_INVOKABLE void pageStarted();
    // The document `owner` went away (pagehide): its connections are closed.
    Q_INVOKABLE void documentGone(const QString& owner);

    // Closes every connection (the page's renderer is gone, say); no socketEvent follows.
    void closeAllSockets();
    // Open connections now (opening ones included).
    int openSockets() const { return static_cast<int>(m_sockets.size()); }

signals:
    // kind: "connect", "close" or "error" (detail: the error's text).
    void socketEvent(int id, const QString& kind, const QString& detail);

private:
    struct Link {
        QTcpSocket* socket;  // a child of this object
        QString owner;       // the document's token
    };

    void dropSocket(int id);
    // Closes the connections for which `close(owner)` holds; no socketEvent follows.
    void closeSocketsWhere(const std::function<bool(const QString& owner)>& close);

    const int m_position;
    const QString m_movieResource;
    const quint16 m_linkPort;
    SwapHandler m_onGameObject;
    std::map<int, Link> m_sockets;
    int m_nextSocketId = 1;
};

}  // namespace norr::gui
