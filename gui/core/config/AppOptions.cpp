#include "config/AppOptions.h"
#include "config/IniFile.h"
#include "program/ProgramKeys.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace norr::gui {
namespace {

const QString kGroup = QStringLiteral("endpoints");
const QString kVersionServerKey = QStringLiteral("version_server");
const QString kEntryUrlKey = QStringLiteral("entry_url");
const QString kContactUrlKey = QStringLiteral("contact_url");
const QString kLinkPortKey = QStringLiteral("link_port");
const QString kInstancesDir = QStringLiteral("instances");

}  // namespace

std::optional<std::vector<int>> parsePositions(const QString& text) {
    std::vector<int> positions;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n < 1 || n > 5) {
            return std::nullopt;
        }
        positions.push_back(n);
    }
    return positions;
}

std::optional<ServerAddress> parseServerAddress(const QString& text) {
    const QString trimmed = text.trimmed();
    ServerAddress address;
    const qsizetype colon = trimmed.lastIndexOf(QLatin1Char(':'));
    address.host = colon < 0 ? trimmed : trimmed.left(colon);
    if (colon >= 0) {
        bool ok = false;
        const int port = trimmed.mid(colon + 1).toInt(&ok);
        if (!ok || port < 1 || port > 65535) {
            return std::nullopt;
        }
        address.port = static_cast<quint16>(port);
    }
    if (address.host.isEmpty()) {
        return std::nullopt;
    }
    return address;
}

std::optional<quint16> parsePort(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    const int port = trimmed.toInt();
    if (port < 1 || port > 65535) {
        return std::nullopt;
    }
    return static_cast<quint16>(port);
}

bool isInstanceName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,32}$"));
    return pattern.match(name).hasMatch();
}

QString effectiveWorkDir(const AppOptions& options) {
    if (!options.workDir.isEmpty() || options.instance.isEmpty()) {
        return options.workDir;
    }
    return kInstancesDir + QLatin1Char('/') + options.instance;
}

std::optional<AppOptions> parseCommandLine(const QStringList& arguments, QString& error) {
    QCommandLineParser parser;
    const QCommandLineOption headless(QStringLiteral("headless"), QStringLiteral("Show no window; print the log."));
    const QCommandLineOption positions(QStringLiteral("positions"), QStringLiteral("Positions to open."),
                                       QStringLiteral("LIST"));
    const QCommandLineOption run(QStringLiteral("run"), QStringLiteral("Start auto-play when a robot is ready."));
    const QCommandLineOption control(QStringLiteral("control"),
                                     QStringLiteral("Take line commands on standard input."));
    const QCommandLineOption report(QStringLiteral("report"),
                                    QStringLiteral("Print the last day's summary from the history and end."));
    const QCommandLineOption workDir(QStringLiteral("workdir"), QStringLiteral("Working directory."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption versionServer(QStringLiteral("version-server"),
                                           QStringLiteral("Version server."), QStringLiteral("HOST[:PORT]"));
    const QCommandLineOption entryUrl(QStringLiteral("entry-url"), QStringLiteral("Entry site."),
                                      QStringLiteral("URL"));
    const QCommandLineOption contactUrl(QStringLiteral("contact-url"), QStringLiteral("Contact page."),
                                        QStringLiteral("URL"));
    const QCommandLineOption instance(QStringLiteral("instance"), QStringLiteral("Name of this instance."),
                                      QStringLiteral("NAME"));
    const QCommandLineOption linkPort(QStringLiteral("link-port"), QStringLiteral("Port of the local link."),
                                      QStringLiteral("N"));
    const QCommandLineOption web(QStringLiteral("web"), QStringLiteral("Serve the web dashboard there."),
                                 QStringLiteral("ADDR:PORT"));
    const QCommandLineOption webTokenFile(QStringLiteral("web-token-file"),
                                          QStringLiteral("File whose first line is the web server's token."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption webTokenNew(QStringLiteral("web-token-new"),
                                         QStringLiteral("Print a new token for the web server and end."));
    parser.addOptions({headless, positions, run, control, report, workDir, versionServer, entryUrl, contactUrl,
                       instance, linkPort, web, webTokenFile, webTokenNew});
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return std::nullopt;
    }

    AppOptions options;
    options.headless = parser.isSet(headless);
    options.autoRun = parser.isSet(run);
    options.control = parser.isSet(control);
    options.report = parser.isSet(report);
    options.webTokenNew = parser.isSet(webTokenNew);
    options.workDir = parser.value(workDir);
    if (parser.isSet(positions)) {
        auto parsed = parsePositions(parser.value(positions));
        if (!parsed) {
            error = QStringLiteral("--positions takes numbers from 1 to 5, such as 1,3");
            return std::nullopt;
        }
        options.positions = std::move(*parsed);
    }
    if (parser.isSet(versionServer)) {
        if (!parseServerAddress(parser.value(versionServer))) {
            error = QStringLiteral("--version-server takes HOST or HOST:PORT");
            return std::nullopt;
        }
        options.versionServer = parser.value(versionServer);
    }
    if (parser.isSet(entryUrl)) {
        options.entryUrl = parser.value(entryUrl);
    }
    if (parser.isSet(contactUrl)) {
        options.contactUrl = parser.value(contactUrl);
    }
    if (parser.isSet(instance)) {
        // The name goes into file names (the lock, the working directory, the profiles) as it is.
        if (!isInstanceName(parser.value(instance))) {
            error = QStringLiteral("--instance takes a name of 1 to 32 letters, digits, _ and -");
            return std::nullopt;
        }
        options.instance = parser.value(instance);
    }
    if (parser.isSet(linkPort)) {
        options.linkPort = parsePort(parser.value(linkPort));
        if (!options.linkPort) {
            error = QStringLiteral("--link-port takes a port from 1 to 65535");
            return std::nullopt;
        }
    }
    if (parser.isSet(web)) {
        const auto address = parseServerAddress(parser.value(web));
        if (!address || !parser.value(web).contains(QLatin1Char(':'))) {
            error = QStringLiteral("--web takes ADDR:PORT, such as 127.0.0.1:10080");
            return std::nullopt;
        }
        options.webListen = parser.value(web).trimmed();
    }
    if (parser.isSet(webTokenFile)) {
        options.webTokenFile = parser.value(webTokenFile);
        if (options.webTokenFile.isEmpty()) {
            error = QStringLiteral("--web-token-file takes a file name");
            return std::nullopt;
        }
    }
    return options;
}

QString writeFreshEndpointFile(const QString& path) {
    if (QFileInfo::exists(path)) {
        return {};
    }
    const QString group = kGroup + QLatin1Char('/');
    // A fresh file carries every key of the program's own groups, commented out at its default.
    return writeIniValues(path, {{group + kVersionServerKey, QString()},
                                 {group + kEntryUrlKey, QString()},
                                 {group + kContactUrlKey, QString()}},
                          freshIniText());
}

Endpoints loadEndpoints(const IniValues& values) {
    Endpoints endpoints;
    const IniGroup file = values.group(kGroup);
    endpoints.versionServer = file.text(kVersionServerKey);
    endpoints.entryUrl = file.text(kEntryUrlKey);
    endpoints.contactUrl = file.text(kContactUrlKey);
    // Not written into a new file: a missing or empty key is the default port.
    const QString linkPort = file.text(kLinkPortKey);
    if (!linkPort.isEmpty()) {
        if (const auto port = parsePort(linkPort)) {
            endpoints.linkPort = *port;
        } else {
            endpoints.badLinkPort = linkPort;
            endpoints.badLinkPortText = file.refusal(kLinkPortKey, QStringLiteral("is not a port from 1 to 65535"), linkPort);
        }
    }
    return endpoints;
}

Endpoints resolveEndpoints(const Endpoints& fromFile, const AppOptions& options) {
    Endpoints endpoints = fromFile;
    if (options.versionServer) endpoints.versionServer = *options.versionServer;
    if (options.entryUrl) endpoints.entryUrl = *options.entryUrl;
    if (options.contactUrl) endpoints.contactUrl = *options.contactUrl;
    if (options.linkPort) {
        endpoints.linkPort = *options.linkPort;
        endpoints.badLinkPort.clear();  // the file's bad value is not used
        endpoints.badLinkPortText.clear();
    }
    return endpoints;
}

}  // namespace norr::gui
