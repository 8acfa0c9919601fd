#include "browser/GameSite.h"

#include "browser/MovieSwap.h"

namespace norr::gui {
namespace {

const QString kOpaque = QStringLiteral("null");
// Never a page's game parameters: tells "no game page address" from "a game page with no query".
const QString kNoGamePage = QStringLiteral("\n");

}  // namespace

QString GameSite::originOf(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    const int defaultPort = scheme == QLatin1String("http") ? 80 : scheme == QLatin1String("https") ? 443 : -1;
    if (defaultPort < 0 || url.host().isEmpty()) {
        return kOpaque;
    }
    QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.contains(QLatin1Char(':'))) {
        host = QLatin1Char('[') + host + QLatin1Char(']');  // IPv6, as location.origin writes it
    }
    QString origin = scheme + QStringLiteral("://") + host;
    if (url.port() >= 0 && url.port() != defaultPort) {
        origin += QLatin1Char(':') + QString::number(url.port());
    }
    return origin;
}

void GameSite::pageAddress(const QUrl& url) {
    const QString captured = captureGameParameters(url.toString(QUrl::FullyEncoded), kNoGamePage);
    if (captured != kNoGamePage) {
        m_pageFlashvars = captured;
        m_pageFlashvarsOrigin = originOf(url);
    }
}

bool GameSite::admits(const QString& origin) const {
    // The runtime's report is normalised the same way, so "HTTP://Host:80" cannot pass for another origin.
    if (origin != originOf(QUrl(origin)) || origin == kOpaque) {
        return false;
    }
    return m_origin.isEmpty() || origin == m_origin;
}

QString GameSite::flashvarsFor(const QString& origin) const {
    return origin == m_pageFlashvarsOrigin ? m_pageFlashvars : QString();
}

void GameSite::swapped(const QString& origin, const QString& extraFlashvars) {
    if (m_origin.isEmpty()) {
        m_origin = origin;
    }
    m_flashvars = extraFlashvars;
}

}  // namespace norr::gui
