// Asks the maker's version server for the current version: one HTTP POST to "/h-update/version" with an
// empty body, written in one piece, and the reply's body (by its "Content-Length: ") as the version text.
// Every socket step waits at most until one deadline, so an unreachable or silent server costs start-up
// a few seconds, never a hang.
//
// Threads: GUI thread, during start-up only (blocking socket calls, no event loop needed).
#pragma once

#include <QTcpSocket>
#include <chrono>
#include <optional>
#include <string>

#include "config/AppOptions.h"

namespace norr::gui {

class VersionClient {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{5000};
    static constexpr const char* kVersionPath = "/h-update/version";
    // The request must fit this; the reply is read up to this many bytes.
    static constexpr int kRequestLimit = 2048;
    static constexpr int kReplyLimit = 4096;

    explicit VersionClient(ServerAddress server, std::chrono::milliseconds timeout = kDefaultTimeout);

    // Starts connecting; a failed connection shows up as a failed post.
    void connect();
    // Sends one request and reads the reply; true when the request went out and a reply came back.
    // On true with a non-empty body, response() holds the body.
    bool post(const std::string& url, const std::string& body);
    // post() to the version endpoint with an empty body; the version text, or empty on failure.
    std::string fetchVersion();
    const std::string& response() const { return m_response; }

    // "http://" + the server (with ":PORT" unless 80) + the version path.
    std::string versionUrl() const;
    // The request exactly as written on the socket.
    static std::string buildRequest(const std::string& host, const std::string& url, const std::string& body);
    // The body of a whole reply as its "Content-Length: " gives it (empty for 0); nullopt when the
    // header is missing.
    static std::optional<std::string> replyBody(const std::string& reply);
    // True once `reply` holds the header and as many body bytes as it announces: post() reads until then.
    static bool replyComplete(const std::string& reply);

private:
    // The server as the Host line names it.
    std::string hostText() const;

    ServerAddress m_server;
    std::chrono::milliseconds m_timeout;
    QTcpSocket m_socket;
    std::string m_response;
};

}  // namespace norr::gui
