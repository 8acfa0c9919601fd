// The password stays with the game's site. The game page (one origin) holds an advertisement's frame
// from another origin (another port of the test server): the frame's window.open without a user action
// is refused, its alerts are not the game's page messages, and the page the user's click does open (in
// place, as every new window) has a game object of its own but gets no swap, no movie, never sees the
// game's "key", and its alerts are not the game's either.
#include <gtest/gtest.h>

#include <optional>

#include "PositionBrowserFixture.h"
#include "browser/GameSite.h"
#include "browser/GameWebPage.h"
#include "browser/PositionBrowser.h"

namespace norr::gui {
namespace {

using GameOriginTest = test::PositionBrowserFixture;

TEST_F(GameOriginTest, AnotherOriginGetsNoSwapAndNeverTheKey) {
    test::TestWebServer ads;
    const QByteArray evil = (ads.base() + "/evil.html").toUtf8();
    server.page("/game.jsp", "<html><body style='margin:0'>"
                             "<iframe src='" + (ads.base() + "/ad.html").toUtf8() +
                                 "' style='position:absolute;z-index:10;left:0;top:0;width:400px;height:300px;border:0'></iframe>" +
                                 gameObject("a=b&amp;key=secret") + "</body></html>");
    ads.page("/ad.html", "<html><body style='margin:0'><a href='" + evil +
                             "' target='_blank' onclick=\"alert('ad clicked')\" style='display:block;height:300px'>win</a>"
                             "<script>"
                             "window.open('" + evil + "');"
                             "requestAnimationFrame(function () { requestAnimationFrame(function () { alert('ad shown'); }); });"
                             "</script></body></html>");
    ads.page("/evil.html", "<html><body><object id='GameSwf' Movie='Loading.swf?v=1' data='Loading.swf?v=1' "
                           "flashvars='x=1' width='10' height='10'></object>"
                           "<script>window.onload = function () { alert('evil loaded'); };</script></body></html>");
    auto view = open(1);
    PositionBrowser* browser = browsers[1];
    QUrl refused;
    QObject::connect(browser->page(), &GameWebPage::newWindowRefused, [&](const QUrl& url) { refused = url; });
    browser->page()->load(QUrl(server.base() + "/game.jsp?sid=1"));
    const QString adOrigin = GameSite::originOf(QUrl(ads.base()));
    ASSERT_TRUE(waitFor([&] { return got(1, info + "movie linked") && gotForeign(1, adOrigin, info + "ad shown"); }))
        << messages[1].join("\n").toStdString() << "\n" << foreign[1].join("\n").toStdString();
    EXPECT_TRUE(browser->extraFlashvars().contains("key=secret"));

    // The frame's own window.open: refused, the game stays.
    ASSERT_TRUE(waitFor([&] { return refused == QUrl(QString::fromUtf8(evil)); }));
    EXPECT_EQ(browser->page()->url().path(), "/game.jsp");
    EXPECT_FALSE(ads.requested("/evil.html"));

    // The user clicks the advertisement: its page opens in place and its game object is reported.
    ASSERT_TRUE(click(1, QPoint(50, 50), [&] { return gotForeign(1, adOrigin, info + "ad clicked"); }));
    ASSERT_TRUE(waitFor([&] { return gotForeign(1, adOrigin, info + "evil loaded"); }))
        << foreign[1].join("\n").toStdString();
    EXPECT_EQ(browser->page()->url(), QUrl(QString::fromUtf8(evil)));
    // One round trip through the runtime's channel after the page's load: the report has been answered.
    browser->page()->runJavaScript("window.__norrwispRuntime.callHost('readMovie', ['']).then(function () {"
                                   "  alert('synced'); });",
                                   PositionBrowser::kRuntimeWorldId);
    ASSERT_TRUE(waitFor([&] { return gotForeign(1, adOrigin, info + "synced"); }));

    std::optional<QVariant> attributes;
    browser->page()->runJavaScript(
        "var o = document.getElementById('GameSwf');"
        "[o.getAttribute('Movie'), o.getAttribute('data'), o.getAttribute('Src'), o.style.display].join('|')",
        [&](const QVariant& value) { attributes = value; });
    ASSERT_TRUE(waitFor([&] { return attributes.has_value(); }));
    EXPECT_EQ(attributes->toString().toStdString(), "Loading.swf?v=1|Loading.swf?v=1||") << "the object was swapped or played";
    EXPECT_EQ(messages[1].filter("movie started").size(), 1);
    // Nothing the other origin said counts as the game's.
    for (const char* text : {"ad shown", "ad clicked", "evil loaded", "synced"}) {
        EXPECT_FALSE(got(1, info + text)) << text;
    }
    EXPECT_EQ(browser->gameFrame(), std::nullopt);
    for (const auto& request : ads.requests()) {
        EXPECT_FALSE(request.target.contains("secret")) << request.target.toStdString();
    }
    EXPECT_TRUE(waitFor([&] { return link.live() == 0; })) << "the game's movie kept its link";
}

}  // namespace
}  // namespace norr::gui
