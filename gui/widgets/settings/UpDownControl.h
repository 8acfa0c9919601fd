// The up-down control that sits beside a settings number field without being attached to it: two small
// arrow buttons that report a step up (+1) or down (-1); the page decides what the step does to the
// field's text. GUI thread only.
#pragma once

#include <QWidget>

class QToolButton;

class UpDownControl : public QWidget {
    Q_OBJECT
public:
    explicit UpDownControl(QWidget* parent = nullptr);

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    void stepped(int direction);

private:
    QToolButton* m_up;
    QToolButton* m_down;
};
