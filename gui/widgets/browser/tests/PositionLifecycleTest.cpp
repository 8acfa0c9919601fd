// A position's browser through what a long unattended run meets: pages reloaded and left, frames that
// go away, a window hidden to the tray, and a program restarted. The link lives exactly as long as the
// movie's page, a hidden page keeps its timers, and each position keeps its own cookies.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <optional>

#include "Clock.h"
#include "PositionBrowserFixture.h"
#include "browser/GameWebPage.h"
#include "browser/HostBridge.h"
#include "browser/PositionBrowser.h"
#include "shell/CMainFrame.h"

namespace norr::gui {
namespace {

using PositionLifecycleTest = test::PositionBrowserFixture;

TEST_F(PositionLifecycleTest, TenReloadsLeaveOneLinkAndLeavingThePageClosesIt) {
    // Reloads spaced as the watchdog spaces them at the least, so the swap limit lets every page swap.
    norr::ManualClock clock;
    norr::ScopedClock useClock(clock);
    server.page("/entry.html", "<html><body><script>location.replace('/game.jsp?sid=1');</script></body></html>");
    server.page("/game.jsp", "<html><body>" + gameObject("a=b") + "</body></html>");
    server.page("/plain.html", "<html><body>plain</body></html>");
    auto view = open(2);
    PositionBrowser* browser = browsers[2];
    // Nothing loaded yet (no entry page was configured at the window's set-up): a reload starts over.
    shell.windows.endpoints.entryUrl = server.base();
    browser->reloadPage();
    const QString linked = info + "movie linked";
    ASSERT_TRUE(waitFor([&] { return count(2, linked) == 1; })) << messages[2].join("\n").toStdString();
    // Every reload swaps as the first load did: the movie's parameters never grow.
    const QString firstSwap = browser->extraFlashvars();
    EXPECT_EQ(firstSwap.count(QStringLiteral("a=b")), 1) << firstSwap.toStdString();

    for (int n = 2; n <= 11; ++n) {
        clock.advance(PositionBrowser::kSwapWindowMs);
        browser->reloadPage();
        ASSERT_TRUE(waitFor([&] { return count(2, linked) == n && link.live() == 1; }))
            << "reload " << n - 1 << ": " << link.live() << " live links\n"
            << messages[2].join("\n").toStdString();
        EXPECT_EQ(browser->extraFlashvars(), firstSwap) << "reload " << n - 1;
    }
    EXPECT_EQ(link.accepted, 11);
    EXPECT_TRUE(server.find("/entry.html")->target.startsWith("/entry.html?_r="));
    EXPECT_EQ(browser->page()->url().path(), "/game.jsp");

    browser->page()->load(QUrl(server.base() + "/plain.html"));
    ASSERT_TRUE(waitFor([&] { return link.live() == 0; })) << link.live() << " live links";
    EXPECT_EQ(browser->bridge().openSockets(), 0);
}

TEST_F(PositionLifecycleTest, ALinkDiesWithTheFrameOfItsMovie) {
    server.page("/frames.html", "<html><body><iframe name='game' src='/fa.html'></iframe><p>top</p></body></html>");
    server.page("/fa.html", "<html><body>" + gameObject("a=c") + "</body></html>");
    server.page("/plain.html", "<html><body>plain</body></html>");
    auto view = open(4);
    PositionBrowser* browser = browsers[4];
    browser->page()->load(QUrl(server.base() + "/frames.html"));
    const QString linked = info + "movie linked";
    ASSERT_TRUE(waitFor([&] { return count(4, linked) == 1 && link.live() == 1; }));

    // The frame leaves for a page of its own; the top document stays.
    browser->page()->runJavaScript("frames[0].location.href = '/plain.html';");
    ASSERT_TRUE(waitFor([&] { return link.live() == 0; })) << link.live() << " live links";
    EXPECT_EQ(browser->page()->url().path(), "/frames.html");

    // And back: the frame's new game object is swapped and linked again, alone.
    browser->page()->runJavaScript("frames[0].location.href = '/fa.html';");
    ASSERT_TRUE(waitFor([&] { return count(4, linked) == 2 && link.live() == 1; }))
        << link.live() << " live links\n" << messages[4].join("\n").toStdString();
}

TEST_F(PositionLifecycleTest, AWindowHiddenToTheTrayKeepsTheMovieAtFullSpeed) {
    server.page("/game.jsp", "<html><body>" + gameObject("a=b") + "</body></html>");
    shell.makeAlerts();
    CMainFrame frame(shell.frame, QStringLiteral("test"));
    frame.show();
    frame.openPosition(2);
    auto shownView = open(3);  // a window of its own, which the tray's click leaves shown
    GameWebPage* hidden = browsers.at(2)->page();
    GameWebPage* shown = browsers.at(3)->page();
    hidden->load(QUrl(server.base() + "/game.jsp"));
    shown->load(QUrl(server.base() + "/game.jsp"));
    ASSERT_TRUE(waitFor([&] { return got(2, info + "movie linked") && got(3, info + "movie linked"); }));

    frame.toggleShown();  // the tray icon's click: every position's view is hidden with the window
    ASSERT_FALSE(frame.isVisible());
    ASSERT_TRUE(waitFor([&] { return evaluate(hidden, "document.visibilityState").toString() == "hidden"; }));
    EXPECT_EQ(evaluate(shown, "document.visibilityState").toString(), "visible");
    EXPECT_EQ(hidden->lifecycleState(), QWebEnginePage::LifecycleState::Active);
    expectTimersAtTheSameSpeed(hidden, shown);
}

TEST_F(PositionLifecycleTest, AnUndrawnPageStaysHiddenInAShownWindowAndKeepsTheMovieAtFullSpeed) {
    // A headless run's pages: their windows are shown (on a screen nobody sees), the pages are not.
    server.page("/game.jsp", "<html><body>" + gameObject("a=b") + "</body></html>");
    drawnPages = false;
    auto undrawnView = open(2);
    drawnPages = true;
    auto drawnView = open(3);
    GameWebPage* undrawn = browsers.at(2)->page();
    GameWebPage* drawn = browsers.at(3)->page();
    undrawn->load(QUrl(server.base() + "/game.jsp"));
    drawn->load(QUrl(server.base() + "/game.jsp"));
    ASSERT_TRUE(waitFor([&] { return got(2, info + "movie linked") && got(3, info + "movie linked"); }));
    ASSERT_TRUE(undrawnView->isVisible());
    EXPECT_EQ(evaluate(undrawn, "document.visibilityState").toString(), "hidden");
    EXPECT_EQ(evaluate(drawn, "document.visibilityState").toString(), "visible");

    // Shown again, as when its window is restored: the page goes back to hidden by itself.
    undrawnView->hide();
    undrawnView->show();
    ASSERT_TRUE(waitFor([&] { return !undrawn->isVisible(); }));
    EXPECT_EQ(evaluate(undrawn, "document.visibilityState").toString(), "hidden");
    EXPECT_EQ(undrawn->lifecycleState(), QWebEnginePage::LifecycleState::Active);
    expectTimersAtTheSameSpeed(undrawn, drawn);
}

// Persistent profiles live as long as the process (BrowserProfiles), so whatever uses them runs in a
// process of its own: this test, started by the next one. It opens the positions NORRWISP_CHILD_POSITIONS
// ("1,3") on the working directory NORRWISP_CHILD_DIR and loads the first address of NORRWISP_CHILD_STEPS
// (addresses separated by spaces, "%1" standing for the position's number) in each; every further
// address closes them all and opens them again at once. A step ends when each page alerted "done".
TEST_F(PositionLifecycleTest, DISABLED_ProfileChild) {
    if (!qEnvironmentVariableIsSet("NORRWISP_CHILD_DIR")) GTEST_SKIP();
    workDir = qEnvironmentVariable("NORRWISP_CHILD_DIR");
    privateProfiles = false;
    QList<int> positions;
    for (const QString& n : qEnvironmentVariable("NORRWISP_CHILD_POSITIONS").split(',')) positions << n.toInt();
    std::map<int, std::unique_ptr<CNorrZandrelWindowView>> views;
    for (const QString& step : qEnvironmentVariable("NORRWISP_CHILD_STEPS").split(' ', Qt::SkipEmptyParts)) {
        views.clear();
        messages.clear();
        for (const int n : positions) {
            views[n] = open(n);
            browsers[n]->page()->load(QUrl(step.arg(n)));
        }
        ASSERT_TRUE(waitFor([&] {
            for (const int n : positions) {
                if (!gotStarting(n, info + "done")) return false;
            }
            return true;
        })) << step.toStdString();
    }
}

TEST_F(PositionLifecycleTest, EachPositionKeepsItsOwnCookiesWhenReopenedAndAfterARestart) {
    // A session cookie (no expiry), as the sandbox's seat cookie: kept all the same.
    server.page("/set.html", "<html><body><script>document.cookie = 'seat=p' + location.search.slice(1) + '; path=/';"
                             "alert('done');</script></body></html>");
    server.page("/check.html", "<html><body><script>alert('done');</script></body></html>");
    auto child = [&](const QString& positions, const QStringList& steps) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("NORRWISP_CHILD_DIR", dir.path());
        env.insert("NORRWISP_CHILD_POSITIONS", positions);
        env.insert("NORRWISP_CHILD_STEPS", steps.join(' '));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(),
                      {"--gtest_filter=PositionLifecycleTest.DISABLED_ProfileChild", "--gtest_also_run_disabled_tests"});
        // The pages come from this process's server: serve them while the child runs.
        const bool ended = waitFor([&] { return process.state() == QProcess::NotRunning; });
        if (!ended) process.kill();
        return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    };
    auto cookieOf = [&](const QString& target) {
        for (const auto& r : server.requests()) {
            if (r.target == target) return r.cookie;
        }
        return QByteArray("(never asked for)");
    };
    const QString base = server.base();
    // Positions 1 and 3 get their cookies, are closed and at once opened again; then the program starts
    // anew on the same working directory.
    ASSERT_TRUE(child("1,3", {base + "/set.html?%1", base + "/check.html?%1-reopened"}));
    ASSERT_TRUE(child("1,3", {base + "/check.html?%1-restarted"}));
    for (const char* when : {"reopened", "restarted"}) {
        EXPECT_EQ(cookieOf(QString("/check.html?1-%1").arg(when)), "seat=p1") << when;
        EXPECT_EQ(cookieOf(QString("/check.html?3-%1").arg(when)), "seat=p3") << when;
    }
    EXPECT_TRUE(QDir(PositionBrowser::profilePath(dir.path(), 1)).exists());

    // Off the record (norrwisp.ini [browser] private_profiles=true): nothing is kept.
    {
        auto view = open(4);
        browsers[4]->page()->load(QUrl(base + "/set.html?4"));
        ASSERT_TRUE(waitFor([&] { return got(4, info + "done"); }));
    }
    messages.clear();
    auto view = open(4);
    browsers[4]->page()->load(QUrl(base + "/check.html?4-reopened"));
    ASSERT_TRUE(waitFor([&] { return got(4, info + "done"); }));
    EXPECT_EQ(cookieOf("/check.html?4-reopened"), "");
    EXPECT_FALSE(QDir(PositionBrowser::profilePath(dir.path(), 4)).exists());
}

}  // namespace
}  // namespace norr::gui
