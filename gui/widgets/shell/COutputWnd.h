// The output pane "信息": two boxes, the upper one showing the current position's log (newest line
// first), the lower one only ever emptied (when the current position's robot reports ready). Above them
// a notice line, hidden unless the program has a warning for the whole run (Chromium's sandbox off).
//
// Threads: GUI thread only.
#pragma once

#include <QDockWidget>
#include <QPlainTextEdit>

class QLabel;

namespace norr::gui {

// One box of the output pane: multi-line, both scroll bars, editable as it always was.
class COutputList : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit COutputList(QWidget* parent = nullptr);
};

class COutputWnd : public QDockWidget {
    Q_OBJECT
public:
    explicit COutputWnd(QWidget* parent = nullptr);

    // Shows a position's log text (lines ended by "\r\n") in the upper box.
    void showLog(const QString& logText);
    // Shows a warning above the boxes, as plain text; an empty text hides it.
    void showNotice(const QString& text);
    QLabel* notice() const { return m_notice; }
    COutputList* upperBox() const { return m_upper; }
    COutputList* lowerBox() const { return m_lower; }

private:
    QLabel* m_notice;
    COutputList* m_upper;
    COutputList* m_lower;
};

}  // namespace norr::gui
