/*
 * Decides by category rules which messages of the program and of Qt are shown, and turns each
 * shown one into a console line. installTrace sets the rules and the handler; from then on a
 * message that its category lets through, such as trace()'s, reaches messageToConsole, which
 * formats it with traceConsoleLine and queues it to the ConsoleWriter.
 */
#include "shell/Trace.h"

#include <unistd.h>

#include <QtGlobal>

#include "shell/ConsoleWriter.h"
#include "shell/PositionState.h"

namespace norr::gui {

Q_LOGGING_CATEGORY(lcEngine, "norrwisp.engine")
Q_LOGGING_CATEGORY(lcBrowser, "norrwisp.browser")
Q_LOGGING_CATEGORY(lcPage, "norrwisp.page")

namespace {

const char* levelName(QtMsgType type) {
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "message";
}

void messageToConsole(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QByteArray line = traceConsoleLine(type, context.category, message).toUtf8() + '\n';
    if (type == QtFatalMsg) {
        // The program ends right after this: written here and now, not queued.
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.constData(), static_cast<size_t>(line.size()));
        return;
    }
    ConsoleWriter::standardError().push(line);
}

}  // namespace

bool traceRequested() {
    // Only the exact text "1" counts. The static keeps the first answer for the whole run, and its
    // initialisation is thread-safe.
    static const bool requested = qEnvironmentVariable("NORRWISP_TRACE") == QStringLiteral("1");
    return requested;
}

QString traceFilterRules(bool requested) {
    return requested ? QStringLiteral("norrwisp.*.debug=true") : QStringLiteral("*=false");
}

void installTrace() {
    QLoggingCategory::setFilterRules(traceFilterRules(traceRequested()));
    qInstallMessageHandler(messageToConsole);
}

QString traceConsoleLine(QtMsgType type, const char* category, const QString& message) {
    // A null category becomes an empty name, which like "default" is left out of the line: "qt
    // critical: text".
    const QLatin1String name(category ? category : "");
    if (name.startsWith(QLatin1String("norrwisp."))) {
        return message;
    }
    // One arg call fills all three places in a single pass, so a %1 inside the message stays as it
    // is.
    return QStringLiteral("qt %1%2: %3")
        .arg(QLatin1String(levelName(type)),
             name.isEmpty() || name == QLatin1String("default") ? QString() : QStringLiteral(" ") + name, message);
}

void trace(const QLoggingCategory& category, const PositionState& position, const QString& text) {
    // noquote, since QDebug would otherwise put the QString in quotes and escape characters in it.
    // With the category off, qCDebug skips the whole statement, formatting included.
    qCDebug(category).noquote() << formatLogLine(position.title(), text);
}

}  // namespace norr::gui
