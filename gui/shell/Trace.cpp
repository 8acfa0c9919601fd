#include "shell/Trace.h"

#include <cstdio>

#include "shell/PositionState.h"

namespace norr::gui {

bool traceEnabled() {
    static const bool enabled = qEnvironmentVariable("NORRWISP_TRACE") == QStringLiteral("1");
    return enabled;
}

void trace(const PositionState& position, const QString& text) {
    if (!traceEnabled()) {
        return;
    }
    const QByteArray line = formatLogLine(position.title(), text).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
}

}  // namespace norr::gui
