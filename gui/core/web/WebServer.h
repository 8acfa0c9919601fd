// The program's embedded web server (off unless [web] enabled or --web): the dashboard and its login
// page, the JSON API, the event stream, /metrics, /healthz and /readyz, on HttpServer (libmicrohttpd's
// poll thread and two lanes of workers), so an idle, slow or flooding client never reaches the GUI
// thread and never holds the threads the others need.
//
// What crosses threads: the GUI thread publishes the documents into the store (WebPublisher, only while
// they are wanted) and the handlers read them there; a control request hands its action to the GUI
// thread with a queued call and waits for the answer a bounded time (503 when none comes); the history
// is read on the handler's own thread with a reader (a database connection) of its own.
//
// Threads: construct, start and stop on the GUI thread; the routes run on HttpServer's workers (the
// probes on their lane), the event stream's provider on its poll thread (never waiting: it takes what
// the store has). The server owns the store, the publisher and the HTTP layer; the store's lock guards
// what they share.
#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "state/ProgramActions.h"
#include "state/ProgramModel.h"
#include "state/SettingsActions.h"
#include "web/HttpServer.h"
#include "web/GuessLimiter.h"
#include "web/OriginPolicy.h"
#include "web/WebAccess.h"
#include "web/WebSettings.h"
#include "web/WebSnapshotStore.h"

namespace norr::gui {

class WebPublisher;

class WebServer {
public:
    static constexpr std::size_t kMaxBodyBytes = 16 * 1024;
    static constexpr std::size_t kMaxHeaders = 64;
    static constexpr int kHealthLimitMs = 2000;

    struct Options {
        QString host = QStringLiteral("127.0.0.1");
        quint16 port = 0;   // 0: any free port (tests)
        QString token;      // empty: reads open, no control
        WebTokenSource tokenSource = WebTokenSource::IniFile;  // what the login page names
        QString publicUrl;  // [web] public_url: another origin of the pages, and https makes the cookie Secure
        int sessionHours = kDefaultSessionHours;
        QString historyPath;
        HttpServer::Limits limits;
        int actionLimitMs = 3000;       // a control request's wait for the GUI thread
        int publicationLimitMs = 1000;  // a request's wait for the first documents after a quiet spell
    };

    // `actions` may be null: every control request then answers 503.
    WebServer(ProgramModel& model, ProgramActions* actions, Options options);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // The settings API's actions (GET and PUT /api/v1/positions/N/settings); while they are null,
    // those answer 503. Set before start().
    void setSettingsActions(SettingsActions* actions) { m_settings = actions; }

    // Binds and starts answering; false with a message for the user when it cannot.
    bool start(QString& error);
    // Ends every stream, stops answering and joins the server's threads. Also done by the destructor.
    void stop();
    int port() const { return m_port; }

private:
    // Every route, in the order the server matches them: the defaults, the access check, the pages,
    // the reads, the controls, the metrics and probes.
    void installRoutes();
    // The headers of every answer, the server's own refusals, and the streams' wake-up.
    void installDefaults();
    // The Host check and the credentials, before any route.
    void installAccessCheck();
    // The dashboard, its static files and the login page.
    void installPageRoutes();
    // The API's reads (positions, schedules, history, alerts, the event stream) and a position's
    // settings, read with GET and written with PUT.
    void installReadRoutes();
    // The controls: POST only, a GET on one is told so.
    void installControlRoutes();
    // /metrics, /healthz and /readyz.
    void installProbeRoutes();
    // The documents, published fresh if nobody had asked for a while.
    WebDocumentSet freshDocuments();
    // Runs `action` on the GUI thread; nullopt when it did not answer within `limitMs`.
    std::optional<ActionResult> onGuiThread(std::function<ActionResult()> action, int limitMs);
    // Access hooks: the guess limit before a token is looked at (true: answered, 429), the notice of a
    // wrong one, the login page, the session's cookie.
    bool refusedGuess(const HttpRequest& req, HttpResponse& res, bool tokenRight);
    void loginPage(HttpResponse& res, int status, const std::string& message) const;
    void login(const HttpRequest& req, HttpResponse& res);
    void logout(const HttpRequest& req, HttpResponse& res);
    std::string cookie(const std::string& value, std::int64_t maxAgeS) const;
    // /healthz and /readyz: decided on the GUI thread when asked, so they tell of the model as it is;
    // 200 with `okText` when `check` holds, else 503 with its text, or when the GUI thread does not
    // answer within kHealthLimitMs.
    void probe(HttpResponse& res, const char* okText, std::function<ActionResult()> check);
    void control(const HttpRequest& req, HttpResponse& res,
                 const std::function<ActionResult(ProgramActions&, int position)>& action, bool perPosition);
    void history(const HttpRequest& req, HttpResponse& res, int position);
    void settings(const HttpRequest& req, HttpResponse& res, bool put);
    void events(const HttpRequest& req, HttpResponse& res);
    void staticFile(const std::string& name, HttpResponse& res) const;

    ProgramModel& m_model;
    ProgramActions* m_actions;
    SettingsActions* m_settings = nullptr;
    const Options m_options;
    const QString m_instance;  // the metrics' instance label
    WebAccess m_access;
    OriginPolicy m_origins{{}};  // set in start(), once the port is known
    GuessLimiter m_guesses;
    WebSnapshotStore m_store;
    std::unique_ptr<WebPublisher> m_publisher;  // GUI thread; the queued calls' context
    std::unique_ptr<HttpServer> m_http;
    std::map<std::string, std::pair<std::string, std::string>> m_files;  // name -> (content, type)
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopping{false};
    int m_port = 0;
};

}  // namespace norr::gui
