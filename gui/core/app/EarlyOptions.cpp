#include "app/EarlyOptions.h"

#include <cstdio>

#include "ZDEngine.h"
#include "config/AppOptions.h"
#include "app/CommandLineHelp.h"

#ifndef NORRWISP_VERSION
#error "NORRWISP_VERSION (the project's version) is set by the build"
#endif

namespace norr::gui {
namespace {

// As a bad command line: a service manager must not start it again and again (RestartPreventExitStatus).
constexpr int kCannotRunHere = 2;

void print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

}  // namespace

bool displayNamed() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

QString versionText() {
    return QStringLiteral("Norrwisp %1\nZDEng %2\n")
        .arg(QStringLiteral(NORRWISP_VERSION), QString::fromLatin1(ZDEng::ZDEngine::GetVersion()));
}

std::optional<EarlyExit> earlyExit(const QStringList& arguments, bool hasDisplay) {
    const QStringList options = arguments.mid(1);
    // Asked for help, the user gets it whatever else the line holds.
    if (options.contains(QLatin1String("--help")) || options.contains(QLatin1String("-h"))) {
        return EarlyExit{0, commandLineHelp(), {}};
    }
    if (options.contains(QLatin1String("--version"))) {
        return EarlyExit{0, versionText(), {}};
    }
    QString error;
    const std::optional<AppOptions> parsed = parseCommandLine(arguments, error);
    if (!parsed) {
        return EarlyExit{kCannotRunHere, {}, error + QLatin1Char('\n')};
    }
    // The report and a new web token show no window, and a headless run gets the offscreen platform.
    if (!parsed->headless && !parsed->report && !parsed->webTokenNew && !hasDisplay) {
        return EarlyExit{kCannotRunHere, {},
                         QStringLiteral("Norrwisp: no display to show the window on (DISPLAY, WAYLAND_DISPLAY and "
                                        "QT_QPA_PLATFORM are not set); run with --headless, or see --help\n")};
    }
    return std::nullopt;
}

std::optional<int> handleEarlyOptions(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    const std::optional<EarlyExit> early = earlyExit(arguments, displayNamed());
    if (!early) {
        return std::nullopt;
    }
    print(stdout, early->output);
    print(stderr, early->error);
    return early->exitCode;
}

}  // namespace norr::gui
