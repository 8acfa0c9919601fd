// The answer a route gives, with cpp-httplib's member names: a status, header fields and a body, or a
// stream whose provider the server calls for more whenever the client has taken what came before.
//
// A stream's provider runs on the server's poll thread, so it must never wait: it writes what it has
// into the sink (nothing at all is fine), calls done() at the end, and returns false to break the
// connection off. When it wrote nothing the server parks the connection until HttpServer::wakeStreams()
// or at most HttpServer::kStreamPollMs, then asks again. The releaser runs once, when the stream ends
// for whatever reason (the client went, done(), the server stops), told whether done() was reached.
//
// `delay_ms` holds the finished answer back that long (a refusal slowed against guessing) without a
// thread waiting for it: the server's keeper thread sends it on when it is due.
//
// Threads: built by one worker; after that the poll thread alone calls the provider and the releaser.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "web/HttpHeaders.h"

namespace norr::gui {

class HttpDataSink {
public:
    void write(const char* data, std::size_t size) { m_pending.append(data, size); }
    void done() { m_done = true; }

    std::string& pending() { return m_pending; }
    bool isDone() const { return m_done; }

private:
    std::string m_pending;
    bool m_done = false;
};

using HttpContentProvider = std::function<bool(std::size_t offset, HttpDataSink& sink)>;
using HttpContentReleaser = std::function<void(bool success)>;

struct HttpResponse {
    int status = 200;
    HttpHeaders headers;
    std::string body;
    HttpContentProvider provider;  // set: the body is this stream (chunked), `body` is unused
    HttpContentReleaser releaser;
    int delay_ms = 0;

    bool has_header(const std::string& name) const { return headers.find(name) != headers.end(); }
    std::string get_header_value(const std::string& name) const {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
    // Adds a field (a second Set-Cookie adds a second field).
    void set_header(const std::string& name, const std::string& value) { headers.emplace(name, value); }
    void set_content(const std::string& content, const std::string& contentType) {
        body = content;
        set_header("Content-Type", contentType);
    }
    void set_redirect(const std::string& location, int redirectStatus = 303) {
        status = redirectStatus;
        set_header("Location", location);
    }
    void set_chunked_content_provider(const std::string& contentType, HttpContentProvider contentProvider,
                                      HttpContentReleaser contentReleaser = nullptr) {
        set_header("Content-Type", contentType);
        provider = std::move(contentProvider);
        releaser = std::move(contentReleaser);
    }
};

}  // namespace norr::gui
