// The game's site: origins written as location.origin writes them, the origin pinned by the first swap,
// and game parameters that never travel to another origin.
#include <gtest/gtest.h>

#include "browser/GameSite.h"

namespace norr::gui {
namespace {

TEST(GameSiteTest, OriginsAsTheBrowserWritesThem) {
    const struct {
        const char* address;
        const char* origin;
    } cases[] = {
        {"http://127.0.0.1:8080/game.jsp?key=x", "http://127.0.0.1:8080"},
        {"HTTP://Game.Example:80/a", "http://game.example"},
        {"https://game.example:443/", "https://game.example"},
        {"https://game.example:8443/", "https://game.example:8443"},
        {"http://[::1]:81/", "http://[::1]:81"},
        {"about:blank", "null"},
        {"data:text/html,<p>x</p>", "null"},
        {"file:///tmp/game.jsp", "null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameSite::originOf(QUrl(QString::fromLatin1(c.address))), QString::fromLatin1(c.origin)) << c.address;
    }
}

TEST(GameSiteTest, TheFirstSwapPinsTheOrigin) {
    GameSite site;
    EXPECT_FALSE(site.admits("null"));
    EXPECT_FALSE(site.admits("http://Game.example"));  // not as location.origin writes it
    EXPECT_FALSE(site.admits(""));
    EXPECT_TRUE(site.admits("http://game.example"));
    site.swapped("http://game.example", "k=1");
    EXPECT_EQ(site.origin(), "http://game.example");
    EXPECT_TRUE(site.admits("http://game.example"));
    EXPECT_FALSE(site.admits("http://ads.example"));
    EXPECT_FALSE(site.admits("http://game.example:8080"));
    EXPECT_FALSE(site.admits("https://game.example"));
}

TEST(GameSiteTest, GameParametersStayWithTheirOrigin) {
    GameSite site;
    site.pageAddress(QUrl("http://game.example/s1/game.jsp?sid=1&key=pw"));
    EXPECT_EQ(site.flashvarsFor("http://game.example"), "sid=1&key=pw");
    EXPECT_EQ(site.flashvarsFor("http://ads.example"), "");
    // An address that is not a game page keeps what was carried, and where it came from.
    site.pageAddress(QUrl("http://ads.example/landing.html"));
    EXPECT_EQ(site.flashvarsFor("http://game.example"), "sid=1&key=pw");
    EXPECT_EQ(site.flashvarsFor("http://ads.example"), "");
    // A swap's parameters (the object's flashvars added) belong to the swap's origin.
    site.swapped("http://game.example", "sid=1&key=pw&a=b");
    EXPECT_EQ(site.extraFlashvars(), "sid=1&key=pw&a=b");
    EXPECT_EQ(site.flashvarsFor("http://ads.example"), "");
    // The next swap (a reload) starts from the page's parameters again, not from the last swap's.
    EXPECT_EQ(site.flashvarsFor("http://game.example"), "sid=1&key=pw");
    // Another origin's game page address takes over the parameters, and they are its own.
    site.pageAddress(QUrl("http://ads.example/x/game.jsp?sid=9"));
    EXPECT_EQ(site.flashvarsFor("http://ads.example"), "sid=9");
    EXPECT_EQ(site.flashvarsFor("http://game.example"), "");
}

}  // namespace
}  // namespace norr::gui
