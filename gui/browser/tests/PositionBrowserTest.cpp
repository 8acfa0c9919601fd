// A position's browser against pages served by the test: the entry page with its dialogs and a new
// window, profiles of their own, the swap of the game object (top document and nested frame), the movie
// runtime with the test movie (flashvars, CallMethod, page calls, the link socket) and a page script
// that looks for the bridge. Every wait is bounded; nothing waits on time for behaviour.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <functional>
#include <map>

#include "Clock.h"
#include "TestWebServer.h"
#include "browser/GameWebPage.h"
#include "browser/PositionBrowser.h"
#include "shell/CNorrZandrelWindowView.h"
#include "shell/ShellContext.h"

namespace norr::gui {
namespace {

using test::TestWebServer;

constexpr int kWaitMs = 120000;  // the machine may be heavily loaded; a pass takes far less

// Collects the frames (code, body) the movie writes to the link.
class LinkServer : public QObject {
public:
    // Port 0 lets the system pick a free port, which the fixture passes on through port(), so
    // parallel runs do not collide.
    LinkServer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, hence the loop.
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    m_bytes += s->readAll();
                    decode();
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    std::vector<std::pair<int, QByteArray>> frames;

private:
    // A frame is a big-endian 4-byte code, a big-endian 4-byte body length and the body. The bytes
    // 00 00 10 01 00 00 00 02 7B 7D give code 4097 and body "{}", and 10 bytes leave the buffer.
    void decode() {
        while (m_bytes.size() >= 8) {
            const auto length = qFromBigEndian<quint32>(m_bytes.constData() + 4);
            // The body is not complete yet: the bytes stay in the buffer, header included, and the
            // next readyRead tries again.
            if (m_bytes.size() < 8 + static_cast<qsizetype>(length)) return;
            frames.emplace_back(qFromBigEndian<qint32>(m_bytes.constData()), m_bytes.mid(8, length));
            m_bytes.remove(0, 8 + length);
        }
    }
    QTcpServer m_server;
    QByteArray m_bytes;
};

// Gives each test a web server, a link server and a shell whose factory builds real browsers that
// work in a temporary directory with the test movie. Page messages are gathered per position, and
// the tests mostly wait for them to appear and then compare their text.
class PositionBrowserTest : public ::testing::Test {
protected:
    // Chromium refuses to run as root with its sandbox; the tests run as root on the build machines.
    static void SetUpTestSuite() { qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1"); }

    PositionBrowserTest() {
        shell.browserFactory = [this](CNorrZandrelWindowView& view) {
            BrowserOptions options;
            options.workDir = dir.path();
            options.linkPort = link.port();
            options.movieResource = QStringLiteral(NORRWISP_TEST_MOVIE);
            auto browser = std::make_unique<PositionBrowser>(view, options);
            const int n = view.positionNumber();
            // Ownership leaves with the returned unique_ptr; this bare pointer is good only while
            // the receiver keeps the browser.
            browsers[n] = browser.get();
            // Connected before the browser is handed over, so messages from its very first page
            // are caught.
            QObject::connect(browser.get(), &PositionBrowser::pageMessage,
                             [this, n](const QString& message) { messages[n] << message; });
            return browser;
        };
    }

    // Runs the event loop in slices of 20 ms, since pages, sockets and signals make progress only
    // there. The condition is tested before the first slice and after each one, so a condition
    // that holds already costs no wait.
    static bool waitFor(const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > kWaitMs) return false;
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return true;
    }
    // Matches a whole message, prefix included; gotStarting() is for messages whose tail is not
    // known beforehand.
    bool got(int position, const QString& message) const {
        const auto it = messages.find(position);
        return it != messages.end() && it->second.contains(message);
    }
    bool gotStarting(int position, const QString& prefix) const {
        const auto it = messages.find(position);
        if (it == messages.end()) return false;
        for (const QString& m : it->second) {
            if (m.startsWith(prefix)) return true;
        }
        return false;
    }
    std::unique_ptr<CNorrZandrelWindowView> open(int position) {
        auto view = std::make_unique<CNorrZandrelWindowView>(shell, position);
        view->resize(800, 600);
        view->show();
        return view;
    }
    // The flashvars go into an HTML attribute, so callers write "&amp;" between pairs: "a=b" with
    // link port 5000 is read by the page as "a=b&linkPort=5000". They must hold no "%1"-like
    // marker, which the second arg() would fill.
    QByteArray gameObject(const QString& flashvars) const {
        return QStringLiteral("<object id=\"GameSwf\" type=\"application/x-shockwave-flash\" width=\"300\" height=\"200\" "
                              "Movie=\"Loading.swf?v=7\" data=\"Loading.swf?v=7\" flashvars=\"%1&amp;linkPort=%2\">"
                              "<param name=\"Movie\" value=\"Loading.swf?v=7\"></object>")
            .arg(flashvars)
            .arg(link.port())
            .toUtf8();
    }

    // A view declared in a test body is destroyed before these members, so what the factory's
    // lambdas capture outlives the browser.
    QTemporaryDir dir;
    TestWebServer server;
    LinkServer link;
    ShellContext shell;
    std::map<int, PositionBrowser*> browsers;
    std::map<int, QStringList> messages;
    const QString info = QStringLiteral("窗口信息: ");
};

TEST_F(PositionBrowserTest, EntryPageDialogsNewWindowAndOwnProfiles) {
    // The fixed time makes the entry address predictable: it comes back below as "_r=4242".
    norr::ManualClock clock(4242);
    norr::ScopedClock useClock(clock);
    server.setCookie("seat=1");
    server.page("/entry.html",
                "<html><body><script>"
                "var r = prompt('p1'); alert('a1 ' + r + ' ' + typeof r); confirm('c1');"
                "window.open('/second.html', '_blank');"
                "</script></body></html>");
    server.page("/second.html", "<html><body>second</body></html>");
    // Ends in a slash on purpose: the request must still be for "/entry.html", without a doubled
    // slash.
    shell.endpoints.entryUrl = server.base() + "/";

    auto first = open(1);
    ASSERT_TRUE(waitFor([&] { return browsers[1]->page()->url().path() == "/second.html"; }));
    // The three dialogs are answered without a user and reported in script order; to the page,
    // prompt() returns the boolean true, not a string.
    EXPECT_EQ(messages[1].mid(0, 3), (QStringList{info + "p1", info + "a1 true boolean", info + "c1"}));
    const auto* entry = server.find("/entry.html");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->target, "/entry.html?_r=4242");
    // The new window's page was loaded by the same profile: it sent the cookie.
    const auto* second = server.find("/second.html");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->cookie, "seat=1");

    // Position 1 has asked for the same path already, so the search for position 3's request has
    // to begin after those recorded so far.
    const qsizetype before = server.requests().size();
    auto other = open(3);
    ASSERT_TRUE(waitFor([&] { return server.find("/entry.html", before) != nullptr; }));
    EXPECT_TRUE(server.find("/entry.html", before)->cookie.isEmpty()) << "a second position shares the first one's cookies";
}

TEST_F(PositionBrowserTest, GameObjectInTopDocumentPlaysTheMovie) {
    // Looks for the bridge from the page's own scripts; typeof gives "undefined" for a missing
    // name instead of throwing, so all five results arrive in one message.
    server.page("/game.jsp",
                "<html><head><script>function probe() { var r = [typeof qt, typeof QWebChannel, "
                "typeof window.__norrwispRuntime, typeof window.top.__norrwispRuntime, typeof norrwispBridge];"
                "alert('probe:' + r.join(',')); }</script></head><body onload='probe()'>" +
                    gameObject("a=b&amp;key=pw") + "</body></html>");
    // The value is 42 only if the runtime's lib offers getDefinition when this script runs, so
    // "movie library:42" below shows both the loading and that lookup.
    server.page("/lib.js", "lib.define('test.Answer', lib.getDefinition ? 42 : 0);");
    auto view = open(2);
    PositionBrowser* browser = browsers[2];
    browser->page()->load(QUrl(server.base() + "/game.jsp?sid=1"));

    // Waits for both messages without relying on which comes first.
    ASSERT_TRUE(waitFor([&] { return got(2, info + "movie linked") && got(2, info + "movie refused"); }))
        << messages[2].join("\n").toStdString();
    const QString port = QString::number(link.port());
    // readyId is the position number, sid comes from the page address, and a and linkPort from the
    // object's flashvars.
    EXPECT_TRUE(got(2, info + "movie started:{\"readyId\":\"2\",\"sid\":\"1\",\"a\":\"b\",\"linkPort\":\"" + port +
                           "\",\"frame\":\"/game.jsp\"}"))
        << messages[2].join("\n").toStdString();
    EXPECT_TRUE(got(2, info + "probe:undefined,undefined,undefined,undefined,undefined"));
    ASSERT_TRUE(waitFor([&] { return got(2, info + "movie library:42"); }));  // URL loading and domains
    // An empty path stands for the top document.
    EXPECT_EQ(browser->gameFrame(), QString());
    // The page's query comes first, then the object's own flashvars with "&amp;" already read as
    // "&".
    EXPECT_EQ(browser->extraFlashvars(), "sid=1&a=b&key=pw&linkPort=" + port);

    // The movie file was written from the resource; the browser never asked the server for it.
    QFile movie(dir.filePath("norrrbt2.jpg"));
    ASSERT_TRUE(movie.open(QIODevice::ReadOnly));
    QFile source(QStringLiteral(NORRWISP_TEST_MOVIE));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(movie.readAll(), source.readAll());
    EXPECT_FALSE(server.requested("norrrbt"));

    // The handshake arrived on the link.
    ASSERT_FALSE(link.frames.empty());
    EXPECT_EQ(link.frames.front().first, 4097);
    // Here the position goes out as a JSON number, while the flashvars above carry it as text.
    EXPECT_TRUE(link.frames.front().second.contains("\"readyId\":2"));

    // The movie asked for the class paths; the reply reaches it through CallMethod.
    ASSERT_TRUE(waitFor([&] { return gotStarting(2, info + "movie got:{\"cmd\":4099,\"json\":{"); }));

    // Two calls queued in one tick run in order; the texts arrive exactly as queued.
    const QString one = QStringLiteral("{\"cmd\":4113,\"say\":\"a \\\"quoted\\\" \\\\ word\"}\n");
    // Quotes, backslashes, line breaks and non-Latin characters would each be damaged or break the
    // call if a text reached the script without proper escaping.
    const QString two = QStringLiteral("line one\nline \"two\" \\ 北风");
    view->state().queueMovieCall(one);
    view->state().queueMovieCall(two);
    view->onTimer();
    // The queue is emptied by the tick itself, but the page handles the calls later, so their
    // arrival needs a wait.
    EXPECT_FALSE(view->state().hasMovieCalls());
    ASSERT_TRUE(waitFor([&] { return got(2, info + "movie got:" + two); })) << messages[2].join("\n").toStdString();
    EXPECT_LT(messages[2].indexOf(info + "movie got:" + one), messages[2].indexOf(info + "movie got:" + two));
    // indexOf() gives -1 for a missing message, which would pass the order check above; this rules
    // that out.
    EXPECT_GE(messages[2].indexOf(info + "movie got:" + one), 0);
    // The movie sends both texts on over the link, so after the handshake they must be the last
    // two frames, in the same order.
    ASSERT_TRUE(waitFor([&] { return link.frames.size() >= 3 && link.frames.back().second == two.toUtf8(); }));
    EXPECT_EQ(link.frames[link.frames.size() - 2].second, one.toUtf8());
}

TEST_F(PositionBrowserTest, GameObjectInANestedFrame) {
    // Frames are counted from 0 at each level: fa.html is "0", fb.html is "1", and fa0.html inside
    // the first is "0.0", where the game object sits.
    server.page("/frames.html", "<html><body><iframe src='/fa.html'></iframe><iframe src='/fb.html'></iframe></body></html>");
    server.page("/fa.html", "<html><body><p>a</p><iframe src='/fa0.html'></iframe></body></html>");
    server.page("/fa0.html", "<html><body>" + gameObject("a=c") + "</body></html>");
    server.page("/fb.html", "<html><body><p>b</p></body></html>");
    auto view = open(4);
    browsers[4]->page()->load(QUrl(server.base() + "/frames.html"));

    ASSERT_TRUE(waitFor([&] { return got(4, info + "movie linked"); })) << messages[4].join("\n").toStdString();
    EXPECT_TRUE(gotStarting(4, info + "movie started:{\"readyId\":\"4\",\"a\":\"c\""));
    // Exactly one start message may name the nested frame; a second would mean that the movie was
    // started twice.
    EXPECT_TRUE(messages[4].filter("\"frame\":\"/fa0.html\"").size() == 1) << messages[4].join("\n").toStdString();
    EXPECT_EQ(browsers[4]->gameFrame(), QString("0.0"));

    // Unlike the test above, nothing calls onTimer() here: the view has to deliver the queued call
    // by itself, and into the nested frame.
    view->state().queueMovieCall(QStringLiteral("{\"cmd\":1}"));
    ASSERT_TRUE(waitFor([&] { return got(4, info + "movie got:{\"cmd\":1}"); }));
}

}  // namespace
}  // namespace norr::gui
