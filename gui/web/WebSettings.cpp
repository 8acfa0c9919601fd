#include "web/WebSettings.h"
#include "history/IniFile.h"

#include <QFile>
#include <QHostAddress>
#include <QSettings>

namespace norr::gui {
namespace {

const QString kGroup = QStringLiteral("web");
const QString kEnabledKey = QStringLiteral("enabled");
const QString kListenKey = QStringLiteral("listen");
const QString kTokenKey = QStringLiteral("token");

// "HOST:PORT" or "[V6]:PORT" into host and port; false when it is neither.
bool parseListen(const QString& text, WebSettings& settings) {
    const QString trimmed = text.trimmed();
    const qsizetype colon = trimmed.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0) {
        return false;
    }
    const auto port = parsePort(trimmed.mid(colon + 1));
    QString host = trimmed.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) {
        host = host.mid(1, host.size() - 2);
    }
    if (!port || host.isEmpty()) {
        return false;
    }
    settings.host = host;
    settings.port = *port;
    return true;
}

}  // namespace

quint16 defaultWebPort(quint16 linkPort) {
    return linkPort <= 65535 - 80 ? static_cast<quint16>(linkPort + 80) : static_cast<quint16>(linkPort - 80);
}

bool isLoopbackHost(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool resolveWebSettings(const QString& iniPath, quint16 linkPort, const AppOptions& options,
                        WebSettings& settings, QString& error) {
    QSettings file(readableIniPath(iniPath), QSettings::IniFormat);
    file.beginGroup(kGroup);
    settings = WebSettings();
    settings.enabled = file.value(kEnabledKey, false).toBool() || options.webListen.has_value();
    settings.token = file.value(kTokenKey).toString().trimmed();
    const QString listen = options.webListen.value_or(file.value(kListenKey).toString().trimmed());
    file.endGroup();

    if (!options.webTokenFile.isEmpty()) {
        QFile tokenFile(options.webTokenFile);
        if (!tokenFile.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("Norrwisp: cannot read the web token file %1 (%2)")
                        .arg(options.webTokenFile, tokenFile.errorString());
            return false;
        }
        settings.token = QString::fromUtf8(tokenFile.readLine()).trimmed();
        if (settings.token.isEmpty()) {
            error = QStringLiteral("Norrwisp: the web token file %1 has no token on its first line")
                        .arg(options.webTokenFile);
            return false;
        }
    }
    if (!settings.enabled) {
        return true;
    }
    if (listen.isEmpty()) {
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = defaultWebPort(linkPort);
    } else if (!parseListen(listen, settings)) {
        error = QStringLiteral("Norrwisp: listen in [web] of %1 is not ADDR:PORT: %2").arg(iniPath, listen);
        return false;
    }
    return true;
}

}  // namespace norr::gui
