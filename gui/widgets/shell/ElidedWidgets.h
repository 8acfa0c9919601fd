// The positions pane's texts at a fixed width: a push button and a label that draw their text cut short
// with "…" where it does not fit, while text() keeps the whole text (and the tooltip shows it). Their
// size hints leave the width to the pane, so a long name or glance line never widens it and the buttons
// never move sideways.
//
// Threads: GUI thread only.
#pragma once

#include <QLabel>
#include <QPushButton>

namespace norr::gui {

// A tooltip that shows `text` as it is: a tooltip takes what looks like markup for rich text, and a
// character's name from the game is never markup.
QString plainToolTip(const QString& text);

class ElidedButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Plain text, one line per "\n", each cut on its own.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    // Always as high as `lines` lines, so a text that grows by one moves nothing below it.
    ElidedLabel(const QString& text, int lines, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace norr::gui
