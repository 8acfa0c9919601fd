/*
 * Finds the place of a key's line in ini text and puts the line there. One pass follows which
 * group it is in, replaces the key's live lines and remembers two places for an insertion: the
 * first commented-out line of the key and the group's last line that is not blank. Those places
 * are used when nothing was replaced.
 */
#include "config/IniText.h"

#include <QList>

namespace norr::gui {
namespace {

// A line without "=" gives an empty key, so it matches no real key.
QByteArray keyOf(const QByteArray& line) {
    const qsizetype equals = line.indexOf('=');
    return equals < 0 ? QByteArray() : line.left(equals).trimmed();
}

bool isHeader(const QByteArray& line) { return line.trimmed().startsWith('['); }

bool isComment(const QByteArray& line) {
    const QByteArray trimmed = line.trimmed();
    return trimmed.startsWith(';') || trimmed.startsWith('#');
}

// "; key=default" or "#key=..." names `key`.
bool commentsOut(const QByteArray& line, const QByteArray& key) {
    if (!isComment(line)) return false;
    QByteArray rest = line.trimmed();
    while (!rest.isEmpty() && (rest[0] == ';' || rest[0] == '#')) rest.remove(0, 1);
    return keyOf(rest) == key;
}

}  // namespace

QByteArray setIniLine(const QByteArray& text, const QByteArray& header, const QByteArray& keyLine) {
    QList<QByteArray> lines = text.split('\n');
    const bool endsWithNewline = text.endsWith('\n');
    // Splitting "a\n" gives "a" and an empty piece. Without removing that piece, the newline added
    // at the end would leave one more blank line after each edit.
    if (endsWithNewline) lines.removeLast();
    const QByteArray key = keyOf(keyLine);
    bool inGroup = false;
    bool replaced = false;
    qsizetype lastOfGroup = -1;   // the group's last line that is not blank
    qsizetype commentedOut = -1;  // a "; key=..." line in the group
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (isHeader(line)) {
            inGroup = line.trimmed() == header;
            // The header counts as a line of the group, so a group with no keys gets its first one
            // right below it.
            if (inGroup) lastOfGroup = i;
            continue;
        }
        if (!inGroup) continue;
        if (!line.trimmed().isEmpty()) lastOfGroup = i;
        if (!isComment(line) && keyOf(line) == key) {
            lines[i] = keyLine;
            replaced = true;
        } else if (commentedOut < 0 && commentsOut(line, key)) {
            commentedOut = i;
        }
    }
    if (!replaced) {
        if (commentedOut >= 0) {
            // The commented line stays: "; link_port=10000" is followed by the new
            // "link_port=10002".
            lines.insert(commentedOut + 1, keyLine);
        } else if (lastOfGroup >= 0) {
            lines.insert(lastOfGroup + 1, keyLine);
        } else {
            while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
            if (!lines.isEmpty()) lines.append(QByteArray());
            lines.append(header);
            lines.append(keyLine);
        }
    }
    QByteArray result = lines.join('\n');
    if (!result.isEmpty()) result += '\n';
    return result;
}

}  // namespace norr::gui
