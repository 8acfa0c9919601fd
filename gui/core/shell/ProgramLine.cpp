#include "shell/ProgramLine.h"

#include "history/LogText.h"
#include "shell/ConsoleWriter.h"
#include "shell/LogEcho.h"
#include "shell/PositionState.h"
#include "state/ProgramModel.h"

namespace norr::gui {

QString writeProgramLine(LogEcho* echo, ProgramModel* model, PositionState& position, const QString& given) {
    // The model keeps the text as the log shows it (an alert's may carry a page's message).
    const QString text = oneLogLine(given);
    const QString line = position.appendLog(text);
    if (echo) {
        echo->push(line);
    }
    if (model) {
        model->appendLog(position.position(), text);
    }
    return line;
}

void writeProblemToStandardError(int position, const QString& text) {
    ConsoleWriter::standardError().push(
        QStringLiteral("Norrwisp: 位置%1: %2\n").arg(position).arg(oneLogLine(text)).toUtf8());
}

}  // namespace norr::gui
