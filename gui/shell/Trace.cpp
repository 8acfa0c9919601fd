#include "shell/Trace.h"

#include <unistd.h>

#include <QtGlobal>

#include "shell/ConsoleWriter.h"
#include "shell/PositionState.h"

namespace norr::gui {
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

void qtMessageToTrace(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QString category = context.category ? QString::fromLatin1(context.category) : QString();
    const QString line = QStringLiteral("qt %1%2: %3")
                             .arg(QString::fromLatin1(levelName(type)),
                                  category.isEmpty() || category == QLatin1String("default")
                                      ? QString()
                                      : QStringLiteral(" ") + category,
                                  message);
    if (type == QtFatalMsg) {
        // The program ends right after this: written here and now, not queued.
        const QByteArray bytes = line.toUtf8() + '\n';
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, bytes.constData(), static_cast<size_t>(bytes.size()));
        return;
    }
    traceLine(line);
}

}  // namespace

bool traceEnabled() {
    static const bool enabled = qEnvironmentVariable("NORRWISP_TRACE") == QStringLiteral("1");
    return enabled;
}

void traceLine(const QString& text) {
    if (!traceEnabled()) {
        return;
    }
    ConsoleWriter::standardError().push(text.toUtf8() + '\n');
}

void trace(const PositionState& position, const QString& text) {
    if (!traceEnabled()) {
        return;
    }
    traceLine(formatLogLine(position.title(), text));
}

void routeQtMessagesToTrace() { qInstallMessageHandler(qtMessageToTrace); }

}  // namespace norr::gui
