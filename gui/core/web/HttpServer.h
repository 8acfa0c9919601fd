// The web server's HTTP layer: libmicrohttpd's event-driven connection handling (one poll thread over
// epoll) with bounds on connections in all and per client address (HttpConnections: the oldest idle
// dropped first), a short idle time-out and a deadline for the whole request, strict framing, and
// routes in cpp-httplib's style (Get/Post/Put with a pattern, a pre-routing handler, default header fields).
//
// The poll thread never waits. It reads requests, refuses the malformed ones itself (too many header
// fields 431, more than one Content-Length or one beside Transfer-Encoding 400, a transfer coding other
// than chunked 501, a body past `maxBodyBytes` 413, each with the connection closed; libmicrohttpd
// answers a request line or header block past its memory 414/431 and unparsable ones 400), and hands
// each complete request to a worker lane, the connection suspended until the worker has its answer.
// Routes that may wait long (the GUI thread, the database) thus never hold the poll thread or another
// lane: the probes (/healthz, /readyz) have a lane of their own, so the API's load cannot delay them. A
// lane with `maxQueued` requests waiting refuses more at once with 503. Streams (HttpResponse's
// provider) are fed on the poll thread and parked while they have nothing to send.
//
// Threads: construct, route, listen and stop on one thread (the GUI thread); the pre-routing handler
// and the routes run on the lanes' workers ("web-api", "web-probe"); libmicrohttpd's own thread
// ("MHD-single") runs the connections and the streams' providers; the keeper thread ("web-keeper")
// drops connections past their request deadline, wakes parked streams and sends delayed answers on
// (HttpResponse::delay_ms). wakeStreams from any thread. m_mutex guards the parked streams, the delayed
// answers and the stopping flag (so no connection is suspended once stop began: the library must have
// none suspended when it stops).
#pragma once

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "CondVar.h"
#include "Mutex.h"
#include "ThreadAnnotations.h"
#include "web/HttpConnections.h"
#include "web/HttpRequest.h"
#include "web/HttpResponse.h"

struct MHD_Daemon;
struct MHD_Connection;

namespace norr::gui {

class HttpServer {
public:
    static constexpr int kStreamPollMs = 250;
    static constexpr int kApiWorkers = 4;
    static constexpr int kProbeWorkers = 2;

    struct Limits {
        int requestLimitMs = 4000;  // the request line, the headers and the body, from the connect
        int readTimeoutMs = 3000;   // no byte in or out for this long: closed (whole seconds)
        std::size_t memoryBytes = 64 * 1024;  // one connection's buffers: the request line and header block
        int maxConnections = 256;
        int maxPerAddress = 64;
        int maxQueued = 64;  // requests waiting for a lane's workers, beyond those they have
    };
    enum class Lane { Api, Probe };
    enum class HandlerResponse { Handled, Unhandled };
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;
    using PreRoutingHandler = std::function<HandlerResponse(const HttpRequest&, HttpResponse&)>;
    // Fills the answer of a refusal the server makes itself (a status and a reason in words).
    using RefusalHandler = std::function<void(int status, const std::string& reason, HttpResponse&)>;

    HttpServer(Limits limits, std::size_t maxBodyBytes, std::size_t maxHeaders);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Routes: `pattern` must match the whole path (ECMAScript regex); the first match wins. A HEAD
    // takes the GET routes. Without a match: 404.
    void Get(const std::string& pattern, Handler handler, Lane lane = Lane::Api);
    void Post(const std::string& pattern, Handler handler, Lane lane = Lane::Api);
    void Put(const std::string& pattern, Handler handler, Lane lane = Lane::Api);
    void set_pre_routing_handler(PreRoutingHandler handler) { m_preRouting = std::move(handler); }
    void set_refusal_handler(RefusalHandler handler) { m_refusal = std::move(handler); }
    // Fields every answer carries unless it sets the same field itself.
    void set_default_headers(HttpHeaders headers) { m_defaultHeaders = std::move(headers); }

    // Binds `host`:`port` (0: any free port) and starts answering; the port, or -1 when it cannot bind.
    int listen(const std::string& host, int port);
    // Ends the streams, waits for the workers, stops the library's thread. Also done by the destructor.
    void stop();
    bool isRunning() const { return m_daemon != nullptr; }
    // Parked streams ask their providers again now (new events came).
    void wakeStreams() EXCLUDES(m_mutex);

    // Requests waiting for a worker of `lane` (beyond those its workers have).
    int waiting(Lane lane) const {
        const int in = (lane == Lane::Probe ? m_probeInLane : m_apiInLane).load();
        return std::max(0, in - (lane == Lane::Probe ? kProbeWorkers : kApiWorkers));
    }

    struct RequestState;
    struct StreamState;

private:
    struct Route {
        std::string method;
        std::regex pattern;
        Handler handler;
        Lane lane;
    };

    friend struct HttpServerCallbacks;  // libmicrohttpd's callbacks, in the source file

    // The library's call for a request: its header block, each piece of its body, its end, and again
    // once a worker has resumed the connection. False: close the connection.
    bool request(MHD_Connection* connection, const char* url, const char* method, const char* version,
                 const char* upload, std::size_t* uploadSize, void** state);
    // The framing refusal of a request whose header block just arrived, or 0.
    int framingRefusal(RequestState& request, std::string& reason) const;
    std::string bodyLimitText() const;
    void dispatch(MHD_Connection* connection, RequestState& request);
    void handle(RequestState& request) const;
    bool queue(MHD_Connection* connection, HttpResponse& response);
    bool refuse(MHD_Connection* connection, RequestState& request, int status, const std::string& reason);
    // Parks a stream that has nothing to send; false once the server stops.
    bool park(StreamState& stream) EXCLUDES(m_mutex);
    void unpark(StreamState& stream) EXCLUDES(m_mutex);
    // The keeper thread's loop.
    void keep() EXCLUDES(m_mutex);
    void noteActivity() EXCLUDES(m_mutex);
    // Resumes the connections whose delayed answer is due (all of them when stopping); the time the
    // next one is due, or nullopt.
    std::optional<std::chrono::steady_clock::time_point> resumeDueAnswers() REQUIRES(m_mutex);

    const Limits m_limits;
    const std::size_t m_maxBodyBytes;
    const std::size_t m_maxHeaders;
    std::vector<Route> m_routes;
    PreRoutingHandler m_preRouting;
    RefusalHandler m_refusal;
    HttpHeaders m_defaultHeaders;
    HttpConnections m_connections;
    QThreadPool m_apiLane;
    QThreadPool m_probeLane;
    std::atomic<int> m_apiInLane{0};  // requests a lane's workers have or that wait for them
    std::atomic<int> m_probeInLane{0};
    MHD_Daemon* m_daemon = nullptr;
    std::thread m_keeper;

    mutable Mutex m_mutex;
    CondVar m_keeperWake;
    bool m_stopping GUARDED_BY(m_mutex) = false;
    bool m_activity GUARDED_BY(m_mutex) = false;  // a connection came or a stream parked since the keeper looked
    bool m_keeperAsleep GUARDED_BY(m_mutex) = false;  // until activity (nothing idle, nothing parked)
    std::vector<StreamState*> m_parked GUARDED_BY(m_mutex);
    struct Delayed {
        MHD_Connection* connection;
        std::chrono::steady_clock::time_point due;
    };
    std::vector<Delayed> m_delayed GUARDED_BY(m_mutex);
};

}  // namespace norr::gui
