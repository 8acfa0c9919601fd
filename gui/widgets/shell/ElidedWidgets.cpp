/*
 * Keeps long texts from widening their surroundings: the size hints report width 0 with the base
 * class's height, and the paint handlers shorten the text to the width the widget was given. Only
 * the drawn copy is cut, so a wider widget shows more at its next paint.
 */
#include "shell/ElidedWidgets.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace norr::gui {

// The paragraph makes Qt read rich text on purpose; escaping then shows "<b>" as typed, and "pre"
// keeps spaces and line breaks.
QString plainToolTip(const QString& text) {
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QSize ElidedButton::sizeHint() const { return {0, QPushButton::sizeHint().height()}; }

QSize ElidedButton::minimumSizeHint() const { return {0, QPushButton::minimumSizeHint().height()}; }

void ElidedButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect textArea = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // The style's button margin is taken off too, so the text stays clear of the frame.
    const int room = textArea.width() - style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this);
    // The text keeps its "&&" for a literal "&"; the cut is made on what is drawn.
    option.text = fontMetrics().elidedText(option.text, Qt::ElideRight, qMax(0, room), Qt::TextShowMnemonic);
    painter.drawControl(QStyle::CE_PushButton, option);
}

ElidedLabel::ElidedLabel(const QString& text, int lines, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    const QMargins margins = contentsMargins();
    // Measured once, with the font and margins at construction.
    setFixedHeight(fontMetrics().lineSpacing() * lines + margins.top() + margins.bottom());
}

QSize ElidedLabel::sizeHint() const { return {0, QLabel::sizeHint().height()}; }

QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    const QFontMetrics metrics = fontMetrics();
    int top = area.top();
    for (const QString& line : text().split(QLatin1Char('\n'))) {
        painter.drawText(QRect(area.left(), top, area.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(line, Qt::ElideRight, area.width()));
        // An empty line still takes its row; rows beyond the fixed height are clipped.
        top += metrics.lineSpacing();
    }
}

}  // namespace norr::gui
