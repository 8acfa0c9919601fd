/*
 * Runs an embedded HTTP server on libmicrohttpd. The library's poll thread enters through
 * HttpServerCallbacks and collects headers and body into a RequestState; dispatch then suspends
 * the connection and queues the handler on a thread pool. The worker fills in the response and
 * resumes the connection, and the library's next call into request() sends it. Streams and delayed
 * answers are resumed by the keeper thread, wakeStreams or stop. m_mutex ties each suspension to
 * the stopping flag, and stop() relies on this: it resumes what is suspended, drains the lanes and
 * joins the keeper before it stops the library.
 */
#include "web/HttpServer.h"

#include <microhttpd.h>

#include <QString>
#include <QUrlQuery>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/SocketIo.h"
#include "platform/ThreadName.h"

namespace norr::gui {

// Passes between threads without a lock of its own: the poll thread fills it while Receiving, the
// worker alone uses it while the connection is suspended, and the poll thread reads it again once
// resumed.
struct HttpServer::RequestState {
    enum class Stage { Receiving, Working, Ready };
    Stage stage = Stage::Receiving;
    std::uint64_t connectionId = 0;
    HttpRequest request;
    HttpResponse response;
    const Route* route = nullptr;
    bool tooLarge = false;       // the body went past the limit: the rest is read and thrown away
    // Counts from the piece that crossed the limit on; bytes stored before that and then cleared
    // are not included.
    std::size_t discarded = 0;
};

// Owned by the library's response object. m_parked holds bare pointers to it, so it must leave
// that list before it is deleted.
struct HttpServer::StreamState {
    HttpServer* server = nullptr;
    MHD_Connection* connection = nullptr;
    HttpContentProvider provider;
    HttpContentReleaser releaser;
    HttpDataSink sink;
};

namespace {

constexpr std::size_t kStreamBlockBytes = 4096;

// A lane's threads are named by their first request; later ones skip the call.
void nameLaneThread(const char* name) {
    thread_local bool named = false;
    if (!named) {
        nameThisThread(name);
        named = true;
    }
}

// Strips blanks and tabs at both ends and lowers the case, so " Chunked\t" compares equal to
// "chunked".
std::string lowerTrimmed(std::string text) {
    const auto blank = [](unsigned char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.back())) text.pop_back();
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// MHD_YES keeps the library iterating; another result would end the list early. A null value is
// stored as an empty string.
MHD_Result addHeader(void* target, MHD_ValueKind, const char* name, const char* value) {
    static_cast<HttpHeaders*>(target)->emplace(name, value ? value : "");
    return MHD_YES;
}

// An argument without "=", as in "?flag", comes with a null value and is kept as an empty one, so
// has_param still finds it.
MHD_Result addParam(void* target, MHD_ValueKind, const char* name, const char* value) {
    static_cast<std::multimap<std::string, std::string>*>(target)->emplace(name, value ? value : "");
    return MHD_YES;
}

}  // namespace

struct HttpServerCallbacks {
    static MHD_Result request(void* self, MHD_Connection* connection, const char* url, const char* method,
                              const char* version, const char* upload, size_t* uploadSize, void** state) {
        return static_cast<HttpServer*>(self)->request(connection, url, method, version, upload, uploadSize, state)
                   ? MHD_YES
                   : MHD_NO;
    }
    // Runs however the request ended. The state is null if the request never reached request(),
    // and deleting null does nothing.
    static void completed(void*, MHD_Connection*, void** state, MHD_RequestTerminationCode) {
        std::unique_ptr<HttpServer::RequestState> ended(static_cast<HttpServer::RequestState*>(*state));
        *state = nullptr;
    }
    static void connection(void* self, MHD_Connection* connection, void** socketState,
                           MHD_ConnectionNotificationCode code) {
        auto& server = *static_cast<HttpServer*>(self);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            const MHD_ConnectionInfo* fd = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            const MHD_ConnectionInfo* address = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
            // The id itself is stored in the pointer-sized socket slot, so nothing has to be freed
            // when the connection closes.
            const std::uint64_t id = server.m_connections.opened(fd ? fd->connect_fd : -1,
                                                                 numericAddress(address ? address->client_addr : nullptr));
            *socketState = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
            server.noteActivity();
        } else {
            server.m_connections.closed(reinterpret_cast<std::uintptr_t>(*socketState));
        }
    }
    // Hands out what is pending before it asks the provider again. With 10000 bytes pending and a
    // max of 4096, three calls return 4096, 4096 and 1808, and only the next one runs the
    // provider.
    static ssize_t streamRead(void* state, std::uint64_t position, char* buffer, size_t max) {
        auto& stream = *static_cast<HttpServer::StreamState*>(state);
        HttpDataSink& sink = stream.sink;
        // A false return breaks the stream off at once; bytes the provider wrote in that same call
        // are not sent.
        if (sink.pending().empty() && !sink.isDone() && !stream.provider(static_cast<std::size_t>(position), sink)) {
            return MHD_CONTENT_READER_END_WITH_ERROR;
        }
        std::string& pending = sink.pending();
        if (!pending.empty()) {
            const std::size_t n = std::min(max, pending.size());
            std::memcpy(buffer, pending.data(), n);
            pending.erase(0, n);
            return static_cast<ssize_t>(n);
        }
        // Tested only after the pending bytes are gone, so data written just before done() still
        // reaches the client.
        if (sink.isDone()) return MHD_CONTENT_READER_END_OF_STREAM;
        // Zero is returned only with the connection suspended; otherwise the library would keep
        // calling in a busy loop. When the server stops, the stream ends here and the releaser is
        // told false unless done() was called.
        return stream.server->park(stream) ? 0 : MHD_CONTENT_READER_END_OF_STREAM;
    }
    static void streamFree(void* state) {
        std::unique_ptr<HttpServer::StreamState> stream(static_cast<HttpServer::StreamState*>(state));
        // Must come before the state is deleted, or the keeper or wakeStreams could follow a
        // dangling pointer. The releaser then runs without m_mutex held.
        stream->server->unpark(*stream);
        if (stream->releaser) stream->releaser(stream->sink.isDone());
    }
};

HttpServer::HttpServer(Limits limits, std::size_t maxBodyBytes, std::size_t maxHeaders)
    : m_limits(limits),
      m_maxBodyBytes(maxBodyBytes),
      m_maxHeaders(maxHeaders),
      m_connections({limits.maxConnections, limits.maxPerAddress, limits.requestLimitMs}) {
    m_apiLane.setMaxThreadCount(kApiWorkers);
    m_probeLane.setMaxThreadCount(kProbeWorkers);
}

HttpServer::~HttpServer() { stop(); }

// Routes are tried in the order they were added. Requests keep pointers into m_routes and read it
// without a lock, so add every route before listen().
void HttpServer::Get(const std::string& pattern, Handler handler, Lane lane) {
    m_routes.push_back({"GET", std::regex(pattern), std::move(handler), lane});
}

void HttpServer::Post(const std::string& pattern, Handler handler, Lane lane) {
    m_routes.push_back({"POST", std::regex(pattern), std::move(handler), lane});
}

void HttpServer::Put(const std::string& pattern, Handler handler, Lane lane) {
    m_routes.push_back({"PUT", std::regex(pattern), std::move(handler), lane});
}

int HttpServer::listen(const std::string& host, int port) {
    const int fd = openListener(host, port);
    if (fd < 0) return -1;
    const int bound = boundPort(fd);
    {
        MutexLock lock(m_mutex);
        // Cleared before the daemon starts, so a server that was stopped can listen again without
        // refusing or ending everything.
        m_stopping = false;
    }
    // Rounds up to whole seconds: 3000 ms gives 3, 2500 ms also 3. The minimum is 1 because the
    // library takes 0 as no time-out at all.
    const unsigned idleSeconds = static_cast<unsigned>(std::max(1, (m_limits.readTimeoutMs + 999) / 1000));
    // The library's own limits are a backstop above HttpConnections' (see there).
    m_daemon = MHD_start_daemon(
        MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME, 0, nullptr, nullptr, &HttpServerCallbacks::request,
        this, MHD_OPTION_LISTEN_SOCKET, fd, MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(2 * m_limits.maxConnections),
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, static_cast<unsigned>(2 * m_limits.maxPerAddress),
        MHD_OPTION_CONNECTION_TIMEOUT, idleSeconds, MHD_OPTION_CONNECTION_MEMORY_LIMIT, m_limits.memoryBytes,
        MHD_OPTION_NOTIFY_CONNECTION, &HttpServerCallbacks::connection, this, MHD_OPTION_NOTIFY_COMPLETED,
        &HttpServerCallbacks::completed, this, MHD_OPTION_STRICT_FOR_CLIENT, 1, MHD_OPTION_END);
    if (m_daemon == nullptr) {
        closeSocket(fd);
        return -1;
    }
    m_keeper = std::thread([this] { keep(); });
    return bound;
}

void HttpServer::stop() {
    // Makes a second stop, or the destructor after a stop, do nothing.
    if (m_daemon == nullptr) return;
    {
        MutexLock lock(m_mutex);
        // Set in the same locked section that resumes the suspended connections: from here park
        // returns false and dispatch refuses, so no new suspension can follow.
        m_stopping = true;
        for (StreamState* stream : m_parked) MHD_resume_connection(stream->connection);
        m_parked.clear();
        resumeDueAnswers();
    }
    m_keeperWake.notifyAll();
    // Every worker resumes its connection when done; none is suspended after this.
    m_apiLane.waitForDone();
    // Both lanes must drain before the daemon stops, since their workers still call
    // MHD_resume_connection.
    m_probeLane.waitForDone();
    m_keeper.join();
    // Called without m_mutex: ending the remaining streams runs streamFree, which locks it in
    // unpark, and holding it here would deadlock.
    MHD_stop_daemon(m_daemon);
    m_daemon = nullptr;
}

void HttpServer::wakeStreams() {
    MutexLock lock(m_mutex);
    // Resumed under the lock, so unpark cannot let a stream be freed during the loop. A stream
    // that still has nothing to send parks itself again.
    for (StreamState* stream : m_parked) MHD_resume_connection(stream->connection);
    m_parked.clear();
}

// The first call has no state yet and only takes in the headers. Later calls bring body pieces,
// then one without data marks the end, and one more follows after a worker's resume.
bool HttpServer::request(MHD_Connection* connection, const char* url, const char* method, const char* version,
                         const char* upload, std::size_t* uploadSize, void** state) {
    auto* request = static_cast<RequestState*>(*state);
    if (request == nullptr) {
        // The header block is in. The library holds the state until the request ends (completed).
        request = std::make_unique<RequestState>().release();
        *state = request;
        const MHD_ConnectionInfo* socket = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        request->connectionId = socket ? reinterpret_cast<std::uintptr_t>(socket->socket_context) : 0;
        HttpRequest& r = request->request;
        r.method = method;
        r.path = url;
        r.version = version;
        MHD_get_connection_values(connection, MHD_HEADER_KIND, &addHeader, &r.headers);
        MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &addParam, &r.params);
        const MHD_ConnectionInfo* address = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
        r.remote_addr = numericAddress(address ? address->client_addr : nullptr);
        std::string reason;
        // Checked before any of the body is read, so a badly framed request never reaches a lane.
        if (const int status = framingRefusal(*request, reason)) {
            return refuse(connection, *request, status, reason);
        }
        return true;
    }
    switch (request->stage) {
    case RequestState::Stage::Receiving:
        if (*uploadSize > 0) {
            const std::size_t n = *uploadSize;
            std::string& body = request->request.body;
            *uploadSize = 0;
            // With a limit of 1000, 900 bytes stored and a piece of 200, the sum of 1100 is too
            // large: the 900 are dropped and counting starts at 200. Exactly 1000 still passes.
            if (!request->tooLarge && body.size() + n <= m_maxBodyBytes) {
                body.append(upload, n);
                return true;
            }
            request->tooLarge = true;
            request->discarded += n;
            body.clear();
            // A chunked body without end: cut off without an answer past the memory bound.
            return request->discarded <= m_limits.memoryBytes;
        }
        m_connections.requestComplete(request->connectionId);
        // The 413 waits for the end of the body because the library accepts no answer in the
        // middle of an upload.
        if (request->tooLarge) {
            return refuse(connection, *request, 413, bodyLimitText());
        }
        dispatch(connection, *request);
        return true;
    case RequestState::Stage::Working:
        return true;
    // The worker only fills in the response; queueing it is left to the poll thread here.
    case RequestState::Stage::Ready:
        return queue(connection, request->response);
    }
    return false;
}

int HttpServer::framingRefusal(RequestState& state, std::string& reason) const {
    const HttpRequest& r = state.request;
    // Repeated fields count one by one, since the multimap holds each as its own entry.
    if (r.headers.size() > m_maxHeaders) {
        reason = "too many header fields";
        return 431;
    }
    const std::size_t lengths = r.headers.count("Content-Length");
    if (lengths > 1) {
        reason = "more than one Content-Length";
        return 400;
    }
    if (r.has_header("Transfer-Encoding")) {
        if (lengths > 0) {
            reason = "both Transfer-Encoding and Content-Length";
            return 400;
        }
        // The whole value must be "chunked" once trimmed and lowered, so "gzip, chunked" is
        // refused too.
        if (r.headers.count("Transfer-Encoding") > 1 || lowerTrimmed(r.get_header_value("Transfer-Encoding")) != "chunked") {
            reason = "only the chunked transfer coding is understood";
            return 501;
        }
    }
    // The library has checked that the length is a number.
    if (lengths == 1 && std::strtoull(r.get_header_value("Content-Length").c_str(), nullptr, 10) > m_maxBodyBytes) {
        // Refuses by the announced length, before the body arrives. A number too big for strtoull
        // saturates and is still over the limit. Chunked bodies announce no length and are
        // measured piece by piece in request().
        reason = bodyLimitText();
        return 413;
    }
    return 0;
}

std::string HttpServer::bodyLimitText() const {
    return "the body is larger than " + std::to_string(m_maxBodyBytes / 1024) + " KiB";
}

void HttpServer::dispatch(MHD_Connection* connection, RequestState& state) {
    HttpRequest& r = state.request;
    const std::string routeMethod = r.method == "HEAD" ? std::string("GET") : r.method;
    for (const Route& route : m_routes) {
        // The matches hold iterators into r.path, so the path must not change after this, nor may
        // the request be copied or moved while they are in use.
        if (route.method == routeMethod && std::regex_match(r.path, r.matches, route.pattern)) {
            state.route = &route;
            break;
        }
    }
    if (state.route == nullptr) r.matches = std::smatch();
    // Only the start is compared, so a parameter such as "; charset=utf-8" may follow.
    if (r.method == "POST" && lowerTrimmed(r.get_header_value("Content-Type")).rfind("application/x-www-form-urlencoded", 0) == 0) {
        r.form = formFields(r.body);
        // Adds without replacing: "?id=1" with a form field id=2 leaves both in params, while form
        // holds just 2.
        r.params.insert(r.form.begin(), r.form.end());
    }
    // A request without a route goes to the API lane, where handle answers it.
    const bool probe = state.route != nullptr && state.route->lane == Lane::Probe;
    QThreadPool& lane = probe ? m_probeLane : m_apiLane;
    std::atomic<int>& inLane = probe ? m_probeInLane : m_apiInLane;
    const char* refusal = nullptr;
    {
        MutexLock lock(m_mutex);
        if (m_stopping) {
            refusal = "the server is stopping";
        } else if (inLane.load() >= lane.maxThreadCount() + m_limits.maxQueued) {
            // With the default limits the API lane takes 4 running and 64 waiting requests; with
            // 68 in it, the next one is refused.
            refusal = "the server is busy";
        } else {
            // Counted here rather than in the worker, so requests still waiting in the pool are
            // part of the next check.
            ++inLane;
            state.stage = RequestState::Stage::Working;
            // Must precede the start, or a fast worker could resume a connection that is not
            // suspended yet. The suspension also keeps the captured state alive, as the request
            // cannot complete meanwhile.
            MHD_suspend_connection(connection);
            lane.start([this, &state, &inLane, connection, probe] {
                nameLaneThread(probe ? "web-probe" : "web-api");
                handle(state);
                state.stage = RequestState::Stage::Ready;
                // The place is given back before any delay, so held-back answers don't fill the
                // lane.
                --inLane;
                if (state.response.delay_ms > 0) {
                    MutexLock later(m_mutex);
                    // Once stopping, the delay is dropped and the worker resumes the connection
                    // itself, since the keeper may already have gone.
                    if (!m_stopping) {
                        m_delayed.push_back({connection, std::chrono::steady_clock::now() +
                                                             std::chrono::milliseconds(state.response.delay_ms)});
                        m_activity = true;
                        m_keeperWake.notifyAll();
                        // The entry in m_delayed now owns the resume; resuming here as well would
                        // send the answer at once.
                        return;
                    }
                }
                // Must stay the last step: once resumed, the poll thread may finish the request
                // and delete the state.
                MHD_resume_connection(connection);
            });
        }
    }
    if (refusal != nullptr) refuse(connection, state, 503, refusal);
}

void HttpServer::handle(RequestState& state) const {
    HttpResponse& res = state.response;
    try {
        // Runs for requests without a route too. Unhandled keeps whatever the handler has already
        // put into the response, such as header fields.
        if (m_preRouting && m_preRouting(state.request, res) == HandlerResponse::Handled) return;
        if (state.route != nullptr) {
            state.route->handler(state.request, res);
        } else {
            res.status = 404;
        }
    } catch (...) {
        // Throws away the half-filled answer, so no field, body or provider from the failed
        // handler goes out.
        res = HttpResponse();
        if (m_refusal) m_refusal(500, "internal error", res);
    }
}

bool HttpServer::refuse(MHD_Connection* connection, RequestState& state, int status, const std::string& reason) {
    m_connections.requestComplete(state.connectionId);
    // A local is enough, because queue copies the body and moves a provider out before it returns.
    HttpResponse res;
    res.status = status;
    if (m_refusal) m_refusal(status, reason, res);
    state.stage = RequestState::Stage::Ready;
    return queue(connection, res);
}

bool HttpServer::queue(MHD_Connection* connection, HttpResponse& res) {
    MHD_Response* response = nullptr;
    if (res.provider) {
        // The library holds the stream's state until it frees the response (streamFree).
        auto* stream = std::make_unique<StreamState>(
                           StreamState{this, connection, std::move(res.provider), std::move(res.releaser), {}})
                           .release();
        response = MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, kStreamBlockBytes, &HttpServerCallbacks::streamRead,
                                                     stream, &HttpServerCallbacks::streamFree);
        // Without a response the library would never call streamFree, so the state is freed and
        // the releaser run here.
        if (response == nullptr) HttpServerCallbacks::streamFree(stream);
    } else {
        response = MHD_create_response_from_buffer(res.body.size(), res.body.data(), MHD_RESPMEM_MUST_COPY);
    }
    if (response == nullptr) return false;
    for (const auto& [name, value] : m_defaultHeaders) {
        // The names are compared without case, so an answer's own "cache-control" replaces a
        // default "Cache-Control".
        if (!res.has_header(name)) MHD_add_response_header(response, name.c_str(), value.c_str());
    }
    for (const auto& [name, value] : res.headers) {
        MHD_add_response_header(response, name.c_str(), value.c_str());
    }
    // One request per connection: the bound on a request's time covers the whole exchange.
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    const bool queued = MHD_queue_response(connection, static_cast<unsigned>(res.status), response) == MHD_YES;
    // Gives up only this function's reference; a queued response lives on in the library. If
    // queueing failed, this frees it, and a stream's releaser runs now.
    MHD_destroy_response(response);
    return queued;
}

bool HttpServer::park(StreamState& stream) {
    MutexLock lock(m_mutex);
    if (m_stopping) return false;
    // Suspending and listing happen under one lock, so a wake-up finds the stream either in both
    // states or in neither.
    MHD_suspend_connection(stream.connection);
    m_parked.push_back(&stream);
    m_activity = true;
    if (m_keeperAsleep) m_keeperWake.notifyAll();
    return true;
}

void HttpServer::unpark(StreamState& stream) {
    MutexLock lock(m_mutex);
    // Does nothing if the stream is not listed, as when it was resumed earlier or never parked.
    m_parked.erase(std::remove(m_parked.begin(), m_parked.end(), &stream), m_parked.end());
}

void HttpServer::noteActivity() {
    MutexLock lock(m_mutex);
    m_activity = true;
    if (m_keeperAsleep) m_keeperWake.notifyAll();
}

// With answers due at 100, 300 and 500 and the time at 200, the first is resumed and 300 is
// returned. When stopping, all are resumed and the result is nullopt.
std::optional<std::chrono::steady_clock::time_point> HttpServer::resumeDueAnswers() {
    const auto now = std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::time_point> next;
    std::vector<Delayed> waiting;
    for (const Delayed& answer : m_delayed) {
        if (m_stopping || answer.due <= now) {
            MHD_resume_connection(answer.connection);
        } else {
            waiting.push_back(answer);
            next = next ? std::min(*next, answer.due) : answer.due;
        }
    }
    // Leaves only the answers not yet resumed, so none is resumed twice.
    m_delayed = std::move(waiting);
    return next;
}

void HttpServer::keep() {
    nameThisThread("web-keeper");
    for (;;) {
        {
            MutexLock lock(m_mutex);
            // Cleared before looking around: whatever arrives during the sweep sets it again, and
            // the wait below then does not sleep through it.
            m_activity = false;
        }
        // Called without m_mutex held. True means connections remain to be checked, so the loop
        // must keep ticking.
        const bool idleLeft = m_connections.sweep();
        MutexLock lock(m_mutex);
        const bool streams = !m_parked.empty();
        for (StreamState* stream : m_parked) MHD_resume_connection(stream->connection);
        m_parked.clear();
        std::optional<std::chrono::steady_clock::time_point> deadline = resumeDueAnswers();
        // Comes after the resumes, so the last turn also leaves no stream parked and no answer
        // held back.
        if (m_stopping) return;
        if (idleLeft || streams) {
            const auto tick = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStreamPollMs);
            // The earlier time wins: an answer due in 100 ms shortens the 250 ms tick, one due in
            // 900 ms leaves it.
            deadline = deadline ? std::min(*deadline, tick) : tick;
        }
        if (deadline) {
            // Woken early only by a delayed answer (it may be due first) or the stop: what parks or
            // connects meanwhile waits for this tick.
            m_keeperWake.waitUntil(m_mutex, *deadline);
        } else {
            // Tells park and noteActivity that no deadline is running, so they must notify.
            // Waiting releases m_mutex, which lets them in.
            m_keeperAsleep = true;
            while (!m_stopping && !m_activity) m_keeperWake.wait(m_mutex);
            m_keeperAsleep = false;
        }
    }
}

std::multimap<std::string, std::string> formFields(const std::string& body) {
    // Plus signs turn into blanks before the percent-decoding; the other way round, a decoded
    // "%2B" would be lost. "a+b%2Bc" becomes "a b+c".
    QUrlQuery query(QString::fromUtf8(body.data(), static_cast<int>(body.size())).replace(QLatin1Char('+'), QLatin1Char(' ')));
    std::multimap<std::string, std::string> fields;
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
        // A repeated name keeps all its values in the order of the body.
        fields.emplace(name.toStdString(), value.toStdString());
    }
    return fields;
}

}  // namespace norr::gui
