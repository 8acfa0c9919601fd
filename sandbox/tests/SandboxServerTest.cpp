// The sandbox web server over real HTTP on a free port of 127.0.0.1: first start, pages, the
// configuration file, the autologin seats, a login round trip and the resources.
#include "Markup.h"
#include "SandboxServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <thread>

namespace sandbox {
namespace {

namespace fs = std::filesystem;

fs::path makeTempDir()
{
    // mkdtemp overwrites the six X in place, so the pattern needs a writable buffer of its own.
    std::string pattern = (fs::temp_directory_path() / "sandbox-test-XXXXXX").string();
    return fs::path(mkdtemp(pattern.data()));
}

// Runs a real server on its own thread. SetUp() gives each test a directory with its own data and
// res, so state written by one test does not reach another; start() may follow stop() within a
// test and finds the same directory.
class SandboxServerTest : public ::testing::Test {
protected:
    // Key generation is slow, so the tests share one set of site keys, made once.
    static void SetUpTestSuite()
    {
        s_keys = new fs::path(makeTempDir());
        for (const auto& site : AccountStore::sites()) SiteKey::loadOrCreate(*s_keys / "keys" / (site.id + ".pem"));
    }
    static void TearDownTestSuite()
    {
        fs::remove_all(*s_keys);
        delete s_keys;
    }

    void SetUp() override
    {
        m_dir = makeTempDir();
        fs::create_directories(m_dir / "data");
        // The copy needs data to exist already. A test works on its own copy, so deleting it
        // leaves the shared set whole.
        fs::copy(*s_keys / "keys", m_dir / "data" / "keys", fs::copy_options::recursive);
        fs::create_directories(m_dir / "res");
        std::ofstream(m_dir / "res" / "2.png") << "lib.define('yishi.lunch.Yishi', 1);";
    }
    void TearDown() override
    {
        // The server thread must end before its directory goes, and before m_thread is destroyed:
        // destroying a joinable std::thread ends the process.
        stop();
        fs::remove_all(m_dir);
    }

    void start(bool autologin, std::vector<std::string> seats = {})
    {
        SandboxOptions o;
        o.seats = std::move(seats);
        // Port 0 lets the system choose a free port. bind() returns the one it got, before the
        // thread starts, so m_port is known when a test builds its first client.
        o.port = 0;
        o.dataDir = m_dir / "data";
        o.resourceDir = m_dir / "res";
        o.autologin = autologin;
        std::string error;
        m_server = SandboxServer::create(o, &error);
        ASSERT_TRUE(m_server) << error;
        m_port = m_server->bind();
        ASSERT_GT(m_port, 0);
        m_thread = std::thread([this] { m_server->run(); });
    }
    // The order matters: the thread uses m_server in run(), so the server is told to stop, the
    // thread joined, and the object freed last. A second call does nothing, which lets TearDown()
    // follow a test that has already stopped the server.
    void stop()
    {
        if (m_server) m_server->stop();
        if (m_thread.joinable()) m_thread.join();
        m_server.reset();
    }
    httplib::Client client() const
    {
        httplib::Client c("127.0.0.1", m_port);
        c.set_connection_timeout(5);
        c.set_read_timeout(5);
        return c;
    }
    // Returns the body of a 200 answer. A failed connection or another status, a redirect
    // included, gives an empty string, so a search for expected text then fails.
    std::string get(const std::string& path) const
    {
        auto res = client().Get(path);
        return res && res->status == 200 ? res->body : std::string();
    }

    static fs::path* s_keys;
    fs::path m_dir;
    std::unique_ptr<SandboxServer> m_server;
    std::thread m_thread;
    int m_port = 0;
};

fs::path* SandboxServerTest::s_keys = nullptr;

TEST_F(SandboxServerTest, FirstStartWritesOwnerOnlyStateAndKeepsIt)
{
    fs::remove_all(m_dir / "data");
    start(false);
    // Copies, because stop() destroys the server these values come from.
    const std::string modulus = m_server->siteKey("s1").modulusBase64();
    const std::string password = m_server->accounts().find("demo1")->password;
    stop();
    for (const auto& file : {m_dir / "data" / "accounts.json", m_dir / "data" / "keys" / "s1.pem"}) {
        // The mask keeps just the group and others bits: mode 0600 leaves none and passes, 0640
        // leaves group read and fails.
        EXPECT_EQ(fs::status(file).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
            << file;
    }
    start(false);
    EXPECT_EQ(m_server->siteKey("s1").modulusBase64(), modulus);
    EXPECT_EQ(m_server->accounts().find("demo1")->password, password);
    EXPECT_EQ(m_server->accounts().playable().size(), 5u);
}

TEST_F(SandboxServerTest, ConfigurationNamesEverySiteAndItsKey)
{
    start(false);
    const std::string xml = get("/config.xml");
    for (const char* item : {"<VERSION value=", "<REQUEST_PATH value=\"/service/\"", "<ResourcePath value=\"/res/\"",
                             "<Backup_ResourcePath value=", "<LANGUAGE value=", "<update path=\"2.png\"",
                             "<NODE site=\"s1\">", "<NODE site=\"s2\">", "<CLIENT_LOGIN_NAME value=",
                             "<SITE value=\"/entry.html\""}) {
        EXPECT_NE(xml.find(item), std::string::npos) << item;
    }
    EXPECT_NE(xml.find("<PublicKeyModulus>" + m_server->siteKey("s2").modulusBase64() + "</PublicKeyModulus>"),
              std::string::npos);
    EXPECT_NE(xml.find("<publicExponent>AQAB</publicExponent>"), std::string::npos);
}

TEST_F(SandboxServerTest, GamePageCarriesTheAccountInItsFlashObject)
{
    start(false);
    const Account& a = *m_server->accounts().find("demo4");
    const std::string html = get("/game.jsp?account=demo4");
    EXPECT_NE(html.find("id=\"GameSwf\""), std::string::npos);
    EXPECT_NE(html.find("Movie=\"Loading.swf"), std::string::npos);
    // The values sit in an HTML attribute, so the ampersands between them appear escaped; the
    // password and p2 are URL-encoded first.
    EXPECT_NE(html.find("flashvars=\"user=demo4&amp;key=" + urlComponent(a.password) + "&amp;site=s1&amp;p2=" +
                        urlComponent(a.p2) + "\""),
              std::string::npos);
    EXPECT_NE(get("/entry.html").find("/game.jsp?account=queue1"), std::string::npos);
    EXPECT_EQ(client().Get("/game.jsp?account=nobody")->status, 404);
}

TEST_F(SandboxServerTest, AutologinGivesEachBrowserProfileItsOwnDemoAccount)
{
    start(true);
    // Returns the redirect target of one visit. An empty cookie stands for a new browser profile.
    // The client does not follow redirects by default, so Location can be read here.
    auto visit = [&](const std::string& cookie, std::string* setCookie) {
        httplib::Headers headers;
        if (!cookie.empty()) headers.emplace("Cookie", cookie);
        auto res = client().Get("/entry.html?_r=123", headers);
        EXPECT_TRUE(res);
        if (setCookie) *setCookie = res->get_header_value("Set-Cookie");
        return res->get_header_value("Location");
    };
    std::string first;
    EXPECT_EQ(visit("", &first), "/game.jsp?account=demo1");
    EXPECT_EQ(visit("", nullptr), "/game.jsp?account=demo2");
    // rfind from position 0 can match only at the start, so this is a prefix test: the first
    // visitor is given seat 1.
    EXPECT_EQ(first.rfind(std::string(kSeatCookie) + "=1;", 0), 0u) << first;
    // A returning profile keeps its seat, even with another cookie in front, and uses up none: the
    // next new visitor gets demo3.
    EXPECT_EQ(visit(std::string("other=1; ") + kSeatCookie + "=1", nullptr), "/game.jsp?account=demo1");
    EXPECT_EQ(visit("", nullptr), "/game.jsp?account=demo3");
    EXPECT_EQ(client().Get("/entry.html?seat=5")->get_header_value("Location"), "/game.jsp?account=demo5");
}

TEST_F(SandboxServerTest, SeatsNamedOnTheCommandLine)
{
    start(true, {"demo2", "newbie", "partner1"});
    // Three seats and four visits: without a cookie each visit takes the next seat, and the fourth
    // wraps round to demo2.
    for (const char* account : {"demo2", "newbie", "partner1", "demo2"}) {
        EXPECT_EQ(client().Get("/entry.html")->get_header_value("Location"), std::string("/game.jsp?account=") + account);
    }
    EXPECT_EQ(client().Get("/entry.html?seat=3")->get_header_value("Location"), "/game.jsp?account=partner1");
    stop();
    SandboxOptions o;
    o.dataDir = m_dir / "data";
    // demo1 exists, so the message has to name the unknown account alone; create() gives no
    // server.
    o.seats = {"demo1", "nobody"};
    std::string error;
    EXPECT_FALSE(SandboxServer::create(o, &error));
    EXPECT_EQ(error, "--seats: no account nobody");
}

TEST_F(SandboxServerTest, LoginOverHttp)
{
    start(false);
    const Account& a = *m_server->accounts().find("demo1");
    // The fields are joined by bars and encrypted with the key of s1, the same site the form
    // names. The last one, 10001, is the id expected back as userId.
    const std::string p = m_server->siteKey("s1").encryptToBase64("demo1|" + a.password + "|99|10001");
    auto res = client().Post("/service/login", httplib::Params{{"p", p}, {"site", "s1"}, {"p2", ""},
                                                               {"client", "true"}, {"rnd", "0.5"}});
    ASSERT_TRUE(res);
    EXPECT_NE(res->body.find("value=\"true\" message=\"Login Succeed\" userId=\"10001\""), std::string::npos)
        << res->body;
    EXPECT_NE(get("/service/loginselectlist?username=demo1&site=s1&rnd=1").find("ID=\"10001\""), std::string::npos);
    EXPECT_EQ(get("/service/logReuest?level=5000&text=UserId%3A1&ran=2"), "ok");
}

// A page of another site that reaches this server under a name of its own (DNS rebinding) must not
// read the game page with its password, nor anything else.
TEST_F(SandboxServerTest, RequestsUnderOtherHostNamesAreRefused)
{
    start(false);
    const std::string port = std::to_string(m_port);
    // Each row lists the Host headers of one request and the status it must get. With two headers
    // a good first one does not help: the request is refused. A wrong port is refused too, while a
    // loopback name without a port passes.
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{"evil.example"}, 421},
        {{"evil.example:" + port}, 421},
        {{"127.0.0.1.evil.example:" + port}, 421},
        {{"localhost:" + std::to_string(m_port + 1)}, 421},
        {{"localhost:" + port, "evil.example"}, 421},
        {{"127.0.0.1:" + port}, 200},
        {{"localhost"}, 200},
        {{"[::1]:" + port}, 200},
    };
    for (const auto& [hosts, status] : cases) {
        httplib::Headers headers;
        for (const auto& h : hosts) headers.emplace("Host", h);
        auto res = client().Get("/game.jsp?account=demo1", headers);
        ASSERT_TRUE(res) << hosts[0];
        EXPECT_EQ(res->status, status) << hosts[0];
        // Compares two truths: the password, in the encoded form the page uses, must appear
        // exactly when the status is 200.
        EXPECT_EQ(res->body.find(urlComponent(m_server->accounts().find("demo1")->password)) != std::string::npos,
                  status == 200)
            << hosts[0];
    }
    httplib::Headers evil{{"Host", "evil.example"}};
    // The host is judged, not the form: the same body sent under the server's own name gets 200 in
    // the next test.
    auto login = client().Post("/service/login", evil, "p=x&site=s1", "application/x-www-form-urlencoded");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 421);
}

TEST_F(SandboxServerTest, BodiesAboveTheLimitAreNotRead)
{
    start(false);
    // The prefix puts the body two bytes over the limit.
    const std::string big = "p=" + std::string(kMaxBodyBytes, 'A');
    auto res = client().Post("/service/login", big, "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);
    auto small = client().Post("/service/login", "p=x&site=s1", "application/x-www-form-urlencoded");
    ASSERT_TRUE(small);
    EXPECT_EQ(small->status, 200);
}

TEST_F(SandboxServerTest, CharacterCreationOverHttpAndTheGameClock)
{
    start(false);
    const Account& newbie = *m_server->accounts().find("newbie");
    // The account has no character yet, so the list is empty; after createrole the same query
    // shows 20002.
    EXPECT_EQ(get("/service/loginselectlist?username=newbie&site=s1"), "<Result></Result>");
    auto res = client().Post("/service/createrole", httplib::Params{{"username", "newbie"}, {"password", newbie.password},
                                                                   {"site", "s1"}, {"figure", "2"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "<Result value=\"true\" message=\"Create Succeed\" userId=\"20002\" NickName=\"新手\" />");
    EXPECT_NE(get("/service/loginselectlist?username=newbie&site=s1").find("ID=\"20002\""), std::string::npos);
    const Account& partner = *m_server->accounts().find("partner1");
    res = client().Post("/service/activaterole", httplib::Params{{"username", "partner1"}, {"password", partner.password},
                                                                {"site", "s1"}, {"rid", partner.rid}});
    ASSERT_TRUE(res);
    EXPECT_NE(res->body.find("message=\"Create Succeed\""), std::string::npos) << res->body;
    EXPECT_EQ(get("/service/gameclock?rnd=1").rfind("<Result zoneOffset=\"", 0), 0u);
}

TEST_F(SandboxServerTest, ResourcesAndTheirChecksums)
{
    start(false);
    EXPECT_EQ(get("/res/2.png"), "lib.define('yishi.lunch.Yishi', 1);");
    // The entry ends with two spaces, the file name and a newline; the checksum before them is not
    // pinned here.
    EXPECT_NE(get("/res/resouececheck.norr").find("  2.png\n"), std::string::npos);
    // Decoded, the path leads from res to data/accounts.json, which exists beside it, so the 404
    // is not for want of a file.
    EXPECT_EQ(client().Get("/res/..%2Fdata%2Faccounts.json")->status, 404);
}

}  // namespace
}  // namespace sandbox
