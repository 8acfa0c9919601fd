/*
 * Works out from the effective user and two environment variables whether Chromium's sandbox is
 * off, and words the reason and the warning. The root switch writes the same variable that the
 * inputs are later read from, so it has to run first for a root run to be reported.
 */
#include "app/ChromiumSandbox.h"

#include <unistd.h>

#include <QStringList>
#include <QtGlobal>

namespace norr::gui {
namespace {

const char* const kDisableVariable = "QTWEBENGINE_DISABLE_SANDBOX";
const char* const kFlagsVariable = "QTWEBENGINE_CHROMIUM_FLAGS";
const QString kNoSandbox = QStringLiteral("--no-sandbox");

}  // namespace

SandboxInputs SandboxInputs::current() {
    SandboxInputs inputs;
    inputs.root = ::geteuid() == 0;
    inputs.disableVariableSet = qEnvironmentVariableIsSet(kDisableVariable);
    inputs.chromiumFlags = qgetenv(kFlagsVariable);
    return inputs;
}

QString sandboxOffReason(const SandboxInputs& inputs) {
    QString cause;
    // The variable is looked at first, so it is the cause named when both apply. The flag must
    // match a whole space-separated word.
    if (inputs.disableVariableSet) {
        cause = QString::fromLatin1(kDisableVariable) + QStringLiteral(" is set");
    } else if (QString::fromLocal8Bit(inputs.chromiumFlags).split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(kNoSandbox)) {
        cause = QString::fromLatin1(kFlagsVariable) + QStringLiteral(" holds ") + kNoSandbox;
    } else {
        return {};
    }
    // Root by itself gives no reason; it only prefixes one found above.
    return inputs.root ? QStringLiteral("running as root, ") + cause : cause;
}

QString sandboxWarning(const QString& reason) {
    return QStringLiteral("Norrwisp: warning: Chromium's sandbox is off (%1): the game pages run without its "
                          "protection. Run Norrwisp as a normal user, not as root, and without %2.")
        .arg(reason, QString::fromLatin1(kDisableVariable));
}

void turnOffSandboxForRoot() {
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet(kDisableVariable)) {
        qputenv(kDisableVariable, "1");
    }
}

}  // namespace norr::gui
