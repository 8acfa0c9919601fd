/*
 * Funnels what a page says through dialogs and marker addresses into one message handler, and
 * answers the page at once without showing anything. Dialog text goes through pageText first, so
 * the handler sees the same text whether or not the hook script wrapped it. Console lines take a
 * separate way, to the trace only.
 */
#include "browser/GameWebPage.h"

#include <QWebEngineNewWindowRequest>
#include <cstdio>

#include "browser/MovieSwap.h"
#include "shell/Trace.h"

namespace norr::gui {

GameWebPage::GameWebPage(QWebEngineProfile* profile, MessageHandler onMessage, QObject* parent)
    : QWebEnginePage(profile, parent), m_onMessage(std::move(onMessage)) {
    // No second window: its address loads here instead. Only the user opens one, though: a script (an
    // advertisement's frame, say) that opens a window on its own would otherwise send the game page away.
    connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
        if (!request.isUserInitiated()) {
            emit newWindowRefused(request.requestedUrl());
            return;
        }
        load(request.requestedUrl());
    });
}

QString GameWebPage::pageText(const QString& caught) {
    // With M for the marker, "xMaMb" gives "ab": the text before the first marker is dropped,
    // later markers are cut out.
    const qsizetype at = caught.indexOf(kHookMarker);
    if (at < 0) {
        return caught;
    }
    return caught.mid(at).remove(kHookMarker);
}

void GameWebPage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg) {
    m_onMessage(pageText(msg), securityOrigin);
}

bool GameWebPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) {
    m_onMessage(pageText(msg), securityOrigin);
    // The page carries on as if the user had pressed OK.
    return true;
}

bool GameWebPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString&, QString* result) {
    m_onMessage(pageText(msg), securityOrigin);
    // The same answer the hook script gives, here as text because a prompt returns a string.
    if (result) {
        *result = QStringLiteral("true");
    }
    return true;
}

bool GameWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    const QString address = url.toString();
    if (address.contains(kHookMarker)) {
        // The navigation has not taken place yet, so url() is still the address of the page being
        // shown.
        m_onMessage(pageText(address), isMainFrame ? this->url() : QUrl());
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

void GameWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int lineNumber,
                                           const QString& sourceID) {
    qCDebug(lcPage).noquote() << hideSecrets(QStringLiteral("console: %1 (%2:%3)").arg(message, sourceID).arg(lineNumber));
}

}  // namespace norr::gui
