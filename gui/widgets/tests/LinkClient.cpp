/*
 * Connects to a local port, trying again until a time limit, and sends length-prefixed frames; the
 * calls block, so no event loop is needed.
 */
#include "LinkClient.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtEndian>

namespace norr::gui::test {

bool LinkClient::connectWithin(quint16 port, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs) {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        if (m_socket.waitForConnected(500)) {
            return true;
        }
        // Without this, an attempt still pending after 500 ms would make the next connectToHost
        // fail.
        m_socket.abort();
        QThread::msleep(100);  // the program is still starting
    }
    return false;
}

bool LinkClient::sendFrame(qint32 code, const std::string& body) {
    // Code 1 with the body {} goes out as 00 00 00 01 00 00 00 02 7B 7D.
    QByteArray frame(8, '\0');
    qToBigEndian<qint32>(code, frame.data());
    qToBigEndian<qint32>(static_cast<qint32>(body.size()), frame.data() + 4);
    frame.append(body.data(), static_cast<qsizetype>(body.size()));
    m_socket.write(frame);
    return m_socket.waitForBytesWritten(2000);
}

}  // namespace norr::gui::test
