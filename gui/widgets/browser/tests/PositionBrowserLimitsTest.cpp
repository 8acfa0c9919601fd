// A position's browser against pages that flood it or a movie file that cannot be written: the class-
// path request in a loop, a game object re-created again and again, a failed write of the movie file,
// whose line takes the one log path to the console, the web's event stream and the output pane.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <algorithm>

#include "Clock.h"
#include "PositionBrowserFixture.h"
#include "browser/ClassPathTable.h"
#include "browser/GameWebPage.h"
#include "browser/PositionBrowser.h"
#include "shell/COutputWnd.h"
#include "shell/ConsoleWriter.h"
#include "shell/LogEcho.h"
#include "web/WebPublisher.h"
#include "web/WebSnapshotStore.h"

namespace norr::gui {
namespace {

using PositionBrowserLimitsTest = test::PositionBrowserFixture;

TEST_F(PositionBrowserLimitsTest, AFailedMovieWriteIsReportedAndTheProgramsMoviePlaysAllTheSame) {
    // A directory in the movie file's place: the write fails (even for root), and whatever the disk
    // holds, the runtime gets the resource's movie.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("norrrbt2.jpg")));
    server.page("/game.jsp", "<html><body>" + gameObject("a=b") + "</body></html>");
    auto view = open(2);
    browsers[2]->page()->load(QUrl(server.base() + "/game.jsp?sid=1"));

    ASSERT_TRUE(waitFor([&] { return gotStarting(2, info + "movie started:{\"readyId\":\"2\",\"sid\":\"1\",\"a\":\"b\""); }))
        << messages[2].join("\n").toStdString();
    EXPECT_TRUE(view->state().logText().contains(
        "位置2: 写入注入文件失败: " + QDir(dir.path()).absoluteFilePath("norrrbt2.jpg") + "\r\n"))
        << view->state().logText().toStdString();
}

TEST_F(PositionBrowserLimitsTest, TheBrowsersLineReachesTheConsoleAndTheWebsStream) {
    QFile consoleFile(dir.filePath(QStringLiteral("console")));
    ASSERT_TRUE(consoleFile.open(QIODevice::ReadWrite));
    ConsoleWriter console(consoleFile.handle());
    LogEcho echo(console);
    shell.setEcho(&echo);
    WebSnapshotStore store;
    WebPublisher publisher(model, store);
    store.noteRequest();  // a client asks: the events are wanted
    const std::uint64_t stream = store.openStream("test", "127.0.0.1");
    std::int64_t next = store.startStream().nextEvent;

    COutputWnd pane;  // the output pane, which shows what the model has
    pane.follow(model);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("norrrbt2.jpg")));
    server.page("/game.jsp", "<html><body>" + gameObject("a=b") + "</body></html>");
    auto view = open(2);
    pane.showPosition(2);
    browsers[2]->page()->load(QUrl(server.base() + "/game.jsp?sid=1"));
    ASSERT_TRUE(waitFor([&] { return gotStarting(2, info + "movie started:"); })) << messages[2].join("\n").toStdString();

    const QString text = "写入注入文件失败: " + QDir(dir.path()).absoluteFilePath("norrrbt2.jpg");
    ASSERT_TRUE(console.flush(std::chrono::seconds(5)));
    consoleFile.seek(0);
    EXPECT_TRUE(QString::fromUtf8(consoleFile.readAll()).contains(QStringLiteral("位置2: ") + text + QLatin1Char('\n')));
    std::vector<WebEvent> events;
    ASSERT_TRUE(store.takeEvents(stream, next, 0, events));
    const auto logged = std::find_if(events.begin(), events.end(), [&](const WebEvent& event) {
        return event.type == "log" && QString::fromStdString(*event.data).contains(text);
    });
    EXPECT_NE(logged, events.end());
    EXPECT_TRUE(pane.upperBox()->toPlainText().contains(QStringLiteral("位置2: ") + text + QLatin1Char('\n')))
        << pane.upperBox()->toPlainText().toStdString();
    shell.setEcho(nullptr);
}

TEST_F(PositionBrowserLimitsTest, APageAskingForTheClassPathsInALoopLeavesOneReplyPending) {
    server.page("/loop.html",
                "<html><body><script>for (var i = 0; i < 300; i++) alert('DebugInfo:Const'); alert('loop done');"
                "</script></body></html>");
    auto view = open(3);
    browsers[3]->page()->load(QUrl(server.base() + "/loop.html"));

    ASSERT_TRUE(waitFor([&] { return got(3, info + "loop done"); }));
    EXPECT_EQ(messages[3].count(info + "DebugInfo:Const"), 300);
    QStringList pending;
    view->state().drainMovieCalls([&](const QString& text) { pending << text; });
    EXPECT_EQ(pending, QStringList{QString::fromStdString(classPathReply())});
}

TEST_F(PositionBrowserLimitsTest, APageRecreatingItsGameObjectGetsAFewSwapsPerWindow) {
    norr::ManualClock clock;
    norr::ScopedClock useClock(clock);
    // Each step replaces the game object by a new one (flashvars a=N) and loads a frame, whose load makes
    // the runtime search again; the next step follows the frame's load.
    QByteArray templates;
    for (int n = 0; n <= 10; ++n) {
        templates += "<template id='t" + QByteArray::number(n) + "'>" + gameObject("a=" + QString::number(n)) + "</template>";
    }
    server.page("/blank.html", "<html><body></body></html>");
    server.page("/storm.html",
                "<html><body>" + templates +
                    "<script>var n = 0;"
                    "function step(then) {"
                    "  var old = document.getElementById('GameSwf'); if (old) old.remove();"
                    "  document.body.appendChild(document.getElementById('t' + n++).content.cloneNode(true));"
                    "  var f = document.createElement('iframe'); f.src = '/blank.html'; f.onload = then;"
                    "  document.body.appendChild(f);"
                    "}"
                    "function storm() { if (n < 10) step(storm); else alert('storm done'); }"
                    "storm();</script></body></html>");
    COutputWnd pane;
    pane.follow(model);
    auto view = open(1);
    pane.showPosition(1);
    PositionBrowser* browser = browsers[1];
    browser->page()->load(QUrl(server.base() + "/storm.html"));
    ASSERT_TRUE(waitFor([&] { return got(1, info + "storm done"); })) << messages[1].join("\n").toStdString();

    // Two round trips through the runtime's channel: every swap asked for is answered, and every movie
    // played on an answer has started, before "synced".
    auto sync = [&] {
        messages[1].removeAll(info + "synced");
        browser->page()->runJavaScript(
            "var r = window.__norrwispRuntime; r.callHost('readMovie', ['']).then(function () {"
            "  return r.callHost('readMovie', ['']); }).then(function () { alert('synced'); });",
            PositionBrowser::kRuntimeWorldId);
        return waitFor([&] { return got(1, info + "synced"); });
    };
    ASSERT_TRUE(sync());
    const QString started = info + "movie started:";
    QStringList movies = messages[1].filter(started);
    ASSERT_EQ(movies.size(), PositionBrowser::kMaxSwaps) << movies.join("\n").toStdString();
    for (int n = 0; n < PositionBrowser::kMaxSwaps; ++n) {
        EXPECT_TRUE(movies[n].contains("\"a\":\"" + QString::number(n) + "\"")) << movies[n].toStdString();
    }
    EXPECT_EQ(view->state().logText().count("游戏对象替换过于频繁(10秒内超过4次), 已拒绝替换"), 1)
        << view->state().logText().toStdString();
    EXPECT_EQ(pane.upperBox()->toPlainText().count("游戏对象替换过于频繁(10秒内超过4次), 已拒绝替换"), 1);

    // Once the window has passed, the page's next game object is swapped again.
    clock.advance(PositionBrowser::kSwapWindowMs);
    browser->page()->runJavaScript("step(function () {});");
    ASSERT_TRUE(waitFor([&] { return messages[1].filter(started).size() == PositionBrowser::kMaxSwaps + 1; }));
    EXPECT_TRUE(messages[1].filter(started).last().contains("\"a\":\"10\""));
}

}  // namespace
}  // namespace norr::gui
