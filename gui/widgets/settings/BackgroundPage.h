// A settings window page: a child widget that paints the settings background bitmap stretched over its
// whole area, with its controls drawn on top. GUI thread only.
#pragma once

#include <QWidget>

class BackgroundPage : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundPage(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
