// The policy of a position's web page: the page's alert, prompt and confirm show nothing and hand their
// text to the position; a new window that the user opened (a click, a key) opens its address in the same
// page, and one that a script opened by itself is refused; a navigation to the hook marker is cancelled
// and its text handed on as well.
//
// The page hook script (pageHooks.js, in the page's own world of every frame) turns alert, prompt and
// confirm into a native alert of the marker followed by the text and returns true; this class catches
// that alert. Dialogs that bypass the hook are caught the same way.
//
// Threads: GUI thread only.
#pragma once

#include <QWebEnginePage>
#include <functional>

namespace norr::gui {

class GameWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    static inline const QString kHookMarker = QStringLiteral("00000NorrZandrel_HackAlertFlag00000");

    // `onMessage` receives the text the page passed to alert, prompt or confirm, markers removed, and the
    // address of the frame's origin that passed it: the dialog's security origin; for a marker
    // address, the page's own address when the top document navigates, none (an empty address) when a
    // frame does, since nothing tells which document started that navigation.
    using MessageHandler = std::function<void(const QString& text, const QUrl& origin)>;
    GameWebPage(QWebEngineProfile* profile, MessageHandler onMessage, QObject* parent = nullptr);

    // The page's text from a caught dialog or marker address: everything after the first marker, every
    // marker removed; the whole text when it holds no marker.
    static QString pageText(const QString& caught);

signals:
    // A new window that no user action opened was not loaded.
    void newWindowRefused(const QUrl& url);

protected:
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                          QString* result) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;

private:
    MessageHandler m_onMessage;
};

}  // namespace norr::gui
