// A position's browser against pages served by the test: the entry page with its dialogs and a new
// window, profiles of their own, the swap of the game object (top document and nested frame), the movie
// runtime with the test movie (flashvars, CallMethod, page calls, the link socket) and a page script
// that looks for the bridge. Every wait is bounded; nothing waits on time for behaviour.
#include <gtest/gtest.h>

#include <QFile>

#include "Clock.h"
#include "PositionBrowserFixture.h"
#include "TestWebServer.h"
#include "browser/GameWebPage.h"
#include "browser/PositionBrowser.h"
#include "shell/CNorrZandrelWindowView.h"
#include "app/ShellParts.h"

namespace norr::gui {
namespace {

using test::TestWebServer;

using PositionBrowserTest = test::PositionBrowserFixture;

TEST_F(PositionBrowserTest, EntryPageDialogsNewWindowAndOwnProfiles) {
    norr::ManualClock clock(4242);
    norr::ScopedClock useClock(clock);
    server.setCookie("seat=1");
    server.page("/entry.html",
                "<html><body style='margin:0'>"
                "<a href='/second.html' target='_blank' style='display:block;height:400px' "
                "onclick=\"alert('clicked')\">more</a><script>"
                "var r = prompt('p1'); alert('a1 ' + r + ' ' + typeof r); confirm('c1');"
                "window.open('/popup.html', '_blank');"
                "requestAnimationFrame(function () { requestAnimationFrame(function () { alert('painted'); }); });"
                "</script></body></html>");
    server.page("/second.html", "<html><body>second</body></html>");
    shell.windows.endpoints.entryUrl = server.base() + "/";

    auto first = open(1);
    QUrl refused;
    QObject::connect(browsers[1]->page(), &GameWebPage::newWindowRefused, [&](const QUrl& url) { refused = url; });
    // The script's own window.open is refused; the user's click on a link to a new window loads it here.
    ASSERT_TRUE(waitFor([&] { return refused.path() == "/popup.html" && got(1, info + "painted"); }));
    EXPECT_EQ(browsers[1]->page()->url().path(), "/entry.html");
    ASSERT_TRUE(click(1, QPoint(100, 100), [&] { return got(1, info + "clicked"); }));
    ASSERT_TRUE(waitFor([&] { return browsers[1]->page()->url().path() == "/second.html"; }))
        << messages[1].join("\n").toStdString();
    EXPECT_FALSE(server.requested("/popup.html"));
    EXPECT_EQ(messages[1].mid(0, 3), (QStringList{info + "p1", info + "a1 true boolean", info + "c1"}));
    const auto* entry = server.find("/entry.html");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->target, "/entry.html?_r=4242");
    // The new window's page was loaded by the same profile: it sent the cookie.
    const auto* second = server.find("/second.html");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->cookie, "seat=1");

    const qsizetype before = server.requests().size();
    auto other = open(3);
    ASSERT_TRUE(waitFor([&] { return server.find("/entry.html", before) != nullptr; }));
    EXPECT_TRUE(server.find("/entry.html", before)->cookie.isEmpty()) << "a second position shares the first one's cookies";
}

TEST_F(PositionBrowserTest, GameObjectInTopDocumentPlaysTheMovie) {
    server.page("/game.jsp",
                "<html><head><script>function probe() { var r = [typeof qt, typeof QWebChannel, "
                "typeof window.__norrwispRuntime, typeof window.top.__norrwispRuntime, typeof norrwispBridge];"
                "alert('probe:' + r.join(',')); }</script></head><body onload='probe()'>" +
                    gameObject("a=b&amp;key=pw") + "</body></html>");
    server.page("/lib.js", "lib.define('test.Answer', lib.getDefinition ? 42 : 0);");
    auto view = open(2);
    PositionBrowser* browser = browsers[2];
    browser->page()->load(QUrl(server.base() + "/game.jsp?sid=1"));

    ASSERT_TRUE(waitFor([&] { return got(2, info + "movie linked") && got(2, info + "movie refused"); }))
        << messages[2].join("\n").toStdString();
    const QString port = QString::number(link.port());
    EXPECT_TRUE(got(2, info + "movie started:{\"readyId\":\"2\",\"sid\":\"1\",\"a\":\"b\",\"linkPort\":\"" + port +
                           "\",\"frame\":\"/game.jsp\"}"))
        << messages[2].join("\n").toStdString();
    EXPECT_TRUE(got(2, info + "probe:undefined,undefined,undefined,undefined,undefined"));
    ASSERT_TRUE(waitFor([&] { return got(2, info + "movie library:42"); }));  // URL loading and domains
    EXPECT_EQ(browser->gameFrame(), QString());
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
    EXPECT_TRUE(link.frames.front().second.contains("\"readyId\":2"));

    // The movie asked for the class paths; the reply reaches it through CallMethod.
    ASSERT_TRUE(waitFor([&] { return gotStarting(2, info + "movie got:{\"cmd\":4099,\"json\":{"); }));
    const QString classPaths = messages[2].filter(info + "movie got:{\"cmd\":4099,").front();
    EXPECT_FALSE(classPaths.contains('\n')) << classPaths.toStdString();

    // Two calls queued in one tick run in order; the texts arrive as queued, their line feeds removed.
    const QString one = QStringLiteral("{\"cmd\":4113,\"say\":\"a \\\"quoted\\\" \\\\ word\"}");
    const QString two = QStringLiteral("line oneline \"two\" \\ 北风");
    view->state().queueMovieCall(one + "\n");
    view->state().queueMovieCall(QStringLiteral("line one\nline \"two\" \\ 北风"));
    view->onTimer();
    EXPECT_FALSE(view->state().hasMovieCalls());
    ASSERT_TRUE(waitFor([&] { return got(2, info + "movie got:" + two); })) << messages[2].join("\n").toStdString();
    EXPECT_LT(messages[2].indexOf(info + "movie got:" + one), messages[2].indexOf(info + "movie got:" + two));
    EXPECT_GE(messages[2].indexOf(info + "movie got:" + one), 0);
    ASSERT_TRUE(waitFor([&] { return link.frames.size() >= 3 && link.frames.back().second == two.toUtf8(); }));
    EXPECT_EQ(link.frames[link.frames.size() - 2].second, one.toUtf8());
}

TEST_F(PositionBrowserTest, GameObjectInANestedFrame) {
    server.page("/frames.html", "<html><body><iframe src='/fa.html'></iframe><iframe src='/fb.html'></iframe></body></html>");
    server.page("/fa.html", "<html><body><p>a</p><iframe src='/fa0.html'></iframe></body></html>");
    server.page("/fa0.html", "<html><body>" + gameObject("a=c") + "</body></html>");
    server.page("/fb.html", "<html><body><p>b</p></body></html>");
    auto view = open(4);
    browsers[4]->page()->load(QUrl(server.base() + "/frames.html"));

    ASSERT_TRUE(waitFor([&] { return got(4, info + "movie linked"); })) << messages[4].join("\n").toStdString();
    EXPECT_TRUE(gotStarting(4, info + "movie started:{\"readyId\":\"4\",\"a\":\"c\""));
    EXPECT_TRUE(messages[4].filter("\"frame\":\"/fa0.html\"").size() == 1) << messages[4].join("\n").toStdString();
    EXPECT_EQ(browsers[4]->gameFrame(), QString("0.0"));

    view->state().queueMovieCall(QStringLiteral("{\"cmd\":1}"));
    ASSERT_TRUE(waitFor([&] { return got(4, info + "movie got:{\"cmd\":1}"); }));
}

}  // namespace
}  // namespace norr::gui
