// The host side of the movie runtime: the one object the runtime reaches through the page's QWebChannel,
// which lives only in the runtime's own JavaScript world of the top document (the page's scripts never
// see it). It hands out the program's movie (from the program's resource, never from the disk), reports
// the game object that the runtime found and hands back the swapped addresses, and opens TCP
// connections to the engine's link on 127.0.0.1 and to no other address or port.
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
    // of the first frame) with the swapped addresses.
    using SwapHandler = std::function<MovieSwapResult(const QString& framePath, const GameObjectAttributes&)>;

    // `movieResource`: the program's movie, played at the address of the movie file of `position`.
    HostBridge(int position, QString movieResource, quint16 linkPort, SwapHandler onGameObject,
               QObject* parent = nullptr);
    ~HostBridge() override;

    // The program's movie as text when `address` names the position's movie file; empty for any other
    // address. Whatever lies in the file on disk is not read.
    Q_INVOKABLE QString readMovie(const QString& address) const;
    // {"Movie", "flashvars", "data"} as the page has them (absent ones left out); answers {"movie",
    // "data"} with the new values of the attributes that are to change.
    Q_INVOKABLE QVariantMap gameObjectFound(const QString& framePath, const QVariantMap& attributes);
    // Starts a connection; its id, or -1 when the address is not the engine's link (or too many are
    // open). The outcome arrives as socketEvent "connect" or "error".
    Q_INVOKABLE int openSocket(const QString& host, int port);
    // Sends Base64-encoded bytes; false when the connection is not open.
    Q_INVOKABLE bool writeSocket(int id, const QString& base64);
    Q_INVOKABLE void closeSocket(int id);

signals:
    // kind: "connect", "close" or "error" (detail: the error's text).
    void socketEvent(int id, const QString& kind, const QString& detail);

private:
    void dropSocket(int id);

    const int m_position;
    const QString m_movieResource;
    const quint16 m_linkPort;
    SwapHandler m_onGameObject;
    std::map<int, QTcpSocket*> m_sockets;  // children of this object
    int m_nextSocketId = 1;
};

}  // namespace norr::gui
