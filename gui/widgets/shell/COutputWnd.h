// The output pane "信息": two boxes, the upper one showing the current position's log (newest line
// first), the lower one only ever emptied (when the current position's robot reports ready). Above them
// a notice line, hidden unless the program has a warning for the whole run (Chromium's sandbox off).
//
// The pane follows the state model: each new line of a position's model is put at the top of that
// position's log document, one insertion per line, and the upper box shows the current position's
// document, so choosing a position switches documents and copies nothing. A document keeps the log as
// the position's log text keeps it: once it is longer than PositionState::kLogLimit characters (a line
// break counted as the two characters "\r\n"), the next line finds it cut to its first kLogKeep. Opening
// a position empties its document; closing it leaves the document shown until another is chosen.
//
// Threads: GUI thread only (the model's).
#pragma once

#include <QDockWidget>
#include <QPlainTextEdit>
#include <array>

#include "PositionCount.h"

class QLabel;
class QTextDocument;

namespace norr::gui {

struct LogEntry;
class ProgramModel;

// One box of the output pane: multi-line, both scroll bars, editable as it always was.
class COutputList : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit COutputList(QWidget* parent = nullptr);
};

class COutputWnd : public QDockWidget {
    Q_OBJECT
public:
    static constexpr int kPositions = norr::kPositionCount;

    explicit COutputWnd(QWidget* parent = nullptr);

    // Takes every position's lines, ready reports and openings from `model` from now on; the model
    // outlives the pane.
    void follow(const ProgramModel& model);
    // Shows position N's log in the upper box (the positions pane's choice); the current position.
    void showPosition(int position);
    int currentPosition() const { return m_current; }
    // The log document of position N, shown or not.
    QTextDocument* logDocument(int position) const { return m_logs.at(position - 1); }
    // Shows a warning above the boxes, as plain text; an empty text hides it.
    void showNotice(const QString& text);
    QLabel* notice() const { return m_notice; }
    COutputList* upperBox() const { return m_upper; }
    COutputList* lowerBox() const { return m_lower; }

private:
    void addLine(int position, const LogEntry& entry);
    void clearLog(int position);

    QLabel* m_notice;
    COutputList* m_upper;
    COutputList* m_lower;
    std::array<QTextDocument*, kPositions> m_logs{};
    std::array<qsizetype, kPositions> m_logChars{};  // each log's length as "\r\n"-ended lines
    int m_current = 0;
};

}  // namespace norr::gui
