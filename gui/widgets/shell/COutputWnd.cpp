/*
 * Turns model signals into the text of the output pane. Once follow() has connected the positions,
 * a log entry passes through addLine(), which trims that position's document if needed, formats
 * the entry with paneLine() and inserts it at the top. Documents and their character counts sit at
 * index position - 1 and must change together, since the count alone decides when cutTo() runs.
 * Text is written whether or not its position is shown.
 */
#include "shell/COutputWnd.h"

#include <QDateTime>
#include <QLabel>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/PositionState.h"
#include "state/ProgramModel.h"

namespace norr::gui {
namespace {

// The line as the position's log text has it, at the time of day the model stamped it.
QString paneLine(int position, const LogEntry& entry) {
    const QTime at = QDateTime::fromMSecsSinceEpoch(entry.atMs).time();
    return formatLogLine(at.hour(), at.minute(), at.second(), QStringLiteral("位置") + QString::number(position),
                         entry.text);
}

// Cuts the document to its first `keep` characters, counted as the log text counts them (each line
// break as "\r\n"); a cut that falls on a line break keeps the break.
void cutTo(QTextDocument& document, qsizetype keep) {
    // The document ends with a separator of its own, so the last cursor position is
    // characterCount() - 1; starting there, a text shorter than `keep` loses nothing.
    int cut = document.characterCount() - 1;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const qsizetype length = block.text().size();
        // A block counts as its text plus 2 but takes one extra document position. With lines
        // "abc" and "defg" and keep 7, the first uses 5, and the 2 left put the cut at 4 + 2 = 6,
        // leaving "abc" and "de".
        if (keep < length + 2) {
            cut = block.position() + static_cast<int>(std::min(keep, length + 1));
            break;
        }
        keep -= length + 2;
    }
    QTextCursor cursor(&document);
    // In the last block length + 1 can lie past the end: "abc" alone has characterCount() 4, so a
    // cut at 4 is held to 3.
    cursor.setPosition(std::min(cut, document.characterCount() - 1));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

}  // namespace

COutputList::COutputList(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

COutputWnd::COutputWnd(QWidget* parent)
    : QDockWidget(QStringLiteral("信息"), parent),
      m_notice(new QLabel),
      m_upper(new COutputList),
      m_lower(new COutputList) {
    setObjectName(QStringLiteral("outputPane"));
    // The pane can float and dock anywhere but not be closed, so it cannot get lost.
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_upper->setObjectName(QStringLiteral("upperBox"));
    m_lower->setObjectName(QStringLiteral("lowerBox"));
    m_notice->setObjectName(QStringLiteral("notice"));
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(QStringLiteral("QLabel { color: #a00000; padding: 4px; }"));
    m_notice->hide();
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_notice);
    layout->addWidget(m_upper, 1);
    layout->addWidget(m_lower, 1);
    setWidget(body);
    body->setMinimumWidth(200);
    // The pane is the documents' parent, so the upper box does not delete one when it switches to
    // another. QPlainTextEdit needs the QPlainTextDocumentLayout.
    for (QTextDocument*& log : m_logs) {
        log = new QTextDocument(this);
        log->setDocumentLayout(new QPlainTextDocumentLayout(log));
        log->setUndoRedoEnabled(false);  // the log only grows and is cut; nothing to undo
    }
}

// Call once: a second call would connect everything again and enter each line twice.
void COutputWnd::follow(const ProgramModel& model) {
    for (int n = 1; n <= kPositions; ++n) {
        const PositionModel& position = model.position(n);
        connect(&position, &PositionModel::logAppended, this, &COutputWnd::addLine);
        connect(&position, &PositionModel::openChanged, this, [this](int number, bool open) {
            if (open) clearLog(number);
        });
        connect(&position, &PositionModel::robotReady, this, [this](int number) {
            if (number == m_current) m_lower->clear();
        });
    }
}

void COutputWnd::showPosition(int position) {
    if (position < 1 || position > kPositions) {
        return;
    }
    m_current = position;
    m_upper->setDocument(m_logs[position - 1]);
}

void COutputWnd::addLine(int position, const LogEntry& entry) {
    if (position < 1 || position > kPositions) {
        return;
    }
    QTextDocument& log = *m_logs[position - 1];
    qsizetype& chars = m_logChars[position - 1];
    // The newest line is on top, so the cut drops the oldest text.
    if (chars > PositionState::kLogLimit) {
        cutTo(log, PositionState::kLogKeep);
        chars = PositionState::kLogKeep;
    }
    const QString line = paneLine(position, entry);
    QTextCursor top(&log);
    top.movePosition(QTextCursor::Start);
    top.insertText(line + QLatin1Char('\n'));
    chars += line.size() + 2;
}

void COutputWnd::clearLog(int position) {
    m_logs[position - 1]->clear();
    // A count left standing would get the emptied log cut too early.
    m_logChars[position - 1] = 0;
}

void COutputWnd::showNotice(const QString& text) {
    m_notice->setText(text);
    m_notice->setVisible(!text.isEmpty());
}

}  // namespace norr::gui
