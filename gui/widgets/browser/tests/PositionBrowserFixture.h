// What the position browser's tests share: a link server that collects the movie's frames and counts its
// live connections, the test web server, and position windows whose browsers use the test movie and a
// temporary working directory. Every wait is bounded; nothing waits on time for behaviour.
//
// Threads: the test's (GUI) thread only.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "TestWebServer.h"
#include "browser/GameWebPage.h"
#include "browser/PositionBrowser.h"
#include "shell/CNorrZandrelWindowView.h"
#include "app/ShellParts.h"
#include "state/ProgramModel.h"

namespace norr::gui::test {

inline constexpr int kWaitMs = 120000;  // the machine may be heavily loaded; a pass takes far less

// Collects the frames (code, body) the movie writes to the link, and counts the connections.
class LinkServer : public QObject {
public:
    LinkServer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                ++accepted;
                ++m_live;
                connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    m_bytes += s->readAll();
                    decode();
                });
                connect(s, &QTcpSocket::disconnected, this, [this, s] {
                    --m_live;
                    s->deleteLater();
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    // Connections open now (the peer has not closed them).
    int live() const { return m_live; }
    int accepted = 0;
    std::vector<std::pair<int, QByteArray>> frames;

private:
    void decode() {
        while (m_bytes.size() >= 8) {
            const auto length = qFromBigEndian<quint32>(m_bytes.constData() + 4);
            if (m_bytes.size() < 8 + static_cast<qsizetype>(length)) return;
            frames.emplace_back(qFromBigEndian<qint32>(m_bytes.constData()), m_bytes.mid(8, length));
            m_bytes.remove(0, 8 + length);
        }
    }
    QTcpServer m_server;
    QByteArray m_bytes;
    int m_live = 0;
};

class PositionBrowserFixture : public ::testing::Test {
protected:
    // Chromium refuses to run as root with its sandbox; the tests run as root on the build machines.
    static void SetUpTestSuite() { qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1"); }

    PositionBrowserFixture() {
        shell.setModel(&model);
        shell.windows.browserFactory = [this](const BrowserSite& site) {
            BrowserOptions options;
            options.workDir = workDir;
            options.linkPort = link.port();
            options.movieResource = QStringLiteral(NORRWISP_TEST_MOVIE);
            options.privateProfile = privateProfiles;
            options.drawn = drawnPages;
            auto browser = std::make_unique<PositionBrowser>(site, options);
            const int n = site.state.position();
            browsers[n] = browser.get();
            QObject::connect(browser.get(), &PositionBrowser::pageMessage,
                             [this, n](const QString& message) { messages[n] << message; });
            QObject::connect(browser.get(), &PositionBrowser::foreignPageMessage,
                             [this, n](const QString& message, const QString& origin) {
                                 foreign[n] << origin + QStringLiteral(" ") + message;
                             });
            return browser;
        };
    }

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
    bool got(int position, const QString& message) const {
        const auto it = messages.find(position);
        return it != messages.end() && it->second.contains(message);
    }
    // Whether a frame of `origin` sent `message` that the position did not take as the game's.
    bool gotForeign(int position, const QString& origin, const QString& message) const {
        const auto it = foreign.find(position);
        return it != foreign.end() && it->second.contains(origin + QStringLiteral(" ") + message);
    }
    bool gotStarting(int position, const QString& prefix) const {
        const auto it = messages.find(position);
        if (it == messages.end()) return false;
        for (const QString& m : it->second) {
            if (m.startsWith(prefix)) return true;
        }
        return false;
    }
    // How many messages of `position` are exactly `message`.
    qsizetype count(int position, const QString& message) const {
        const auto it = messages.find(position);
        return it == messages.end() ? 0 : it->second.count(message);
    }
    std::unique_ptr<CNorrZandrelWindowView> open(int position) {
        auto view = std::make_unique<CNorrZandrelWindowView>(shell.windows, position);
        view->resize(800, 600);
        view->show();
        return view;
    }
    // A left click at `at` in the position's page, as the user's hand would make it, until `arrived`
    // (the page saw it): Chromium may drop the first input to a page that has only just been drawn.
    bool click(int position, QPoint at, const std::function<bool()>& arrived) {
        QWidget* target = browsers.at(position)->widget()->focusProxy();
        if (!target) return false;
        const QPointF local(at);
        const QPointF global = target->mapToGlobal(local);
        return waitFor([&] {
            QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &press);
            QCoreApplication::sendEvent(target, &release);
            QElapsedTimer clock;
            clock.start();
            while (!arrived() && clock.elapsed() < 500) {
                QEventLoop loop;
                QTimer::singleShot(20, &loop, &QEventLoop::quit);
                loop.exec();
            }
            return arrived();
        });
    }
    // The value of `script` in `page`, or an invalid value when it never came.
    static QVariant evaluate(GameWebPage* page, const QString& script) {
        std::optional<QVariant> result;
        page->runJavaScript(script, [&](const QVariant& value) { result = value; });
        waitFor([&] { return result.has_value(); });
        return result.value_or(QVariant());
    }
    // Both movies' 10 ms interval timers over the same stretch of time, which ends when `reference` has
    // fired 200 times, however long the machine takes for that; `page`'s stretch encloses the
    // reference's. A throttled page fires about once a second, a few times in all.
    static void expectTimersAtTheSameSpeed(GameWebPage* page, GameWebPage* reference) {
        auto ticks = [](GameWebPage* of) { return evaluate(of, "GameSwf.Ticks()").toInt(); };
        ASSERT_TRUE(evaluate(page, "GameSwf.StartTicks()").toBool());
        ASSERT_TRUE(evaluate(reference, "GameSwf.StartTicks()").toBool());
        const int pageBefore = ticks(page);
        const int referenceBefore = ticks(reference);
        int referenceTicks = 0;
        ASSERT_TRUE(waitFor([&] { return (referenceTicks = ticks(reference) - referenceBefore) >= 200; }));
        const int pageTicks = ticks(page) - pageBefore;
        EXPECT_GE(pageTicks * 3, referenceTicks) << "over the same time: reference " << referenceTicks << ", page " << pageTicks;
    }
    QByteArray gameObject(const QString& flashvars) const {
        return QStringLiteral("<object id=\"GameSwf\" type=\"application/x-shockwave-flash\" width=\"300\" height=\"200\" "
                              "Movie=\"Loading.swf?v=7\" data=\"Loading.swf?v=7\" flashvars=\"%1&amp;linkPort=%2\">"
                              "<param name=\"Movie\" value=\"Loading.swf?v=7\"></object>")
            .arg(flashvars)
            .arg(link.port())
            .toUtf8();
    }

    QTemporaryDir dir;
    QString workDir = dir.path();  // the browsers' working directory
    TestWebServer server;
    LinkServer link;
    ProgramModel model{QString(), QStringLiteral("test")};
    ShellParts shell;
    // Off the record unless a test asks: a persistent profile lives as long as the process, and the
    // working directory does not.
    bool privateProfiles = true;  // for the browsers made from now on
    bool drawnPages = true;       // likewise: false as in a headless run
    std::map<int, PositionBrowser*> browsers;
    std::map<int, QStringList> messages;
    std::map<int, QStringList> foreign;  // messages from frames of other origins: origin + " " + message
    const QString info = QStringLiteral("窗口信息: ");
};

}  // namespace norr::gui::test
