#include "shell/COutputWnd.h"

#include <QLabel>
#include <QVBoxLayout>

namespace norr::gui {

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
}

void COutputWnd::showNotice(const QString& text) {
    m_notice->setText(text);
    m_notice->setVisible(!text.isEmpty());
}

void COutputWnd::showLog(const QString& logText) {
    QString text = logText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_upper->setPlainText(text);
}

}  // namespace norr::gui
