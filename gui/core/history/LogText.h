// Texts from pages, the game and the link made fit for one line of a log, wherever they land: the
// output pane, the headless console (where a line starting "control: " is part of the line-command
// protocol), the history and what is read back from it. A line break of any kind becomes a space, so a
// text is always one line, and a long text is cut, with a mark that says so.
//
// In the history library, the lowest of the program's libraries, because the history's writers and
// readers need it as much as the shell.
//
// Threads: any (pure functions).
#pragma once

#include <QString>

namespace norr::gui {

// The most characters (UTF-16 units) of text a log line keeps; past it the line ends in kCutMark.
inline constexpr qsizetype kLogLineMaxChars = 1000;
// The most characters a character's name keeps (cut without a mark).
inline constexpr qsizetype kPlayerNameMaxChars = 64;
// What a cut text ends in.
inline const QString kCutMark = QStringLiteral("…[截断]");

// `text` on one line: every line break (CR, LF, VT, FF, NEL, U+2028, U+2029) replaced by a space; then,
// when longer than `maxChars`, its first `maxChars` characters (one fewer rather than half a surrogate
// pair) followed by `mark`.
QString oneLine(const QString& text, qsizetype maxChars, const QString& mark);

// oneLine with the log's limit and kCutMark.
QString oneLogLine(const QString& text);

// A character's name as the program keeps it: one line of at most kPlayerNameMaxChars characters.
QString keptPlayerName(const QString& name);

}  // namespace norr::gui
