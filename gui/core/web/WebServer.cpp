/*
 * Answers HTTP requests from files held in memory, from the document set the publisher leaves in
 * the store, and from closures queued to the GUI thread for controls, settings and probes; history
 * is read from its database inside the handler. A check before routing settles host and
 * credentials, and the writing routes add their own token and origin tests. Routes are installed
 * at construction, start() opens the port and then fixes the accepted origins, and stop() undoes a
 * successful start once. Event streams outlive their handler and are fed from the store by a
 * callback.
 */
#include "web/WebServer.h"

#include <QDirIterator>
#include <QFile>
#include <QMetaObject>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <future>

#include "JsonWriter.h"
#include "PositionCount.h"
#include "history/HistoryReader.h"
#include "state/QueuedCall.h"
#include "history/HistoryTime.h"
#include "platform/ProcessUsage.h"
#include "shell/ConsoleWriter.h"
#include "web/LoginPage.h"
#include "web/WebDocuments.h"
#include "web/WebMetrics.h"
#include "web/WebPublisher.h"
#include "web/WebReadiness.h"
#include "web/WebSettings.h"

// Outside the namespaces: the resource's initializer is a global function.
static void initDashboardResources() { Q_INIT_RESOURCE(web_dashboard); }

namespace norr::gui {
namespace {

const char* const kJson = "application/json; charset=utf-8";
const char* const kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; connect-src 'self'; "
    "form-action 'self'; base-uri 'none'; frame-ancestors 'none'";
const char* const kNoTokenForControl = "control needs a token: set token in [web] of norrwisp.ini";
constexpr int kStreamStateMs = 1000;
// 31 days, or 744 hours; a request for more is cut to this and not refused.
constexpr int kMaxHistoryHours = 24 * 31;
constexpr int kHistoryLogLines = 2000;
constexpr int kHistoryOutcomes = 5000;
constexpr qint64 kHistoryFigurePoints = 720;

void answer(HttpResponse& res, int status, const std::string& body, const char* type = kJson) {
    res.status = status;
    res.set_content(body, type);
}

// The one JSON form of an error, {"ok":false,"error":...}, shared by the API routes, the access
// check and the server's own refusals, so a client can read a refusal without knowing which of
// them made it.
void failure(HttpResponse& res, int status, const std::string& error) {
    Json::Value doc(Json::objectValue);
    doc["ok"] = false;
    doc["error"] = error;
    answer(res, status, writeJson(doc));
}

// A null text means that no publication has happened yet, which is answered with 503. The line
// feed added at the end is the one the publisher removed so that the same text could serve as an
// event's data.
void document(HttpResponse& res, const WebText& text) {
    if (!text) {
        failure(res, 503, "the program has published nothing yet");
        return;
    }
    answer(res, 200, *text + '\n');
}

// A position's number from a route's one digit; 0 for anything else.
static_assert(kPositionCount <= 9, "a route names its position by one digit");
int positionOf(const HttpRequest& req) {
    // The routes match one or more digits, so "0" and "12" get this far and give 0, while "3"
    // gives 3. Callers must turn 0 into a 404 before they use n - 1 as an index.
    const std::string text = req.matches.size() > 1 ? req.matches[1].str() : std::string();
    if (text.size() != 1 || text[0] < '1' || text[0] > '0' + kPositionCount) return 0;
    return text[0] - '0';
}

std::string contentType(const QString& name) {
    if (name.endsWith(QLatin1String(".html"))) return "text/html; charset=utf-8";
    if (name.endsWith(QLatin1String(".js"))) return "text/javascript; charset=utf-8";
    if (name.endsWith(QLatin1String(".css"))) return "text/css; charset=utf-8";
    if (name.endsWith(QLatin1String(".svg"))) return "image/svg+xml";
    if (name.endsWith(QLatin1String(".png"))) return "image/png";
    if (name.endsWith(QLatin1String(".ico"))) return "image/x-icon";
    return "application/octet-stream";
}

// The login page and what it loads (the stylesheets, which hold no data) need no credentials.
// Whether a Host header names this machine's loopback ("localhost", "127.0.0.1", "[::1]", with or
// without a port). Without a token the reads are open to whoever reaches the port, so a page of any
// site that the user's browser resolves to 127.0.0.1 (DNS rebinding) must not be answered.
bool isLoopbackHost(const std::string& host) {
    // Only the port is cut off: "localhost:8080" loses everything from its last colon, while
    // "[::1]:8080" is cut after the bracket, since the colons inside belong to the address. A name
    // with no closing bracket stays whole and matches nothing, as does an empty one.
    std::string name = host;
    if (!name.empty() && name.front() == '[') {
        name = name.substr(0, name.find(']') == std::string::npos ? name.size() : name.find(']') + 1);
    } else if (const std::size_t colon = name.rfind(':'); colon != std::string::npos) {
        name.resize(colon);
    }
    // Host names ignore case. The parameter is unsigned char because tolower is undefined for
    // negative values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name == "localhost" || name == "127.0.0.1" || name == "[::1]";
}

// A probe brings no token, and a logout must be able to clear the cookie of a session that has
// already ended. The other paths are compared whole, and under /static/ only stylesheets are open;
// scripts need credentials like the rest.
bool isOpenPath(const std::string& path) {
    const bool stylesheet = path.rfind("/static/", 0) == 0 && path.size() > 4 && path.compare(path.size() - 4, 4, ".css") == 0;
    return path == "/healthz" || path == "/readyz" || path == "/login" || path == "/logout" || stylesheet;
}

// A parameter that is missing or not a number gives the fallback and no error: hours=abc counts as
// 24. The range is left to the caller.
qint64 numberParam(const HttpRequest& req, const char* name, qint64 fallback) {
    if (!req.has_param(name)) return fallback;
    bool ok = false;
    const qint64 value = QString::fromStdString(req.get_param_value(name)).toLongLong(&ok);
    return ok ? value : fallback;
}

// The empty line ends the event. The data must hold no line feed, because what follows it would no
// longer belong to the data field.
void writeEvent(HttpDataSink& sink, const std::string& type, const std::string& data) {
    const std::string text = "event: " + type + "\ndata: " + data + "\n\n";
    sink.write(text.data(), text.size());
}

}  // namespace

// The hours are widened to 64 bits before they are multiplied: from 597 hours on, the milliseconds
// no longer fit in a signed 32-bit integer.
WebServer::WebServer(ProgramModel& model, ProgramActions* actions, Options options)
    : m_model(model),
      m_actions(actions),
      m_options(std::move(options)),
      m_instance(instanceLabel(model)),
      m_access(m_options.token.toStdString(), std::int64_t{m_options.sessionHours} * 3600 * 1000),
      m_publisher(std::make_unique<WebPublisher>(model, m_store)),
      m_http(std::make_unique<HttpServer>(m_options.limits, kMaxBodyBytes, kMaxHeaders)) {
    // The dashboard's files, read once from the resources: nothing is ever served from the disk.
    initDashboardResources();
    // The file :/web/login.html is stored under "login.html", the key that loginPage() looks up. A
    // name from a request is only compared with these keys and never joined to a path.
    QDirIterator files(QStringLiteral(":/web"), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QString name = path.mid(QStringLiteral(":/web/").size());
            m_files[name.toStdString()] = {file.readAll().toStdString(), contentType(name)};
        }
    }
    installRoutes();
}

WebServer::~WebServer() { stop(); }

// On failure the error text is set and m_running stays false, so a later stop() has nothing to do.
// The token is tested before the port is opened, so a refused configuration never accepts a
// connection.
bool WebServer::start(QString& error) {
    if (!isLoopbackHost(m_options.host) && m_options.token.isEmpty()) {
        error = QStringLiteral("Norrwisp: the web server would listen on %1, which is not a loopback address, "
                               "without a token: set token in [web] of norrwisp.ini or give --web-token-file FILE")
                    .arg(m_options.host);
        return false;
    }
    // The port that listen() returns, not the one asked for, is kept and goes into the origins
    // below. Zero or less means failure and is stored as 0.
    m_port = m_http->listen(m_options.host.toStdString(), m_options.port);
    if (m_port <= 0) {
        error = QStringLiteral("Norrwisp: the web server cannot listen on %1:%2: another program is using the port, "
                               "or the address is not one of this machine's")
                    .arg(m_options.host)
                    .arg(m_options.port);
        m_port = 0;
        return false;
    }
    // Access hook: the origins of this server's pages, now that the port is known.
    m_origins = OriginPolicy(OriginPolicy::originsFor(m_options.host.toStdString(), m_port, m_options.publicUrl.toStdString(), machineNames()));
    m_running = true;
    return true;
}

void WebServer::stop() {
    // The exchange lets only the first call after a successful start through. The destructor's
    // call then returns at once if the server was stopped before or never ran.
    if (!m_running.exchange(false)) {
        return;
    }
    // The flag comes first so that a handler waiting in onGuiThread() need not use up its limit.
    // The store is closed next, and the HTTP server, whose handlers use both, is stopped last.
    m_stopping = true;
    m_store.close();
    m_http->stop();
}

// When noteRequest() returns true, a refresh is queued and waited for; otherwise the published set
// is returned as it is. A wait that runs out is not reported: the caller gets what the store
// holds, which may be older or have null texts, and must cope with both.
WebDocumentSet WebServer::freshDocuments() {
    if (m_store.noteRequest()) {
        // Read before the refresh is queued. If the GUI thread published between the queueing and
        // this reading, the wait would be for a publication after that one and could last the
        // whole limit.
        const std::uint64_t generation = m_store.generation();
        QMetaObject::invokeMethod(m_publisher.get(), [publisher = m_publisher.get()] { publisher->refresh(); },
                                  Qt::QueuedConnection);
        m_store.waitForPublication(generation, m_options.publicationLimitMs);
    }
    return m_store.documents();
}

std::optional<ActionResult> WebServer::onGuiThread(std::function<ActionResult()> action, int limitMs) {
    // A stopping server does not wait out the whole limit.
    return callQueued(m_publisher.get(), std::move(action), limitMs, m_stopping);
}

// True means that the response is written and the caller must return. False does not mean that the
// token was right: a wrong one has been counted here, and the caller still has to refuse it.
bool WebServer::refusedGuess(const HttpRequest& req, HttpResponse& res, bool tokenRight) {
    if (!m_access.hasToken()) return false;
    // The wait is looked at before the token, so a right token is also answered with 429 while its
    // address has to wait, and the answer does not tell whether the token was right.
    if (const int wait = m_guesses.waitMs(req.remote_addr); wait > 0) {
        // Rounded up to whole seconds: 1 ms becomes 1 and 1500 ms becomes 2. Rounding down would
        // invite the client back too early.
        res.set_header("Retry-After", std::to_string((wait + 999) / 1000));
        if (req.path == "/login") {
            loginPage(res, 429, tooManyTriesText(wait));
        } else {
            failure(res, 429, "too many wrong tokens from this address: try again in " +
                                  std::to_string((wait + 999) / 1000) + " s");
        }
        return true;
    }
    if (!tokenRight) {
        const GuessLimiter::Failure wrong = m_guesses.fail(req.remote_addr);
        // Each wrong token is counted, but a console line is written only when the limiter asks
        // for one.
        if (wrong.notice) {
            ConsoleWriter::standardError().push(
                QByteArray::fromStdString(GuessLimiter::noticeText(req.remote_addr, wrong) + '\n'));
        }
    }
    return false;
}

void WebServer::loginPage(HttpResponse& res, int status, const std::string& message) const {
    const auto found = m_files.find("login.html");
    if (found == m_files.end()) {
        answer(res, 404, "not found\n", "text/plain; charset=utf-8");
        return;
    }
    answer(res, status,
           renderLoginPage(found->second.first, m_access.formToken(),
                           loginHint(m_access.hasToken() ? m_options.tokenSource : WebTokenSource::None), message),
           found->second.second.c_str());
}

std::string WebServer::cookie(const std::string& value, std::int64_t maxAgeS) const {
    // Secure follows the public address and not this connection, which may come from a proxy that
    // ends HTTPS in front of the server. On a site reached over plain HTTP the attribute would
    // keep the browser from sending the cookie back.
    const bool secure = OriginPolicy::normalize(m_options.publicUrl.toStdString()).rfind("https://", 0) == 0;
    return std::string(WebAccess::kCookieName) + '=' + value + "; HttpOnly; SameSite=Strict; Path=/; Max-Age=" +
           std::to_string(maxAgeS) + (secure ? "; Secure" : "");
}

void WebServer::login(const HttpRequest& req, HttpResponse& res) {
    // Only the body: a token in the address would stay in the history, the logs and the proxies.
    const std::string token = req.get_form_value("token");
    // Only the login gives the policy a second proof, the form token that loginPage() puts into
    // the page. Logout, control and settings pass false and rest on the Origin header alone.
    if (!m_origins.accepts(req.get_header_value("Origin"), m_access.formTokenValid(req.get_form_value("form")))) {
        loginPage(res, 403, "请求不是来自本服务器的登录页，请重新登录");
        return;
    }
    // Set early for all the redirects below; loginPage() and failure() overwrite it. A 303 makes
    // the browser follow with a GET, so reloading the next page does not post the token again.
    res.status = 303;
    if (!m_access.hasToken()) {
        res.set_header("Location", "/");
        return;
    }
    // This ends the request only while the address has to wait. A wrong token from an address that
    // may still try is counted here and then redirected below, where the failed parameter makes
    // the login page show its message.
    if (refusedGuess(req, res, m_access.tokenMatches(token))) return;
    if (!m_access.tokenMatches(token)) {
        res.set_header("Location", "/login?failed=1");
        return;
    }
    const std::string session = m_access.openSession();
    if (session.empty()) {
        failure(res, 503, "no session could be opened");
        return;
    }
    res.set_header("Set-Cookie", cookie(session, m_access.sessionLifetimeMs() / 1000));
    res.set_header("Location", "/");
}

void WebServer::logout(const HttpRequest& req, HttpResponse& res) {
    if (!m_origins.accepts(req.get_header_value("Origin"), false)) {
        failure(res, 403, "cross-origin request refused");
        return;
    }
    // A Cookie header can carry the same name more than once, so each session named in it is
    // closed, not just the first.
    for (const std::string& id : WebAccess::cookieValues(req.get_header_value("Cookie"), WebAccess::kCookieName)) {
        m_access.closeSession(id);
    }
    res.status = 303;
    // An empty value with an age of 0 makes the browser drop the cookie. cookie() gives it the
    // same path as at login, without which the browser would keep the old one.
    res.set_header("Set-Cookie", cookie("", 0));
    res.set_header("Location", "/login");
}

void WebServer::installRoutes() {
    installDefaults();
    installAccessCheck();
    installPageRoutes();
    installReadRoutes();
    installControlRoutes();
    installProbeRoutes();
}

void WebServer::installDefaults() {
    HttpServer& http = *m_http;
    // no-store keeps game data and pages out of browser and proxy caches. X-Frame-Options repeats
    // the policy's frame-ancestors for browsers that do not know the latter.
    http.set_default_headers({
        {"Content-Security-Policy", kContentSecurityPolicy},
        {"X-Content-Type-Options", "nosniff"},
        // Same-origin, not none: a browser then names this server's own pages in the Origin of their
        // POSTs (under no-referrer it sends "null"), while other sites still learn nothing.
        {"Referrer-Policy", "same-origin"},
        {"Cache-Control", "no-store"},
        {"X-Frame-Options", "DENY"},
    });
    // The server's own refusals (a malformed request, a full lane, an exception in a route).
    http.set_refusal_handler([](int status, const std::string& reason, HttpResponse& res) { failure(res, status, reason); });
    // New events reach the parked streams at once.
    m_store.setEventListener([this] { m_http->wakeStreams(); });
}

void WebServer::installAccessCheck() {
    // Before any route: the credentials of every path that needs them (a request with too many header
    // fields never gets here: the server refuses it).
    m_http->set_pre_routing_handler([this](const HttpRequest& req, HttpResponse& res) {
        // Comes before the open paths, so without a token even the probes and the login page are
        // refused under a foreign host name. With a token set, any Host is accepted and the
        // credentials decide.
        if (!m_access.hasToken() && !isLoopbackHost(req.get_header_value("Host"))) {
            failure(res, 421, "this server answers only for localhost, 127.0.0.1 and [::1] unless a token is set");
            return HttpServer::HandlerResponse::Handled;
        }
        if (isOpenPath(req.path)) {
            return HttpServer::HandlerResponse::Unhandled;
        }
        // Access hook: a bearer token is looked at only while its address may still guess.
        const WebAccess::Credentials credentials =
            m_access.credentialsOf(req.get_header_value("Authorization"), req.get_header_value("Cookie"));
        // Only a request with a bearer token can count as a guess; a stale cookie does not. A
        // wrong bearer token whose address need not wait yet passes this line and is judged by the
        // next test.
        if (credentials.bearerGiven && refusedGuess(req, res, credentials.bearerValid)) {
            return HttpServer::HandlerResponse::Handled;
        }
        // Without a token the reads are open to this machine. The writing routes refuse that case
        // themselves, so a new route that changes something must make the same test.
        if (!m_access.hasToken() || credentials.valid()) {
            return HttpServer::HandlerResponse::Unhandled;
        }
        // Someone opening the dashboard is led to the login page. Other requests get a plain 401,
        // since a script that asked for JSON could do nothing with a redirect to a form.
        if (req.path == "/" && req.method == "GET") {
            res.status = 303;
            res.set_header("Location", "/login");
        } else {
            failure(res, 401, "a token is needed: Authorization: Bearer TOKEN, or log in at /login");
        }
        return HttpServer::HandlerResponse::Handled;
    });
}

void WebServer::installPageRoutes() {
    HttpServer& http = *m_http;
    http.Get("/", [this](const HttpRequest&, HttpResponse& res) { staticFile("index.html", res); });
    http.Get("/login", [this](const HttpRequest& req, HttpResponse& res) {
        // Only the presence of the parameter counts, not its value; login() redirects here with
        // failed=1.
        loginPage(res, 200, req.has_param("failed") ? kWrongTokenText : "");
    });
    http.Get(R"(/static/([A-Za-z0-9_.-]+))", [this](const HttpRequest& req, HttpResponse& res) {
        staticFile(req.matches[1].str(), res);
    });
    http.Post("/login", [this](const HttpRequest& req, HttpResponse& res) { login(req, res); });
    http.Post("/logout", [this](const HttpRequest& req, HttpResponse& res) { logout(req, res); });
}

void WebServer::installReadRoutes() {
    HttpServer& http = *m_http;
    http.Get("/api/v1/positions", [this](const HttpRequest&, HttpResponse& res) {
        document(res, freshDocuments().positions);
    });
    // The pattern takes any number of digits on purpose: position 42 then reaches the handler and
    // gets a 404 that names it.
    http.Get(R"(/api/v1/positions/(\d+)/schedule)", [this](const HttpRequest& req, HttpResponse& res) {
        const int n = positionOf(req);
        if (n == 0) {
            failure(res, 404, "no position " + req.matches[1].str());
            return;
        }
        document(res, freshDocuments().schedules[n - 1]);
    });
    http.Get(R"(/api/v1/positions/(\d+)/history)", [this](const HttpRequest& req, HttpResponse& res) {
        const int n = positionOf(req);
        if (n == 0) {
            failure(res, 404, "no position " + req.matches[1].str());
            return;
        }
        history(req, res, n);
    });
    // A position's settings: read as the other reads are; written with PUT, checked as a control is.
    http.Get(R"(/api/v1/positions/(\d+)/settings)", [this](const HttpRequest& req, HttpResponse& res) { settings(req, res, false); });
    http.Put(R"(/api/v1/positions/(\d+)/settings)", [this](const HttpRequest& req, HttpResponse& res) { settings(req, res, true); });
    // Without this route a POST would look like an unknown path; the 405 and its Allow header tell
    // the client which methods exist.
    http.Post(R"(/api/v1/positions/(\d+)/settings)", [](const HttpRequest&, HttpResponse& res) {
        res.set_header("Allow", "GET, PUT");
        failure(res, 405, "the settings take GET and PUT");
    });
    http.Get("/api/v1/alerts", [this](const HttpRequest&, HttpResponse& res) {
        document(res, freshDocuments().alerts);
    });
    http.Get("/api/v1/events", [this](const HttpRequest& req, HttpResponse& res) { events(req, res); });
}

void WebServer::installControlRoutes() {
    HttpServer& http = *m_http;
    // Control: POST only; a GET on one of these paths is told so.
    const auto each = [this](ProgramActions& a, int n, ActionResult (ProgramActions::*act)(int)) { return (a.*act)(n); };
    const std::vector<std::pair<std::string, ActionResult (ProgramActions::*)(int)>> perPosition = {
        {"reload", &ProgramActions::reload}, {"open", &ProgramActions::open}, {"close", &ProgramActions::close}};
    for (const auto& [name, act] : perPosition) {
        const std::string pattern = R"(/api/v1/positions/(\d+)/)" + name;
        // Captured by value because the route is called long after this loop and its table are
        // gone. The member pointer needs its own initializer, as C++17 does not let a lambda
        // capture a structured binding by name.
        http.Post(pattern, [this, each, act = act](const HttpRequest& req, HttpResponse& res) {
            control(req, res, [each, act](ProgramActions& a, int n) { return each(a, n, act); }, true);
        });
    }
    http.Post(R"(/api/v1/positions/(\d+)/autoplay)", [this](const HttpRequest& req, HttpResponse& res) {
        Json::Value body;
        // The type is tested strictly: {"on":1} and {"on":"true"} get a 400. The object test must
        // come before the lookup, because JsonCpp does not allow a member lookup on an array or a
        // plain value.
        if (!parseJson(req.body, body) || !body.isObject() || !body["on"].isBool()) {
            failure(res, 400, "the body must be {\"on\":true} or {\"on\":false}");
            return;
        }
        const bool on = body["on"].asBool();
        control(req, res, [on](ProgramActions& a, int n) { return a.setAutoPlay(n, on); }, true);
    });
    http.Post("/api/v1/notify-test", [this](const HttpRequest& req, HttpResponse& res) {
        // With perPosition false the path is not searched for a number, and the action is given 0,
        // which it ignores.
        control(req, res, [](ProgramActions& a, int) { return a.notifyTest(); }, false);
    });
    http.Get(R"(/api/v1/positions/(\d+)/(reload|open|close|autoplay)|/api/v1/notify-test)",
             [](const HttpRequest&, HttpResponse& res) {
                 res.set_header("Allow", "POST");
                 failure(res, 405, "control takes POST only");
             });
}

void WebServer::installProbeRoutes() {
    HttpServer& http = *m_http;
    http.Get("/metrics", [this](const HttpRequest&, HttpResponse& res) {
        // Null until something has been published. The scrape still succeeds then, with the
        // process's lines and the guess counters alone.
        const WebText model = freshDocuments().metrics;
        answer(res, 200, (model ? *model : std::string()) + processMetricsText(m_instance, readProcessUsage()) +
                             m_guesses.metricsText("norrwisp_instance=\"" + escapeLabelValue(m_instance.toStdString()) + "\""),
               "text/plain; version=0.0.4; charset=utf-8");
    });
    // The probes have a lane of their own: no load on the API delays them.
    http.Get(
        "/healthz",
        [this](const HttpRequest&, HttpResponse& res) {
            probe(res, "ok", [this] {
                // The text goes along even when the engine is listening; probe() uses it only when
                // the first value is false.
                return ActionResult{m_model.engineListening(), QStringLiteral("the engine is not listening")};
            });
        },
        HttpServer::Lane::Probe);
    http.Get(
        "/readyz",
        [this](const HttpRequest&, HttpResponse& res) {
            probe(res, "ready", [this] {
                const Readiness now = readinessOf(m_model);
                return ActionResult{now.ready, now.reason};
            });
        },
        HttpServer::Lane::Probe);
}

// The check runs on the GUI thread, so a probe also tests that this thread still handles its
// events: no answer within the limit is a 503, just like a negative answer.
void WebServer::probe(HttpResponse& res, const char* okText, std::function<ActionResult()> check) {
    const char* const text = "text/plain; charset=utf-8";
    const auto result = onGuiThread(std::move(check), kHealthLimitMs);
    if (!result) {
        answer(res, 503, "the GUI thread did not answer within 2 s\n", text);
    } else if (!result->ok) {
        answer(res, 503, result->text.toStdString() + '\n', text);
    } else {
        answer(res, 200, std::string(okText) + '\n', text);
    }
}

// The tests run from the general to the particular: token, origin, position, then the action
// itself. A request that may not control anything is refused before it learns whether its position
// exists.
void WebServer::control(const HttpRequest& req, HttpResponse& res,
                        const std::function<ActionResult(ProgramActions&, int position)>& action, bool perPosition) {
    if (!m_access.hasToken()) {
        failure(res, 403, kNoTokenForControl);
        return;
    }
    if (!m_origins.accepts(req.get_header_value("Origin"), false)) {
        failure(res, 403, "cross-origin request refused");
        return;
    }
    const int n = perPosition ? positionOf(req) : 0;
    if (perPosition && n == 0) {
        failure(res, 404, "no position " + req.matches[1].str());
        return;
    }
    // Without an actions object there is no result, and the client gets the same 503 as after a
    // timeout. The closure holds copies of the pointer, the action and the number, so it does not
    // depend on this call's variables if it runs after the wait has ended.
    ProgramActions* actions = m_actions;
    const auto result = actions ? onGuiThread([actions, action, n] { return action(*actions, n); },
                                              m_options.actionLimitMs)
                                : std::nullopt;
    if (!result) {
        failure(res, 503, "the program did not answer in time");
        return;
    }
    if (!result->ok) {
        // The status is taken from the wording: a refusal that starts with "no position" becomes
        // 404, any other 409. Changing that text in the actions therefore changes the status
        // clients see.
        failure(res, result->text.startsWith(QStringLiteral("no position")) ? 404 : 409, result->text.toStdString());
        return;
    }
    Json::Value doc(Json::objectValue);
    doc["ok"] = true;
    doc["result"] = result->text.toStdString();
    answer(res, 200, writeJson(doc));
}

void WebServer::settings(const HttpRequest& req, HttpResponse& res, bool put) {
    // Reading needs no more than the access check has granted; only a PUT must pass the token and
    // origin tests of a control.
    if (put && !m_access.hasToken()) {
        failure(res, 403, kNoTokenForControl);
        return;
    }
    if (put && !m_origins.accepts(req.get_header_value("Origin"), false)) {
        failure(res, 403, "cross-origin request refused");
        return;
    }
    const int n = positionOf(req);
    if (n == 0) {
        failure(res, 404, "no position " + req.matches[1].str());
        return;
    }
    SettingsActions* actions = m_settings;
    // Shared with the closure, which also has its own copy of the body: if it runs after this
    // handler has given up, it still writes to live memory. The name hides the free function
    // answer(), hence the qualified calls further down.
    auto answer = std::make_shared<SettingsAnswer>();
    const std::string body = req.body;
    const auto done = actions ? onGuiThread(
                                    [actions, answer, n, put, body] {
                                        *answer = put ? actions->putPositionSettings(n, body) : actions->positionSettings(n);
                                        // Says only that the call ran. Whether the settings were
                                        // read or saved is told by the kind in the shared answer.
                                        return ActionResult{true, {}};
                                    },
                                    m_options.actionLimitMs)
                              : std::nullopt;
    if (!done) {
        failure(res, 503, "the program did not answer in time");
        return;
    }
    switch (answer->kind) {
    case SettingsAnswer::Kind::NoPosition: failure(res, 404, answer->error.toStdString()); return;
    case SettingsAnswer::Kind::Invalid: failure(res, 400, answer->error.toStdString()); return;
    case SettingsAnswer::Kind::Failed: failure(res, 500, answer->error.toStdString()); return;
    case SettingsAnswer::Kind::Done: break;
    }
    // The settings' JSON is put into the reply as text, without being parsed again, so it must be
    // one complete JSON value.
    if (!put) {
        ::norr::gui::answer(res, 200, answer->json + '\n');
        return;
    }
    ::norr::gui::answer(res, 200, "{\"ok\":true,\"result\":\"settings " + std::to_string(n) + " saved\",\"settings\":" + answer->json + "}\n");
}

void WebServer::history(const HttpRequest& req, HttpResponse& res, int n) {
    const qint64 now = historyNow();
    // Zero and negative hours become 1, and 1000 becomes 744.
    const qint64 hours = std::clamp<qint64>(numberParam(req, "hours", 24), 1, kMaxHistoryHours);
    // The later of the two bounds wins, so since can shorten the window but not extend it: with
    // hours=24 and a since of two days ago, the reply starts 24 hours ago.
    const qint64 from = std::max(now - hours * kMsPerHour, numberParam(req, "since", 0));
    Json::Value doc(Json::objectValue);
    doc["position"] = n;
    doc["from"] = Json::Int64(from);
    doc["to"] = Json::Int64(now);
    Json::Value figures(Json::arrayValue);
    Json::Value chores(Json::arrayValue);
    Json::Value log(Json::arrayValue);
    // A reader of this thread's own: its database connection lives and ends here.
    HistoryReader reader(m_options.historyPath);
    // If the database does not open, the three arrays stay empty, and the test after the loops
    // decides whether that is an error.
    if (reader.isOpen()) {
        // The step handed to the reader is the window divided by 720: 24 hours are 86,400,000 ms,
        // which gives 120,000 ms, or two minutes. The lower bound of 1 keeps the step positive
        // when the window is tiny or since lies in the future.
        for (const FigureRecord& f : reader.figureSeries(n, from, std::max<qint64>(1, (now - from) / kHistoryFigurePoints))) {
            Json::Value v(Json::objectValue);
            v["at"] = Json::Int64(f.time);
            v["name"] = f.name.toStdString();
            v["level"] = f.level;
            v["gold"] = f.gold;
            v["exp"] = f.exp;
            v["maxExp"] = f.maxExp;
            v["stamina"] = f.stamina;
            v["hp"] = f.hp;
            v["maxHp"] = f.maxHp;
            v["point"] = f.point;
            figures.append(v);
        }
        for (const OutcomeRecord& o : reader.outcomes(n, from, kHistoryOutcomes)) {
            Json::Value v(Json::objectValue);
            v["at"] = Json::Int64(o.time);
            v["family"] = o.chore.toStdString();
            // "success" is true for a chore done now, false for one that failed or was found done already;
            // "result" tells the three apart.
            v["success"] = o.result == ChoreResult::Success;
            v["result"] = choreResultName(o.result).toStdString();
            chores.append(v);
        }
        for (const LogRecord& l : reader.logLines(n, from, kHistoryLogLines)) {
            Json::Value v(Json::objectValue);
            v["at"] = Json::Int64(l.time);
            v["text"] = l.text.toStdString();
            log.append(v);
        }
    }
    // Tested after the reading, so a failure halfway gives a 500 and not a history with gaps. A
    // missing database is no error: the reply is then a 200 with empty arrays.
    if (!reader.ok() && !reader.isMissing()) {
        failure(res, 500, reader.error().toStdString());
        return;
    }
    doc["figures"] = figures;
    doc["chores"] = chores;
    doc["log"] = log;
    answer(res, 200, writeJson(doc));
}

void WebServer::events(const HttpRequest& req, HttpResponse& res) {
    // Published before the stream counts as demand (an open stream would make the demand look alive).
    freshDocuments();
    // Access hook: the stream is its session's, or its address's for a client without one; it ends
    // with the session.
    const std::string session =
        m_access.credentialsOf(req.get_header_value("Authorization"), req.get_header_value("Cookie")).session;
    // The owner's key has a prefix, so that an address and a session can never be taken for each
    // other. An id of 0 means that no stream was opened.
    const std::uint64_t id =
        m_store.openStream(session.empty() ? "address " + req.remote_addr : "session " + session, req.remote_addr);
    if (id == 0) {
        failure(res, 503, "the server is stopping");
        return;
    }
    struct Stream {
        bool started = false;
        std::int64_t nextEvent = 0;
        std::chrono::steady_clock::time_point stateDue;
    };
    // The provider is called again and again after this handler has returned, so the stream's
    // progress must live in shared storage and not in local variables.
    auto stream = std::make_shared<Stream>();
    // Asks a reverse proxy that knows this header to pass events on at once instead of collecting
    // them.
    res.set_header("X-Accel-Buffering", "no");
    res.set_chunked_content_provider(
        "text/event-stream",
        [this, stream, id, session](size_t, HttpDataSink& sink) {
            // On the server's poll thread: it never waits, and writes nothing when nothing is due.
            const auto now = std::chrono::steady_clock::now();
            // The first call sends the present state and the backlog. The number of the next event
            // comes from the same startStream() call, so that the live events follow on from that
            // backlog.
            if (!stream->started) {
                const WebSnapshotStore::StreamStart start = m_store.startStream();
                if (start.state) writeEvent(sink, "state", *start.state);
                for (const WebText& line : start.backlog) writeEvent(sink, "log", *line);
                stream->started = true;
                stream->nextEvent = start.nextEvent;
                stream->stateDue = now + std::chrono::milliseconds(kStreamStateMs);
                return true;
            }
            std::vector<WebEvent> events;
            // The session is checked on every call, so a logout or an expiry also ends streams
            // that are already open. Events taken in that same call are dropped. True is returned
            // because done() has ended the response in an orderly way.
            if (!m_store.takeEvents(id, stream->nextEvent, 0, events) ||
                (!session.empty() && !m_access.sessionValid(session))) {
                sink.done();
                return true;
            }
            for (const WebEvent& event : events) writeEvent(sink, event.type, *event.data);
            if (now >= stream->stateDue) {
                // Keeps the demand alive while a client is listening; without it the publisher
                // would stop rebuilding. The result is ignored, since waiting for a refresh would
                // hold up the poll thread and with it the other streams.
                m_store.noteRequest();
                if (const WebText state = m_store.documents().state) writeEvent(sink, "state", *state);
                // Counted from the due time and not from now, so small delays do not add up: due
                // at 1000 ms and served at 1030, the next state is due at 2000.
                stream->stateDue += std::chrono::milliseconds(kStreamStateMs);
                // After a longer gap the missed states are skipped: due at 1000 ms but served at
                // 3500, the next one is set to 4500 and not sent in a burst.
                if (stream->stateDue < now) stream->stateDue = now + std::chrono::milliseconds(kStreamStateMs);
            }
            return true;
        },
        [this, id](bool) { m_store.closeStream(id); });
}

// The map is filled in the constructor and only read afterwards, so handlers on several threads
// can use it without a lock.
void WebServer::staticFile(const std::string& name, HttpResponse& res) const {
    const auto found = m_files.find(name);
    if (found == m_files.end()) {
        answer(res, 404, "not found\n", "text/plain; charset=utf-8");
        return;
    }
    answer(res, 200, found->second.first, found->second.second.c_str());
}

}  // namespace norr::gui
