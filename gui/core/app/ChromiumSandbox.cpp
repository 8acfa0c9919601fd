/*
 * Reads from the process environment whether Chromium's sandbox is off and words the reason in
 * English and Chinese. SandboxInputs::current() takes the readings, and both wordings get their
 * cause from sandboxCause(), so they agree on it. turnOffSandboxForRoot() changes that same
 * environment, so readings taken before it do not show its effect.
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

// Why the sandbox is off, as the environment says it.
enum class SandboxCause { None, DisableVariable, NoSandboxFlag };

SandboxCause sandboxCause(const SandboxInputs& inputs) {
    // The variable comes first: when both causes hold, only it is named.
    if (inputs.disableVariableSet) {
        return SandboxCause::DisableVariable;
    }
    // Compared as whole words, so a longer flag that merely begins with this text does not match.
    // An unset variable gives an empty list and no match.
    if (QString::fromLocal8Bit(inputs.chromiumFlags).split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(kNoSandbox)) {
        return SandboxCause::NoSandboxFlag;
    }
    return SandboxCause::None;
}

}  // namespace

SandboxInputs SandboxInputs::current() {
    SandboxInputs inputs;
    inputs.root = ::geteuid() == 0;
    // Being set is what counts, whatever the value.
    inputs.disableVariableSet = qEnvironmentVariableIsSet(kDisableVariable);
    inputs.chromiumFlags = qgetenv(kFlagsVariable);
    return inputs;
}

QString sandboxOffReason(const SandboxInputs& inputs) {
    QString cause;
    switch (sandboxCause(inputs)) {
    case SandboxCause::None:
        return {};
    case SandboxCause::DisableVariable:
        cause = QString::fromLatin1(kDisableVariable) + QStringLiteral(" is set");
        break;
    case SandboxCause::NoSandboxFlag:
        cause = QString::fromLatin1(kFlagsVariable) + QStringLiteral(" holds ") + kNoSandbox;
        break;
    }
    // Root alone is no reason: without a cause the function has already returned an empty string.
    return inputs.root ? QStringLiteral("running as root, ") + cause : cause;
}

QString sandboxWarning(const QString& reason) {
    // Both places are filled in one arg() call, so a "%2" inside the reason would stay as it is.
    return QStringLiteral("Norrwisp: warning: Chromium's sandbox is off (%1): the game pages run without its "
                          "protection. Run Norrwisp as a normal user, not as root, and without %2.")
        .arg(reason, QString::fromLatin1(kDisableVariable));
}

QString sandboxNotice(const SandboxInputs& inputs) {
    QString cause;
    switch (sandboxCause(inputs)) {
    case SandboxCause::None:
        return {};
    case SandboxCause::DisableVariable:
        cause = QStringLiteral("设置了 ") + QString::fromLatin1(kDisableVariable);
        break;
    case SandboxCause::NoSandboxFlag:
        cause = QString::fromLatin1(kFlagsVariable) + QStringLiteral(" 含有 ") + kNoSandbox;
        break;
    }
    if (inputs.root) {
        cause = QStringLiteral("以 root 身份运行，") + cause;
    }
    return QStringLiteral("警告：Chromium 的沙箱已关闭（%1），游戏页面在没有沙箱保护的情况下运行。"
                          "请以普通用户而不是 root 身份运行 Norrwisp，并且不要设置 %2。")
        .arg(cause, QString::fromLatin1(kDisableVariable));
}

void turnOffSandboxForRoot() {
    // Chromium refuses to start as root with its sandbox on. A variable that is already set keeps
    // its value, and for other users nothing changes.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet(kDisableVariable)) {
        qputenv(kDisableVariable, "1");
    }
}

}  // namespace norr::gui
