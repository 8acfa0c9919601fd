// The game host of one position window: its browser with a profile of its own, the page hooks and the
// movie runtime laid into every frame, the swap of the game object for the program's movie, the calls
// into the movie and the class-path reply.
//
// The profile keeps the position's cookies and storage under the working directory (profiles/N), apart
// from every other position's, unless the options ask for an off-the-record one. The game object is
// swapped only in documents of the game's origin (GameSite), page messages count only from frames of
// that origin, and the movie's links close with the page that holds the movie (HostBridge), also when
// the page's renderer dies.
//
// Threads: GUI thread only. The engine's threads reach the position only through its PositionState
// (the movie-call queue, under its own lock).
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "browser/GameSite.h"
#include "browser/RateLimit.h"
#include "shell/BrowserHost.h"

class QWebChannel;
class QWebEngineProfile;

namespace norr::gui {

class GameWebPage;
class HostBridge;
class MovieAddressBlocker;
class PositionState;
class WebBrowserControl;
struct GameObjectAttributes;
struct MovieSwapResult;

struct BrowserOptions {
    QString workDir;                 // where the movie file is written; empty: the current directory
    quint16 linkPort = 10000;        // the engine's link, the only address the movie may connect to
    QString movieResource = QStringLiteral(":/norrwisp/movie.js");  // the program's movie
    bool privateProfile = false;     // off the record instead of workDir/profiles/N
    QString linkSecret;              // told to the movie for its ready handshake; empty: none
    bool drawn = true;               // false: the page stays hidden however its widget is shown
};

class PositionBrowser : public BrowserHost {
    Q_OBJECT
public:
    // The runtime's JavaScript world: apart from the page's own, so page scripts cannot reach the bridge.
    static constexpr quint32 kRuntimeWorldId = 217;
    // Swaps of game objects a position makes within kSwapWindowMs at most; a page load makes one.
    static constexpr int kMaxSwaps = 4;
    static constexpr quint32 kSwapWindowMs = 10000;

    PositionBrowser(const BrowserSite& site, BrowserOptions options);
    ~PositionBrowser() override;

    QWidget* widget() override;
    // The entry page: the configured site + "/entry.html?_r=" + the millisecond tick count.
    void startPage() override;
    // Runs every queued movie call, oldest first, once the game object's frame is known.
    void runMovieCalls() override;
    // Loads the current page again as F5 would; the entry page when nothing has been loaded yet.
    void reloadPage() override;

    // A message caught from the page ("窗口信息: " + text): "DebugInfo:Const" is answered with the
    // class-path table; every message is traced. Only messages from frames of the game's origin come
    // here (isGameOrigin); the others are traced and go to foreignPageMessage alone.
    void handlePageMessage(const QString& message);
    // Whether a frame of `origin` (as GameSite::originOf writes it) is the game's own: the origin the
    // first swap pinned, or before any swap the top document's.
    bool isGameOrigin(const QString& origin) const;
    // Queues the class-path reply behind the calls already queued, unless one is waiting already.
    void sendClassPathTable();

    const QString& extraFlashvars() const { return m_site.extraFlashvars(); }
    const QString& moviePath() const { return m_moviePath; }
    // The frame path of the game object last swapped ("" for the top document), if any.
    const std::optional<QString>& gameFrame() const { return m_gameFrame; }
    GameWebPage* page() const { return m_page.get(); }
    HostBridge& bridge() const { return *m_bridge; }
    QWebEngineProfile& profile() const { return *m_profile; }
    // Where a position's persistent profile lives: workDir/profiles/N.
    static QString profilePath(const QString& workDir, int position);

signals:
    // (pageMessage, BrowserHost's: every message the game's frames sent, as passed to handlePageMessage.)
    // A message from a frame of another origin, neither acted on nor counted as the movie's.
    void foreignPageMessage(const QString& message, const QString& origin);

private:
    MovieSwapResult swapMovie(const QString& framePath, const QString& origin, const GameObjectAttributes& object);
    // Whether a game object that the runtime reported in `origin` may be swapped; traces why not.
    bool admitsGameObject(const QString& framePath, const QString& origin) const;
    void installScripts();
    // A line of this position in norrwisp.browser (Trace.h), the password and keys masked.
    void trace(const QString& text) const;

    PositionState& m_state;
    PositionLog& m_log;
    const Endpoints& m_endpoints;
    const BrowserOptions m_options;
    GameSite m_site;
    QString m_moviePath;
    std::optional<QString> m_gameFrame;
    RateLimit m_swapLimit{kMaxSwaps, kSwapWindowMs};
    bool m_swapRefusalLogged = false;  // the current run of refused swaps has its log line

    // Destroyed in reverse order: the view before its page, the page before its channel and profile.
    std::unique_ptr<QWebEngineProfile> m_privateProfile;  // off the record, when the options ask for it
    QWebEngineProfile* m_profile;                         // that one, or the process's persistent one
    std::unique_ptr<MovieAddressBlocker> m_blocker;
    std::unique_ptr<HostBridge> m_bridge;
    std::unique_ptr<QWebChannel> m_channel;
    std::unique_ptr<GameWebPage> m_page;
    QPointer<WebBrowserControl> m_control;  // a child of the position window; deleted first
};

}  // namespace norr::gui
