#include "app/VersionClient.h"

#include <QDeadlineTimer>
#include <cstdlib>

namespace norr::gui {
namespace {

constexpr const char* kContentLength = "Content-Length: ";
constexpr const char* kHeaderEnd = "\r\n\r\n";

int msecsLeft(const QDeadlineTimer& deadline) {
    return static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
}

// The announced length, or -1 without the header.
long contentLength(const std::string& reply) {
    const size_t at = reply.find(kContentLength);
    if (at == std::string::npos) {
        return -1;
    }
    // The number stands after the first blank from the header's start up to the line's end.
    const size_t blank = reply.find(' ', at);
    const size_t eol = reply.find('\n', blank);
    const std::string digits = reply.substr(blank + 1, eol == std::string::npos ? std::string::npos : eol - blank - 1);
    return std::strtol(digits.c_str(), nullptr, 10);
}

}  // namespace

VersionClient::VersionClient(ServerAddress server, std::chrono::milliseconds timeout)
    : m_server(std::move(server)), m_timeout(timeout) {}

void VersionClient::connect() { m_socket.connectToHost(m_server.host, m_server.port); }

std::string VersionClient::hostText() const {
    std::string host = m_server.host.toStdString();
    if (m_server.port != 80) {
        host += ":" + std::to_string(m_server.port);
    }
    return host;
}

std::string VersionClient::versionUrl() const { return "http://" + hostText() + kVersionPath; }

std::string VersionClient::buildRequest(const std::string& host, const std::string& url, const std::string& body) {
    std::string request;
    request += "POST " + url + " HTTP/1.1\r\n";
    request += "Host: " + host + "\r\n";
    request += "Accept-Language: zh-CN\r\n";
    request += "Connection: keep-alive\r\n";
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    request += "Cache-Control: max-age=0\r\n";
    request += "User-Agent: Mozilla/5.0 (Windows NT 6.1) AppleWebKit/535.1 (KHTML, like Gecko) "
               "Chrome/15.0.849.0 Safari/535.1\r\n";
    request += "Content-Type: application/x-www-form-urlencoded\r\n";
    request += "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n";
    request += "Accept-Encoding: gzip,deflate,sdch\r\n";
    request += "\r\n";
    request += body;
    return request;
}

std::optional<std::string> VersionClient::replyBody(const std::string& reply) {
    const long length = contentLength(reply);
    if (length < 0) {
        return std::nullopt;
    }
    if (length == 0) {
        return std::string();
    }
    const size_t end = reply.find(kHeaderEnd);
    if (end == std::string::npos) {
        return std::string();
    }
    return reply.substr(end + 4, static_cast<size_t>(length));
}

bool VersionClient::replyComplete(const std::string& reply) {
    const size_t end = reply.find(kHeaderEnd);
    if (end == std::string::npos) {
        return false;
    }
    const long length = contentLength(reply);
    return length < 0 || reply.size() - (end + 4) >= static_cast<size_t>(length);
}

bool VersionClient::post(const std::string& url, const std::string& body) {
    m_response.clear();
    const std::string request = buildRequest(hostText(), url, body);
    if (request.size() > static_cast<size_t>(kRequestLimit)) {
        return false;
    }
    QDeadlineTimer deadline(m_timeout);
    if (m_socket.state() != QAbstractSocket::ConnectedState && !m_socket.waitForConnected(msecsLeft(deadline))) {
        return false;
    }
    m_socket.write(request.data(), static_cast<qint64>(request.size()));
    while (m_socket.bytesToWrite() > 0) {
        if (!m_socket.waitForBytesWritten(msecsLeft(deadline))) {
            return false;
        }
    }
    // The reply may come in pieces: gather it until it is whole, the server closes, the buffer is full
    // or the deadline passes.
    std::string reply;
    while (reply.size() < static_cast<size_t>(kReplyLimit) && !replyComplete(reply)) {
        if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(msecsLeft(deadline))) {
            break;
        }
        const QByteArray chunk = m_socket.read(kReplyLimit - static_cast<qint64>(reply.size()));
        reply.append(chunk.constData(), static_cast<size_t>(chunk.size()));
    }
    if (reply.empty()) {
        return false;
    }
    if (auto text = replyBody(reply)) {
        m_response = std::move(*text);
    }
    return true;
}

std::string VersionClient::fetchVersion() {
    if (!post(versionUrl(), std::string())) {
        return std::string();
    }
    return m_response;
}

}  // namespace norr::gui
