// The login as browsers send it (their own origin, "null" with the page's form token, or no Origin), the
// failed login's page, the cookie's lifetime and Secure, the logout, the guess limit on logins and bearer
// tokens, and the event streams of a session, against a server on a loopback port.
#include <future>
#include <mutex>
#include <regex>

#include "Clock.h"
#include "WebFixture.h"

namespace norr::gui {
namespace {

class WebLoginTest : public WebFixture {
protected:
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port); }
    // The form token of a login page fetched now.
    std::string formToken() {
        const auto page = get("/login", false);
        std::smatch m;
        const std::string body = page ? page->body : std::string();
        return std::regex_search(body, m, std::regex(R"re(name="form" value="([^"]+)")re")) ? m[1].str() : std::string();
    }
    httplib::Result login(const std::string& body, httplib::Headers headers = {}, const std::string& path = "/login") {
        return run([=](httplib::Client& c) { return c.Post(path.c_str(), headers, body, "application/x-www-form-urlencoded"); });
    }
    static std::string sessionOf(const httplib::Result& res) {
        const std::string cookie = res ? res->get_header_value("Set-Cookie") : std::string();
        return cookie.substr(0, cookie.find(';'));
    }
    int statusWithCookie(const std::string& path, const std::string& cookie) {
        const auto res = run([&](httplib::Client& c) { return c.Get(path.c_str(), {{"Cookie", cookie}}); });
        return res ? res->status : 0;
    }
    static constexpr const char* kStrong = "Zq4-hV9x_Lw2Rk7pT3mY";
};

TEST_F(WebLoginTest, BrowsersOriginsAndTheFailedLoginsPage) {
    startServer(QString::fromLatin1(kStrong));
    const std::string right = std::string("token=") + kStrong;
    struct Case {
        const char* name;
        std::string origin;  // empty: none sent
        std::string host;    // empty: the client's own
        bool withFormToken;
        std::string body;
        std::string path;
        int status;
        std::string location;
        bool session;
    };
    const std::vector<Case> cases = {
        {"the server's own origin", origin(), "", false, right, "/login", 303, "/", true},
        {"localhost for 127.0.0.1", "http://localhost:" + std::to_string(port), "", false, right, "/login", 303, "/", true},
        {"Origin null with the page's form token", "null", "", true, right, "/login", 303, "/", true},
        {"no Origin (curl)", "", "", false, right, "/login", 303, "/", true},
        {"Origin null without a form token", "null", "", false, right, "/login", 403, "", false},
        {"another origin with its page's form token", "http://127.0.0.1:1", "", true, right, "/login", 403, "", false},
        {"another site naming itself in Host too", "http://evil.example", "evil.example", false, right, "/login", 403, "", false},
        {"a wrong token", origin(), "", true, "token=wrong&form=x", "/login", 303, "/login?failed=1", false},
        {"the token in the query string", origin(), "", false, "", std::string("/login?token=") + kStrong, 303,
         "/login?failed=1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        httplib::Headers headers;
        if (!c.origin.empty()) headers.emplace("Origin", c.origin);
        if (!c.host.empty()) headers.emplace("Host", c.host);
        std::string body = c.body;
        if (c.withFormToken) body += "&form=" + formToken();
        const auto res = login(body, headers, c.path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << res->body;
        EXPECT_EQ(res->get_header_value("Location"), c.location);
        EXPECT_EQ(!sessionOf(res).empty(), c.session);
        if (c.status == 403) {
            // A page, not JSON.
            EXPECT_NE(res->get_header_value("Content-Type").find("text/html"), std::string::npos);
            EXPECT_NE(res->body.find("请求不是来自本服务器的登录页"), std::string::npos);
        }
        if (c.session) EXPECT_EQ(statusWithCookie("/api/v1/positions", sessionOf(res)), 200);
    }
    const auto failed = get("/login?failed=1", false);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 200);
    EXPECT_NE(failed->body.find(">令牌错误</output>"), std::string::npos) << failed->body;
    EXPECT_NE(failed->body.find("令牌见 norrwisp.ini 的 [web] 组 token。"), std::string::npos);
    const auto fresh = get("/login", false);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->body.find("令牌错误"), std::string::npos);
    EXPECT_EQ(fresh->get_header_value("Referrer-Policy"), "same-origin");
    // A control from another origin with a good session: refused, and nothing done.
    const std::string session = sessionOf(login(right));
    for (const std::string& other : {std::string("http://evil.example"), std::string("null"), std::string("http://127.0.0.1:1")}) {
        const auto res = run([&](httplib::Client& c) {
            return c.Post("/api/v1/positions/1/reload", {{"Cookie", session}, {"Origin", other}, {"Host", "evil.example"}}, "",
                          "text/plain");
        });
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 403) << other;
    }
    EXPECT_TRUE(actions.calls.empty());
}

TEST_F(WebLoginTest, CookieLifetimeSecureAndLogout) {
    ManualClock clock;
    ScopedClock scoped(clock);
    WebServer::Options options;
    options.sessionHours = 2;
    options.publicUrl = QStringLiteral("https://norrwisp.example/farm1/");
    options.tokenSource = WebTokenSource::TokenFile;
    startServer(QString::fromLatin1(kStrong), options);
    EXPECT_NE(get("/login", false)->body.find("令牌是启动选项 --web-token-file 所指文件的第一行。"), std::string::npos);

    const auto res = login(std::string("token=") + kStrong, {{"Origin", "https://norrwisp.example"}});
    ASSERT_TRUE(res);
    const std::string cookie = res->get_header_value("Set-Cookie");
    EXPECT_EQ(cookie.substr(cookie.find(';')), "; HttpOnly; SameSite=Strict; Path=/; Max-Age=7200; Secure");
    const std::string session = sessionOf(res);
    EXPECT_EQ(statusWithCookie("/api/v1/alerts", session), 200);
    clock.advance(2 * 3600 * 1000 - 1);
    EXPECT_EQ(statusWithCookie("/api/v1/alerts", session), 200);
    clock.advance(1);
    EXPECT_EQ(statusWithCookie("/api/v1/alerts", session), 401) << "the session outlived its lifetime";

    // Logout: from another origin refused; from the proxy's origin it ends the session and clears the cookie.
    const std::string second = sessionOf(login(std::string("token=") + kStrong));
    const auto forged = run([&](httplib::Client& c) {
        return c.Post("/logout", {{"Cookie", second}, {"Origin", "http://evil.example"}}, "", "application/x-www-form-urlencoded");
    });
    ASSERT_TRUE(forged);
    EXPECT_EQ(forged->status, 403);
    EXPECT_EQ(statusWithCookie("/api/v1/alerts", second), 200);
    const auto out = run([&](httplib::Client& c) {
        return c.Post("/logout", {{"Cookie", second}, {"Origin", "https://norrwisp.example"}}, "", "application/x-www-form-urlencoded");
    });
    ASSERT_TRUE(out);
    EXPECT_EQ(out->status, 303);
    EXPECT_EQ(out->get_header_value("Location"), "/login");
    EXPECT_EQ(out->get_header_value("Set-Cookie"), "norrwisp_session=; HttpOnly; SameSite=Strict; Path=/; Max-Age=0; Secure");
    EXPECT_EQ(statusWithCookie("/api/v1/alerts", second), 401);
}

TEST_F(WebLoginTest, GuessesSlowedThenRefused) {
    ManualClock clock;
    ScopedClock scoped(clock);
    startServer(QString::fromLatin1(kStrong));
    const std::string right = std::string("token=") + kStrong;
    // Five wrong logins as they come; the sixth try waits a second, whatever its token.
    for (int i = 0; i < GuessLimiter::kFreeFailures; ++i) {
        const auto res = login("token=guess" + std::to_string(i));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->get_header_value("Location"), "/login?failed=1");
    }
    for (const std::string& body : {std::string("token=guess"), right}) {
        const auto res = login(body);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 429);
        EXPECT_EQ(res->get_header_value("Retry-After"), "1");
        EXPECT_TRUE(sessionOf(res).empty());
        EXPECT_NE(res->body.find("尝试过多，请 1 秒后再试"), std::string::npos) << res->body;
    }
    clock.advance(1000);
    EXPECT_FALSE(sessionOf(login(right)).empty()) << "the right token after the wait";
    // Wrong bearer tokens count with them: the next wrong one waits 2 s, and then the API says 429 too.
    const auto wrong = run([](httplib::Client& c) { return c.Get("/api/v1/positions", {{"Authorization", "Bearer guess"}}); });
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 401);
    const auto refused = run([](httplib::Client& c) {
        return c.Get("/api/v1/positions", {{"Authorization", std::string("bearer ") + kStrong}});
    });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 429);
    EXPECT_EQ(refused->get_header_value("Retry-After"), "2");
    clock.advance(2000);
    const auto metrics = run([](httplib::Client& c) { return c.Get("/metrics", {{"Authorization", std::string("BEARER ") + kStrong}}); });
    ASSERT_TRUE(metrics);
    EXPECT_EQ(metrics->status, 200);
    EXPECT_NE(metrics->body.find("norrwisp_web_auth_failures_total{norrwisp_instance=\"default\"} 6\n"), std::string::npos)
        << metrics->body;
}

// An event stream read by a client on a thread of its own, until the server ends it (or the test does).
class Stream {
public:
    Stream(int port, httplib::Headers headers) {
        m_done = std::async(std::launch::async, [this, port, headers] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(std::chrono::seconds(10));
            const auto res = client.Get("/api/v1/events", headers, [this](const char* data, size_t size) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_text.append(data, size);
                return !m_stop;
            });
            return res ? res->status : 0;
        });
    }
    ~Stream() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        if (m_done.valid()) m_done.wait_for(std::chrono::seconds(5));
    }
    std::string text() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }
    bool ended() { return m_done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
    int status() { return m_done.get(); }

private:
    std::mutex m_mutex;
    std::string m_text;
    bool m_stop = false;
    std::future<int> m_done;
};

TEST_F(WebLoginTest, StreamsOfASession) {
    startServer(QString::fromLatin1(kStrong));
    openPlayingPosition(1, "owner", 10, 100);
    const std::string session = sessionOf(login(std::string("token=") + kStrong));
    ASSERT_FALSE(session.empty());
    const httplib::Headers cookie = {{"Cookie", session}};
    // This thread is the GUI thread: it turns the event loop while the streams start.
    const auto started = [&](Stream& s) {
        return pumpUntil([&] { return s.text().find("event: state") != std::string::npos; }, 4000);
    };
    const auto ends = [&](Stream& s, int limitMs) { return pumpUntil([&] { return s.ended(); }, limitMs); };
    Stream stranger(port, {});
    ASSERT_TRUE(ends(stranger, 4000));
    EXPECT_EQ(stranger.status(), 401) << "no stream without credentials";
    Stream first(port, cookie);
    ASSERT_TRUE(started(first));
    Stream second(port, cookie);
    ASSERT_TRUE(started(second));
    Stream third(port, cookie);
    ASSERT_TRUE(started(third));
    EXPECT_TRUE(ends(first, 3000)) << "a third tab closes the session's first stream";
    EXPECT_FALSE(ends(second, 300));
    // The logout ends the session's streams within their next second.
    const auto out = run([&](httplib::Client& c) { return c.Post("/logout", {{"Cookie", session}}, "", "text/plain"); });
    ASSERT_TRUE(out);
    EXPECT_EQ(out->status, 303);
    EXPECT_TRUE(ends(second, 3000));
    EXPECT_TRUE(ends(third, 3000));
}

}  // namespace
}  // namespace norr::gui
