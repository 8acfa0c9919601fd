// A stand-in for the injected movie's side of the local link: connects to the engine and writes frames
// (big-endian code, big-endian length, JSON body).
#pragma once

#include <QTcpSocket>
#include <string>

namespace norr::gui::test {

class LinkClient {
public:
    // Tries to connect to 127.0.0.1:port until it succeeds or `timeoutMs` passed.
    bool connectWithin(quint16 port, int timeoutMs);
    bool sendFrame(qint32 code, const std::string& body);
    bool connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }

private:
    QTcpSocket m_socket;
};

}  // namespace norr::gui::test
