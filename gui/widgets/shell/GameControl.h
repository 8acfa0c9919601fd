// The positions pane "游戏入口": five buttons, one per position, captioned with the position's prefix
// and its character's name as the state model last heard it (PositionModel::lastName), refreshed on
// the panel's 100 ms timer when a name changed. A button asks the main frame to
// open (or bring forward) its position. A name is shown as the game reported it: a push button draws
// plain text, and an "&" in a name is kept rather than taken for a shortcut mark. Under each button a
// plain-text line shows the position at a glance (level, gold, state, next chore: PositionGlance), set
// by the main frame once a second; the captions stay the buttons' alone. The pane keeps one width
// (kPaneWidth): a text too long for it is cut short on screen, and its tooltip holds the whole text.
//
// Threads: GUI thread only (the model's).
#pragma once

#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <array>

#include "PositionCount.h"


namespace norr::gui {

class ProgramModel;

// The panel inside the pane.
class NorrGameControlDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPaneWidth = 200;
    static constexpr int kPositions = norr::kPositionCount;
    using Captions = std::array<QString, kPositions>;

    // "位置一： " ... followed by the name; the first three prefixes use a full-width colon, the last two
    // an ASCII one, as the panel always had.
    static QString captionOf(int position, const QString& name);

    // The model outlives the panel.
    explicit NorrGameControlDlg(const ProgramModel& model, QWidget* parent = nullptr);
    QPushButton* button(int position) const { return m_buttons.at(position - 1); }
    // The caption a button shows, as text (the button's own text doubles every "&").
    const QString& caption(int position) const { return m_captions.at(position - 1); }
    // One timer tick: rebuilds the captions when any name changed.
    void refreshCaptions();
    // The glance line under a position's button.
    QLabel* glance(int position) const { return m_glances.at(position - 1); }
    void setGlance(int position, const QString& text);

signals:
    void positionRequested(int position);

private:
    Captions captionsNow() const;

    const ProgramModel& m_model;
    std::array<QPushButton*, kPositions> m_buttons{};
    std::array<QLabel*, kPositions> m_glances{};
    Captions m_captions;
    bool m_namesChanged = false;  // a name came since the last tick
    QTimer m_timer;
};

class GameControl : public QDockWidget {
    Q_OBJECT
public:
    explicit GameControl(const ProgramModel& model, QWidget* parent = nullptr);
    NorrGameControlDlg* panel() const { return m_panel; }

private:
    NorrGameControlDlg* m_panel;
};

}  // namespace norr::gui
