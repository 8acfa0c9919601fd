/*
 * Folds a problem's text before formatting it, so a line break inside cannot split the console
 * line, and queues the UTF-8 bytes.
 */
#include "shell/ProblemLine.h"

#include "history/LogText.h"
#include "shell/ConsoleWriter.h"

namespace norr::gui {

void writeProblemToStandardError(int position, const QString& text) {
    ConsoleWriter::standardError().push(
        QStringLiteral("Norrwisp: 位置%1: %2\n").arg(position).arg(oneLogLine(text)).toUtf8());
}

}  // namespace norr::gui
