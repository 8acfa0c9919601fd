#include "browser/PositionBrowser.h"

#include <QDir>
#include <QFile>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <utility>

#include "Clock.h"
#include "config/AppOptions.h"
#include "browser/BrowserProfiles.h"
#include "browser/ClassPathTable.h"
#include "browser/GameWebPage.h"
#include "browser/HostBridge.h"
#include "browser/MovieAddressBlocker.h"
#include "browser/MovieFile.h"
#include "browser/MovieSwap.h"
#include "browser/WebBrowserControl.h"
#include "shell/PositionLog.h"
#include "shell/PositionState.h"
#include "shell/Trace.h"

// The runtime scripts and the movie live in the resources of this static library.
static void initBrowserResources() {
    Q_INIT_RESOURCE(browser_runtime);
    Q_INIT_RESOURCE(browser_movie);
}

namespace norr::gui {
namespace {

const QString kWindowInfo = QStringLiteral("窗口信息: ");
const QString kClassPathRequest = QStringLiteral("DebugInfo:Const");

QString resourceText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QWebEngineScript frameScript(const QString& name, const QString& source, quint32 world) {
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setWorldId(world);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(true);
    return script;
}

}  // namespace

PositionBrowser::PositionBrowser(const BrowserSite& site, BrowserOptions options)
    : m_state(site.state),
      m_log(site.log),
      m_endpoints(site.endpoints),
      m_options([&] {
          if (options.workDir.isEmpty()) {
              options.workDir = QDir::currentPath();
          }
          return options;
      }()),
      m_privateProfile(m_options.privateProfile ? std::make_unique<QWebEngineProfile>() : nullptr),
      m_profile(m_privateProfile ? m_privateProfile.get()
                                 : persistentProfile(profilePath(m_options.workDir, m_state.position()))),
      m_blocker(std::make_unique<MovieAddressBlocker>()),
      m_bridge(std::make_unique<HostBridge>(m_state.position(), m_options.movieResource, m_options.linkPort,
                                            [this](const QString& frame, const QString& origin,
                                                   const GameObjectAttributes& object) {
                                                return swapMovie(frame, origin, object);
                                            })),
      m_channel(std::make_unique<QWebChannel>()) {
    static const bool resourcesReady = (initBrowserResources(), true);
    Q_UNUSED(resourcesReady);
    m_moviePath = QDir(m_options.workDir).absoluteFilePath(movieFileName(m_state.position()));
    m_profile->setUrlRequestInterceptor(m_blocker.get());
    m_page = std::make_unique<GameWebPage>(m_profile, [this](const QString& text, const QUrl& from) {
        const QString message = kWindowInfo + text;
        const QString origin = GameSite::originOf(from);
        if (!isGameOrigin(origin)) {
            trace(QStringLiteral("Alert from another origin (%1), ignored:").arg(origin) + message);
            emit foreignPageMessage(message, origin);
            return;
        }
        handlePageMessage(message);
        trace(QStringLiteral("Alert:") + message);
    });
    m_page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    m_channel->registerObject(HostBridge::kChannelName, m_bridge.get());
    m_page->setWebChannel(m_channel.get(), kRuntimeWorldId);
    installScripts();

    connect(m_page.get(), &QWebEnginePage::loadStarted, this, [this] { m_gameFrame.reset(); });
    connect(m_page.get(), &QWebEnginePage::urlChanged, this, [this](const QUrl& url) { m_site.pageAddress(url); });
    // The page's lifecycle stays Active, hidden or not: Qt only recommends freezing a hidden page
    // (recommendedState), and this browser never follows that; Chromium's timers of hidden pages run at
    // full speed by the switches of prepareBrowserEnvironment().
    // A renderer that dies takes every document with it, and no document can say so.
    connect(m_page.get(), &QWebEnginePage::renderProcessTerminated, this, [this] {
        trace(QStringLiteral("renderer gone: the page's links are closed"));
        m_bridge->closeAllSockets();
    });
    connect(m_page.get(), &GameWebPage::newWindowRefused, this, [this](const QUrl& url) {
        trace(QStringLiteral("new window refused (no user action): ") + url.toString());
    });

    m_control = new WebBrowserControl(site.parent);
    m_control->setPage(m_page.get());
    if (!m_options.drawn) {
        // Chromium draws no frames for a hidden page (no painting, rastering or compositing in the
        // renderer, no frames for the view to copy). Showing the widget shows the page, so it is hidden
        // again each time, from the event loop rather than inside the show.
        m_page->setVisible(false);
        connect(
            m_page.get(), &QWebEnginePage::visibleChanged, this,
            [this](bool visible) {
                if (visible) m_page->setVisible(false);
            },
            Qt::QueuedConnection);
    }
}

PositionBrowser::~PositionBrowser() {
    delete m_control.data();
    m_page.reset();
    m_profile->setUrlRequestInterceptor(nullptr);
}

QWidget* PositionBrowser::widget() { return m_control.data(); }

QString PositionBrowser::profilePath(const QString& workDir, int position) {
    return QDir(workDir).absoluteFilePath(QStringLiteral("profiles/") + QString::number(position));
}

void PositionBrowser::installScripts() {
    QWebEngineScriptCollection& scripts = m_page->scripts();
    scripts.insert(frameScript(QStringLiteral("norrwisp-page-hooks"),
                               resourceText(QStringLiteral(":/norrwisp/browser/pageHooks.js")),
                               QWebEngineScript::MainWorld));
    scripts.insert(frameScript(QStringLiteral("norrwisp-page-interface"),
                               resourceText(QStringLiteral(":/norrwisp/browser/pageInterface.js")),
                               QWebEngineScript::MainWorld));
    scripts.insert(frameScript(QStringLiteral("norrwisp-movie-runtime"),
                               resourceText(QStringLiteral(":/qtwebchannel/qwebchannel.js")) + QLatin1Char('\n') +
                                   resourceText(QStringLiteral(":/norrwisp/browser/movieRuntime.js")),
                               kRuntimeWorldId));
}

void PositionBrowser::startPage() {
    QString site = m_endpoints.entryUrl;
    if (site.isEmpty()) {
        return;
    }
    while (site.endsWith(QLatin1Char('/'))) {
        site.chop(1);
    }
    const long tick = static_cast<long>(norr::tickCount());
    m_page->load(QUrl(site + QStringLiteral("/entry.html?_r=") + QString::number(tick)));
}

void PositionBrowser::reloadPage() {
    const QUrl current = m_page->url();
    if (current.isEmpty() || current.scheme() == QLatin1String("about")) {
        startPage();
        return;
    }
    m_page->triggerAction(QWebEnginePage::Reload);
}

void PositionBrowser::runMovieCalls() {
    if (!m_gameFrame) {
        return;  // no game object yet: the calls wait
    }
    // Made only when a call is due: the window asks on every tick.
    QString target;
    m_state.drainMovieCalls([&](const QString& text) {
        if (target.isEmpty()) target = gameObjectExpression(*m_gameFrame);
        const QString code = movieCallScript(target, movieCallText(text));
        m_page->runJavaScript(code, QWebEngineScript::MainWorld);
        trace(QStringLiteral("call:") + code);
    });
}

void PositionBrowser::handlePageMessage(const QString& message) {
    if (message.contains(kClassPathRequest)) {
        sendClassPathTable();
    }
    emit pageMessage(message);
}

bool PositionBrowser::isGameOrigin(const QString& origin) const {
    const QString game = m_site.origin().isEmpty() ? GameSite::originOf(m_page->url()) : m_site.origin();
    // An opaque origin ("null", as for an empty address) is nobody's.
    return origin == game && origin != GameSite::originOf(QUrl());
}

void PositionBrowser::sendClassPathTable() {
    // One reply waiting is enough: a page that keeps asking must not fill the queue with copies.
    m_state.queueMovieCallOnce(QString::fromStdString(classPathReply()));
}

bool PositionBrowser::admitsGameObject(const QString& framePath, const QString& origin) const {
    // The top document's origin is the page's own: the runtime's word is checked against the address the
    // browser committed. A frame's origin cannot be checked here; the runtime, in a world of its own that
    // no page reaches, read it from the frame's location.
    if (framePath.isEmpty() && origin != GameSite::originOf(m_page->url())) {
        trace(QStringLiteral("game object refused: reported origin %1, page %2").arg(origin, m_page->url().toString()));
        return false;
    }
    if (!m_site.admits(origin)) {
        trace(QStringLiteral("game object refused: origin %1 is not the game's %2").arg(origin, m_site.origin()));
        return false;
    }
    return true;
}

MovieSwapResult PositionBrowser::swapMovie(const QString& framePath, const QString& origin,
                                           const GameObjectAttributes& object) {
    if (!admitsGameObject(framePath, origin)) {
        return {};
    }
    if (!m_swapLimit.allow()) {
        // A page re-creating its game object again and again: the object stays as the page made it.
        trace(QStringLiteral("swap refused (frame \"%1\"): more than %2 swaps within %3 s")
                  .arg(framePath)
                  .arg(kMaxSwaps)
                  .arg(kSwapWindowMs / 1000));
        if (!std::exchange(m_swapRefusalLogged, true)) {
            m_log.write(m_state, LogOrigin::Browser,
                        QStringLiteral("游戏对象替换过于频繁(%1秒内超过%2次), 已拒绝替换")
                            .arg(kSwapWindowMs / 1000)
                            .arg(kMaxSwaps));
        }
        return {};
    }
    m_swapRefusalLogged = false;
    bool written = false;
    m_moviePath = writeMovieFile(m_options.workDir, m_state.position(), m_options.movieResource, &written);
    if (!written) {
        // The movie still plays (from the program's resource), but the user should know the file is stale.
        const QString line = QStringLiteral("写入注入文件失败: ") + m_moviePath;
        m_log.write(m_state, LogOrigin::Browser, line);
        trace(line);
    }
    trace(QStringLiteral("find taget: Game.swf"));
    trace(QStringLiteral("try to replace Loading.swf with:") + m_moviePath);
    MovieSwapResult result = swapMovieAddresses(object, m_moviePath, m_site.flashvarsFor(origin), m_state.position(),
                                                m_options.linkPort, m_options.linkSecret);
    m_site.swapped(origin, result.extraFlashvars);
    if (result.movie) {
        trace(QStringLiteral("taget replaced with:") + *result.movie);
    }
    if (result.data) {
        trace(QStringLiteral("taget replaced with:") + *result.data);
    }
    m_gameFrame = framePath;
    return result;
}

void PositionBrowser::trace(const QString& text) const {
    if (lcBrowser().isDebugEnabled()) {
        norr::gui::trace(lcBrowser(), m_state, hideSecrets(text));
    }
}

}  // namespace norr::gui
