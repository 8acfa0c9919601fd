// The swap of the game object's addresses, the game parameters, the call script and trace masking.
#include <gtest/gtest.h>

#include "browser/GameWebPage.h"
#include "browser/MovieSwap.h"

namespace norr::gui {
namespace {

const QString kPath = QStringLiteral("/w/norrrbt2.jpg");

TEST(MovieSwapTest, WorkedExampleForPositionTwo) {
    const auto result = swapMovieAddresses({QStringLiteral("Loading.swf?v=7"), QStringLiteral("a=b"), std::nullopt},
                                           kPath, QStringLiteral("sid=1"), 2);
    ASSERT_TRUE(result.movie);
    EXPECT_EQ(*result.movie, kPath + "?v=7&sid=1&a=b&readyId=2");
    EXPECT_FALSE(result.data);
    EXPECT_EQ(result.extraFlashvars, "sid=1&a=b");
}

TEST(MovieSwapTest, AddressRules) {
    struct Case {
        std::optional<QString> movie, flashvars, data;
        QString extra;
        std::optional<QString> wantMovie, wantData;
        QString wantExtra;
    };
    const std::vector<Case> cases = {
        // No "?" gets one; a "?" at the very start does not count.
        {"Loading.swf", "a=b", std::nullopt, "sid=1", kPath + "?sid=1&a=b&readyId=2", std::nullopt, "sid=1&a=b"},
        {"?Loading.swf", "a=b", std::nullopt, "", "?" + kPath + "?&a=b&readyId=2", std::nullopt, "&a=b"},
        // Nothing seen and no flashvars: extraFlashvars is "&".
        {"Loading.swf", std::nullopt, std::nullopt, "", kPath + "?&&readyId=2", std::nullopt, "&"},
        {"Loading.swf?v=1", std::nullopt, std::nullopt, "", kPath + "?v=1&&&readyId=2", std::nullopt, "&"},
        // What stands before the loader's name stays; "data" gets no readyId.
        {"http://g/x/Loading.swf", "a=b", "Loading.swf?v=2", "s=1", "http://g/x/" + kPath + "?s=1&a=b&readyId=2",
         kPath + "?v=2&s=1&a=b", "s=1&a=b"},
        // Without "Movie" the flashvars are not added; "data" takes extraFlashvars as it is.
        {std::nullopt, "a=b", "Loading.swf", "s=1", std::nullopt, kPath + "?s=1", "s=1"},
        {std::nullopt, std::nullopt, "Loading.swf", "", std::nullopt, kPath, ""},
        {std::nullopt, std::nullopt, std::nullopt, "s=1", std::nullopt, std::nullopt, "s=1"},
    };
    for (const Case& c : cases) {
        const auto r = swapMovieAddresses({c.movie, c.flashvars, c.data}, kPath, c.extra, 2);
        EXPECT_EQ(r.movie, c.wantMovie) << c.movie.value_or("-").toStdString();
        EXPECT_EQ(r.data, c.wantData) << c.data.value_or("-").toStdString();
        EXPECT_EQ(r.extraFlashvars, c.wantExtra);
    }
}

TEST(MovieSwapTest, ALinkPortOtherThan10000IsToldAtTheEndOfBothAddresses) {
    const GameObjectAttributes object{"Loading.swf?v=7", "a=b", "Loading.swf"};
    const auto told = swapMovieAddresses(object, kPath, "sid=1", 2, 10001);
    EXPECT_EQ(told.movie, kPath + "?v=7&sid=1&a=b&readyId=2&linkPort=10001");
    EXPECT_EQ(told.data, kPath + "?sid=1&a=b&linkPort=10001");
    EXPECT_EQ(told.extraFlashvars, "sid=1&a=b");  // not kept for the next swap
    const auto bare = swapMovieAddresses({std::nullopt, std::nullopt, "Loading.swf"}, kPath, "", 2, 10001);
    EXPECT_EQ(bare.data, kPath + "?linkPort=10001");
    // The default port: the addresses as a movie of old gets them.
    const auto plain = swapMovieAddresses(object, kPath, "sid=1", 2, 10000);
    EXPECT_EQ(plain.movie, kPath + "?v=7&sid=1&a=b&readyId=2");
    EXPECT_EQ(plain.data, kPath + "?sid=1&a=b");
    // The link secret goes after the port, in both addresses, whatever the port.
    const auto secret = swapMovieAddresses(object, kPath, "sid=1", 2, 10001, "0a1b");
    EXPECT_EQ(secret.movie, kPath + "?v=7&sid=1&a=b&readyId=2&linkPort=10001&linkSecret=0a1b");
    EXPECT_EQ(secret.data, kPath + "?sid=1&a=b&linkPort=10001&linkSecret=0a1b");
    EXPECT_EQ(secret.extraFlashvars, "sid=1&a=b");
    const auto secretOnly = swapMovieAddresses(object, kPath, "sid=1", 2, 10000, "0a1b");
    EXPECT_EQ(secretOnly.movie, kPath + "?v=7&sid=1&a=b&readyId=2&linkSecret=0a1b");
    EXPECT_EQ(secretOnly.data, kPath + "?sid=1&a=b&linkSecret=0a1b");
}

TEST(MovieSwapTest, SwappingAgainAppendsTheFlashvarsAgain) {
    const auto first = swapMovieAddresses({"Loading.swf", "a=b", std::nullopt}, kPath, "s=1", 3);
    const auto second = swapMovieAddresses({*first.movie, "a=b", std::nullopt}, kPath, first.extraFlashvars, 3);
    EXPECT_EQ(second.extraFlashvars, "s=1&a=b&a=b");
    EXPECT_EQ(*second.movie, kPath + "?s=1&a=b&readyId=3&s=1&a=b&a=b&readyId=3");
}

TEST(MovieSwapTest, GameParametersFromTheLocation) {
    const struct {
        const char* location;
        const char* before;
        const char* after;
    } cases[] = {
        {"http://h/game.jsp?sid=1&u=2", "old", "sid=1&u=2"},
        {"game.jsp?sid=1", "old", "old"},  // at the very start: not taken
        {"http://h/entry.html", "old", "old"},
        {"http://h/game.jsp?a=1&next=game.jsp?b=2", "", "a=1&next=b=2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(captureGameParameters(c.location, c.before), c.after) << c.location;
    }
}

TEST(MovieSwapTest, MovieFileNames) {
    EXPECT_EQ(movieFileName(3), "norrrbt3.jpg");
    for (const char* good : {"norrrbt1.jpg", "norrrbt5.jpg"}) EXPECT_TRUE(isMovieFileName(good)) << good;
    for (const char* bad : {"norrrbt0.jpg", "norrrbt6.jpg", "norrrbt1.jpg.exe", "../norrrbt1.jpg", "data", ""}) {
        EXPECT_FALSE(isMovieFileName(bad)) << bad;
    }
    EXPECT_EQ(fileNameOfAddress("/w/x/norrrbt2.jpg?v=7&p=/a/b"), "norrrbt2.jpg");
    EXPECT_EQ(fileNameOfAddress("C:\\w\\norrrbt2.jpg#x"), "norrrbt2.jpg");
    EXPECT_EQ(fileNameOfAddress("norrrbt2.jpg"), "norrrbt2.jpg");
}

TEST(MovieSwapTest, CallScriptQuotesTheTextAsAScriptString) {
    EXPECT_EQ(movieCallScript("GameSwf", "{\"cmd\":4113}\n"), "GameSwf.CallMethod(\"{\\\"cmd\\\":4113}\\n\");");
    EXPECT_EQ(quoteScriptString("a\\\"b\\\\c"), "\"a\\\\\\\"b\\\\\\\\c\"");
    EXPECT_EQ(quoteScriptString(QString("x\r\ty") + QChar(0x2028)), "\"x\\r\\u0009y\\u2028\"");
    EXPECT_EQ(quoteScriptString("北风"), "\"北风\"");
    // The text of a movie call: line feeds removed, nothing else changed.
    const struct {
        QString text, sent;
    } calls[] = {
        {"{\"cmd\":4099,\"json\":{}}\n", "{\"cmd\":4099,\"json\":{}}"},
        {"a\nb\n\nc", "abc"},
        {"a\r\nb\\n\"北风\"\t", "a\rb\\n\"北风\"\t"},
        {"", ""},
    };
    for (const auto& c : calls) EXPECT_EQ(movieCallText(c.text), c.sent) << c.text.toStdString();
    EXPECT_EQ(gameObjectExpression(""), "GameSwf");
    EXPECT_EQ(gameObjectExpression("0.2"), "frames[0].frames[2].GameSwf");
}

TEST(MovieSwapTest, TracesHideThePassword) {
    EXPECT_EQ(hideSecrets("x?user=u&key=s3cr%40t&site=s1"), "x?user=u&key=***&site=s1");
    EXPECT_EQ(hideSecrets("key=abc"), "key=***");
    EXPECT_EQ(hideSecrets("monkey=abc&key="), "monkey=abc&key=***");
    EXPECT_EQ(hideSecrets("x?readyId=2&linkSecret=0a1b&v=1"), "x?readyId=2&linkSecret=***&v=1");
}

TEST(MovieSwapTest, PageTextFromACaughtDialog) {
    const QString m = GameWebPage::kHookMarker;
    EXPECT_EQ(GameWebPage::pageText(m + "hello"), "hello");
    EXPECT_EQ(GameWebPage::pageText("http://h/" + m + "a" + m + "b"), "ab");
    EXPECT_EQ(GameWebPage::pageText("plain"), "plain");
}

}  // namespace
}  // namespace norr::gui
