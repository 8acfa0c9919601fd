// Who may do what, and the limits on requests, as one table of cases against a server with a token (and
// one without), plus the login cookie and a client that trickles its request.
#include <QTcpSocket>
#include <chrono>
#include <future>

#include "WebFixture.h"

namespace norr::gui {
namespace {

// Sends real HTTP requests to a running server and checks status, body and headers. The main test
// starts the server once with a token and once without, and sends to each the rows meant for it;
// every row's answer must carry the same protective headers. The other tests follow a login from
// its form post to a control request made with the cookie, and hold a connection open with a slow
// request while another client is served. A server must be started before a request is sent,
// because the port is known only then.
class WebSecurityTest : public WebFixture {};

struct Answer {
    // Stays 0 when no HTTP answer came, a value no row expects, so a dropped connection fails the
    // status check.
    int status = 0;
    std::string body;
    httplib::Headers headers;
};

Answer answerOf(const httplib::Result& res) {
    // A result without a response must not be dereferenced; a connection error ends here.
    if (!res) return {};
    return {res->status, res->body, res->headers};
}

TEST_F(WebSecurityTest, RefusalsAndLimits) {
    const std::string bearer = std::string("Bearer ") + kToken;
    const std::string wrong = "Bearer not-the-token";
    struct Case {
        const char* name;
        bool tokenSet;
        // The port comes in as an argument because the table is built before either server is
        // started.
        std::function<httplib::Result(httplib::Client&, int serverPort)> request;
        int status;
        std::string body;  // a part of the answer's body; empty: not checked
    };
    const std::vector<Case> cases = {
        {"wrong token on the API", true,
         [&](httplib::Client& c, int) { return c.Get("/api/v1/positions", {{"Authorization", wrong}}); }, 401,
         R"("error":"a token is needed: Authorization: Bearer TOKEN, or log in at /login")"},
        {"wrong token on /metrics", true,
         [&](httplib::Client& c, int) { return c.Get("/metrics", {{"Authorization", wrong}}); }, 401, ""},
        {"the dashboard without credentials goes to the login", true,
         [](httplib::Client& c, int) { return c.Get("/"); }, 303, ""},
        {"the login page needs none", true, [](httplib::Client& c, int) { return c.Get("/login"); }, 200, ""},
        {"control POST without token or cookie", true,
         [](httplib::Client& c, int) { return c.Post("/api/v1/positions/1/reload", "", "text/plain"); }, 401, ""},
        {"control without a token set", false,
         [](httplib::Client& c, int) { return c.Post("/api/v1/positions/1/reload", "", "text/plain"); }, 403,
         R"({"error":"control needs a token: set token in [web] of norrwisp.ini","ok":false})"},
        {"without a token, a host name that is not loopback (DNS rebinding)", false,
         [](httplib::Client& c, int) { return c.Get("/api/v1/positions", {{"Host", "evil.example:10080"}}); }, 421,
         "only for localhost"},
        {"without a token, localhost by name", false,
         [](httplib::Client& c, int port) {
             // The host name is compared without regard to case, and the port after it does not
             // spoil the match.
             return c.Get("/api/v1/positions", {{"Host", "LocalHost:" + std::to_string(port)}});
         },
         200, ""},
        {"with a token, any host name with the token", true,
         [&](httplib::Client& c, int) {
             // The same kind of foreign host name gets 421 from the server without a token. Here
             // the bearer token decides, so the Host header may name anything.
             return c.Get("/api/v1/positions", {{"Host", "norrwisp.lan:10080"}, {"Authorization", bearer}});
         },
         200, ""},
        {"reads are open without a token set", false,
         [](httplib::Client& c, int) { return c.Get("/api/v1/alerts"); }, 200, ""},
        {"cross-origin POST", true,
         [&](httplib::Client& c, int) {
             // The token is right and the answer is still 403: a foreign Origin is refused
             // whatever credentials come with it.
             return c.Post("/api/v1/positions/1/reload", {{"Authorization", bearer}, {"Origin", "http://evil.example"}},
                           "", "text/plain");
         },
         403, "cross-origin request refused"},
        {"same-origin POST", true,
         [&](httplib::Client& c, int serverPort) {
             // The Origin has to name the port the server really listens on, since a different
             // port is a different origin.
             return c.Post("/api/v1/positions/1/reload",
                           {{"Authorization", bearer}, {"Origin", "http://127.0.0.1:" + std::to_string(serverPort)}}, "",
                           "text/plain");
         },
         200, "reloaded 1"},
        {"GET on a control endpoint", true,
         [&](httplib::Client& c, int) { return c.Get("/api/v1/positions/1/reload", {{"Authorization", bearer}}); },
         405, "control takes POST only"},
        {"a body past 16 KiB", true,
         [&](httplib::Client& c, int) {
             // 17 * 1024 is 17,408 bytes, just past the limit of 16,384.
             return c.Post("/api/v1/positions/1/autoplay", {{"Authorization", bearer}}, std::string(17 * 1024, ' '),
                           "application/json");
         },
         413, ""},
        {"more than 64 header fields", true,
         [&](httplib::Client& c, int) {
             // With the 70 fillers this makes at least 71 fields, past the 64 allowed. The valid
             // token makes sure that the refusal is not about credentials.
             httplib::Headers headers{{"Authorization", bearer}};
             for (int i = 0; i < 70; ++i) headers.emplace("X-Filler-" + std::to_string(i), "x");
             return c.Get("/api/v1/positions", headers);
         },
         431, "too many header fields"},
        {"no file of the disk", true,
         [&](httplib::Client& c, int) { return c.Get("/static/..%2Fdata", {{"Authorization", bearer}}); }, 404, ""},
    };
    for (const bool tokenSet : {true, false}) {
        // An empty string starts the server without a token, which leaves reads open to loopback
        // host names and refuses control.
        startServer(tokenSet ? QString::fromLatin1(kToken) : QString());
        for (const Case& c : cases) {
            // A row counts for one of the two servers only; the same request can have another
            // status on the other, such as 401 or 403 for a control post.
            if (c.tokenSet != tokenSet) continue;
            SCOPED_TRACE(c.name);
            const Answer a = answerOf(run([&](httplib::Client& client) { return c.request(client, port); }));
            EXPECT_EQ(a.status, c.status) << a.body;
            if (!c.body.empty()) {
                EXPECT_NE(a.body.find(c.body), std::string::npos) << a.body;
            }
            // Every answer carries the page rules, refusals too, and never a CORS grant.
            const auto csp = a.headers.find("Content-Security-Policy");
            // The policy is compared as a whole, so any loosened or added directive fails. A
            // missing header compares as empty text instead of reading past the end of the map.
            EXPECT_EQ(csp == a.headers.end() ? std::string() : csp->second,
                      std::string("default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
                                  "connect-src 'self'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'"));
            // Exactly one: a header sent twice fails too.
            EXPECT_EQ(a.headers.count("X-Content-Type-Options"), 1u);
            EXPECT_EQ(a.headers.count("Referrer-Policy"), 1u);
            EXPECT_EQ(a.headers.count("Access-Control-Allow-Origin"), 0u);
        }
        server->stop();
    }

    // A listen address beyond this machine without a token: the server does not start.
    WebServer::Options open;
    // No token is set in these options, and that together with the address is what makes the start
    // fail.
    open.host = QStringLiteral("0.0.0.0");
    WebServer exposed(model, &actions, open);
    QString error;
    EXPECT_FALSE(exposed.start(error));
    EXPECT_EQ(error, "Norrwisp: the web server would listen on 0.0.0.0, which is not a loopback address, without a "
                     "token: set token in [web] of norrwisp.ini or give --web-token-file FILE");
    // A port in use: neither.
    startServer();
    WebServer::Options taken;
    // Takes the port of the server started just above, which must still be running for the clash
    // to happen.
    taken.port = static_cast<quint16>(port);
    WebServer second(model, &actions, taken);
    EXPECT_FALSE(second.start(error));
    // Only the beginning is compared, because the port that follows changes from run to run.
    EXPECT_TRUE(error.startsWith("Norrwisp: the web server cannot listen on 127.0.0.1:")) << error.toStdString();
}

TEST_F(WebSecurityTest, LoginSetsASessionCookie) {
    startServer();
    const auto refused = run([](httplib::Client& c) { return c.Post("/login", "token=wrong", "application/x-www-form-urlencoded"); });
    ASSERT_TRUE(refused);
    // A wrong token is answered with a redirect as well, so the status does not tell success from
    // failure. The missing cookie does.
    EXPECT_EQ(refused->status, 303);
    EXPECT_EQ(refused->get_header_value("Set-Cookie"), "");
    const auto login = run([](httplib::Client& c) {
        return c.Post("/login", std::string("token=") + kToken, "application/x-www-form-urlencoded");
    });
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 303);
    EXPECT_EQ(login->get_header_value("Location"), "/");
    const std::string cookie = login->get_header_value("Set-Cookie");
    ASSERT_EQ(cookie.find("norrwisp_session="), 0u) << cookie;
    // Keeps name and value up to the first semicolon, which is the part a browser sends back.
    const std::string id = cookie.substr(0, cookie.find(';'));
    EXPECT_EQ(id.size(), std::string("norrwisp_session=").size() + 64);
    // 86400 s is 24 hours. HttpOnly keeps the cookie from page scripts, and SameSite=Strict keeps
    // browsers from sending it with requests that other sites start.
    EXPECT_EQ(cookie.substr(cookie.find(';')), "; HttpOnly; SameSite=Strict; Path=/; Max-Age=86400");

    const auto reload = run([&](httplib::Client& c) {
        // Sends no Authorization header, so the cookie alone has to open the control request.
        return c.Post("/api/v1/positions/2/reload", {{"Cookie", "other=1; " + id}}, "", "text/plain");
    });
    ASSERT_TRUE(reload);
    EXPECT_EQ(reload->status, 200);
    EXPECT_EQ(actions.calls, std::vector<std::string>{"reload 2"});
    const auto forged = run([](httplib::Client& c) {
        // Right name and right length, but an id the server never gave out.
        return c.Get("/api/v1/positions", {{"Cookie", "norrwisp_session=" + std::string(64, 'a')}});
    });
    ASSERT_TRUE(forged);
    EXPECT_EQ(forged->status, 401);
}

TEST_F(WebSecurityTest, TricklingClientIsCutOffWithoutBlockingOthers) {
    WebServer::Options options;
    // The client below sends a byte well within every 1000 ms, so the read timeout never strikes;
    // only this limit on the whole request can end it.
    options.limits.requestLimitMs = 1500;
    options.limits.readTimeoutMs = 1000;
    startServer(QString::fromLatin1(kToken), options);
    // Written by the client's thread and read by the test's, hence atomic.
    std::atomic<bool> cut{false};
    auto trickler = std::async(std::launch::async, [&] {
        // Created inside the thread that uses it, as a Qt socket may not be used from another
        // thread.
        QTcpSocket socket;
        socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
        // Results below zero are failures: -1 for no connection, -2 for never cut off. Otherwise
        // the result is the time until the cut in milliseconds.
        if (!socket.waitForConnected(2000)) return -1;
        // The empty line that ends the headers is never sent, so the request stays unfinished and
        // the bytes that follow only lengthen X-Slow.
        socket.write("GET /api/v1/positions HTTP/1.1\r\nHost: x\r\nX-Slow: ");
        const auto start = std::chrono::steady_clock::now();
        // One byte every 200 ms: each read is within the read timeout, the whole request is not.
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(8)) {
            socket.write("a");
            socket.waitForBytesWritten(200);
            // Serves as the pause between bytes too. The state is checked as well, because the
            // wait also returns false when the socket was already closed before it began.
            if (socket.waitForDisconnected(200) || socket.state() != QAbstractSocket::ConnectedState) {
                cut = true;
                return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - start).count());
            }
        }
        return -2;
    });
    // Meanwhile another client is answered.
    const auto other = get("/api/v1/alerts");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200);
    // Shows that the other answer came while the slow connection was still open, not after it had
    // been cut.
    EXPECT_FALSE(cut.load());
    // Polls without blocking the test's thread. 12 s is more than the client can take: 2 s to
    // connect and about 8 s of sending.
    ASSERT_TRUE(pumpUntil([&] { return trickler.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 12000));
    const int cutAfterMs = trickler.get();
    EXPECT_GT(cutAfterMs, 0) << "the trickling client was never cut off";
    // Leaves room above the 1500 ms limit for a slow machine, yet is well below the 8 s after
    // which the client gives up by itself.
    EXPECT_LT(cutAfterMs, 4000);
}

}  // namespace
}  // namespace norr::gui
