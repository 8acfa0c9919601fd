/*
 * Both public wrappers go through one routine that flattens line breaks, then cuts, differing only
 * in limit and mark.
 */
#include "history/LogText.h"

namespace norr::gui {
namespace {

bool isLineBreak(QChar c) {
    switch (c.unicode()) {
    case 0x000A: case 0x000B: case 0x000C: case 0x000D: case 0x0085: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

}  // namespace

QString oneLine(const QString& text, qsizetype maxChars, const QString& mark) {
    QString line = text;
    // Replacement is one for one, so CR LF leaves two spaces and the length stays unchanged.
    for (QChar& c : line) {
        if (isLineBreak(c)) {
            c = QLatin1Char(' ');
        }
    }
    if (line.size() <= maxChars) {
        return line;
    }
    qsizetype keep = maxChars;
    // With maxChars 64 and a pair at indexes 63 and 64, keep becomes 63; a limit of 0 must not
    // read index -1.
    if (keep > 0 && line.at(keep - 1).isHighSurrogate()) {
        --keep;
    }
    line.truncate(keep);
    return line + mark;
}

QString oneLogLine(const QString& text) { return oneLine(text, kLogLineMaxChars, kCutMark); }

QString keptPlayerName(const QString& name) { return oneLine(name, kPlayerNameMaxChars, QString()); }

}  // namespace norr::gui
