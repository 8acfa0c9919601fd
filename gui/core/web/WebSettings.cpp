/*
 * Builds the web server's start-up settings from the ini group and the command line, refusing at
 * the first value that fails its check. resolveWebSettings resets its output, gathers the raw
 * texts, lets a token file replace the ini token, and then checks token, public address, session
 * hours and listen address in that order. A refusal can leave the output partly filled, so its
 * content counts only when the result is true. The other functions keep no state: they derive a
 * default port, list the machine's names and recognise loopback hosts.
 */
#include "web/WebSettings.h"
#include "web/OriginPolicy.h"
#include "web/WebToken.h"

#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

namespace norr::gui {
namespace {

const QString kGroup = QStringLiteral("web");
const QString kEnabledKey = QStringLiteral("enabled");
const QString kListenKey = QStringLiteral("listen");
const QString kTokenKey = QStringLiteral("token");
const QString kPublicUrlKey = QStringLiteral("public_url");
const QString kSessionHoursKey = QStringLiteral("session_hours");

// "HOST:PORT" or "[V6]:PORT" into host and port; false when it is neither.
bool parseListen(const QString& text, WebSettings& settings) {
    // The last colon splits host from port because an IPv6 address has colons of its own:
    // "[::1]:8080" gives "[::1]" and 8080, and the brackets then come off. The output is written
    // only once both parts hold.
    const QString trimmed = text.trimmed();
    const qsizetype colon = trimmed.lastIndexOf(QLatin1Char(':'));
    // Refuses a text without a colon (-1) as well as one that starts with it (0), which has no
    // host.
    if (colon <= 0) {
        return false;
    }
    const auto port = parsePort(trimmed.mid(colon + 1));
    QString host = trimmed.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) {
        host = host.mid(1, host.size() - 2);
    }
    // The host is tested after the brackets are gone, so "[]:80" is refused too.
    if (!port || host.isEmpty()) {
        return false;
    }
    settings.host = host;
    settings.port = *port;
    return true;
}

}  // namespace

quint16 defaultWebPort(quint16 linkPort) {
    // The last port that still adds is 65455, giving 65535; 65456 goes down to 65376.
    return linkPort <= 65535 - 80 ? static_cast<quint16>(linkPort + 80) : static_cast<quint16>(linkPort - 80);
}

std::vector<std::string> machineNames() {
    std::vector<std::string> names;
    const QString host = QHostInfo::localHostName();
    if (!host.isEmpty()) {
        names.push_back(host.toStdString());
        if (const QString domain = QHostInfo::localDomainName(); !domain.isEmpty()) {
            names.push_back((host + QLatin1Char('.') + domain).toStdString());
        }
    }
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        QHostAddress plain = address;
        // An IPv6 link-local address can carry the interface as a suffix, as in fe80::1%eth0;
        // without it the entry is the bare address.
        plain.setScopeId(QString());
        names.push_back(plain.toString().toStdString());
    }
    return names;
}

bool isLoopbackHost(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    // QHostAddress only parses, with no name lookup, so a host name other than localhost gives a
    // null address and counts as not loopback.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool resolveWebSettings(const IniValues& values, quint16 linkPort, const AppOptions& options,
                        WebSettings& settings, QString& error) {
    const IniGroup file = values.group(kGroup);
    settings = WebSettings();
    settings.enabled = file.value(kEnabledKey, false).toBool() || options.webListen.has_value();
    settings.token = file.text(kTokenKey);
    settings.tokenSource = settings.token.isEmpty() ? WebTokenSource::None : WebTokenSource::IniFile;
    // A listen address on the command line hides the file's one even when it is empty, which then
    // leads to the default address below.
    const QString listen = options.webListen.value_or(file.text(kListenKey));
    settings.publicUrl = file.text(kPublicUrlKey);
    const QString sessionHours = file.text(kSessionHoursKey);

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
        // Set together with the replaced token, since the refusal below picks the place it names
        // by this source.
        settings.tokenSource = WebTokenSource::TokenFile;
    }
    if (!settings.enabled) {
        return true;
    }
    if (const std::string weak = tokenWeakness(settings.token.toStdString()); !settings.token.isEmpty() && !weak.empty()) {
        const QString from = settings.tokenSource == WebTokenSource::TokenFile
                                 ? QStringLiteral("the web token file %1").arg(options.webTokenFile)
                                 : file.place(kTokenKey);
        error = QStringLiteral("Norrwisp: the web token from %1 is refused: %2; make a good one with "
                               "Norrwisp --web-token-new")
                    .arg(from, QString::fromStdString(weak));
        return false;
    }
    // The normalised form serves only as the test; the setting keeps the text as written.
    if (!settings.publicUrl.isEmpty() && OriginPolicy::normalize(settings.publicUrl.toStdString()).empty()) {
        error = file.refusal(kPublicUrlKey, QStringLiteral("is not an http:// or https:// address"), settings.publicUrl);
        return false;
    }
    if (!sessionHours.isEmpty()) {
        bool ok = false;
        settings.sessionHours = sessionHours.toInt(&ok);
        // toInt gives 0 and clears ok on text that is no number. The range runs to 576 hours, so 0
        // and 577 are refused, while an absent key keeps the default of 24.
        if (!ok || settings.sessionHours < 1 || settings.sessionHours > kMaxSessionHours) {
            error = file.refusal(kSessionHoursKey,
                                 QStringLiteral("is not a number of hours from 1 to %1").arg(kMaxSessionHours), sessionHours);
            return false;
        }
    }
    if (listen.isEmpty()) {
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = defaultWebPort(linkPort);
    } else if (!parseListen(listen, settings)) {
        error = file.refusal(kListenKey, QStringLiteral("is not ADDR:PORT"), listen);
        return false;
    }
    return true;
}

}  // namespace norr::gui
