#include "shell/GameControl.h"

#include <QVBoxLayout>

#include "schedule/PositionGlance.h"
#include "shell/ElidedWidgets.h"
#include "shell/NameSlots.h"

namespace norr::gui {
namespace {

// A button reads "&" as the mark of its shortcut key; a name from the game is shown as it is.
QString literalButtonText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace

NorrGameControlDlg::NorrGameControlDlg(NameSlots& names, QWidget* parent) : QWidget(parent), m_names(names) {
    auto* layout = new QVBoxLayout(this);
    const NameSlots::Captions captions = m_names.captions();
    for (int i = 0; i < NameSlots::kPositions; ++i) {
        auto* button = new ElidedButton(literalButtonText(captions[i]), this);
        button->setToolTip(plainToolTip(captions[i]));
        button->setObjectName(QStringLiteral("position%1").arg(i + 1));
        button->setMinimumHeight(72);
        const int position = i + 1;
        connect(button, &QPushButton::clicked, this, [this, position] { emit positionRequested(position); });
        layout->addWidget(button);
        m_buttons[i] = button;
        auto* glance = new ElidedLabel(glanceText(GlanceFacts{}), 2, this);
        glance->setObjectName(QStringLiteral("glance%1").arg(i + 1));
        glance->setToolTip(plainToolTip(glance->text()));
        layout->addWidget(glance);
        m_glances[i] = glance;
    }
    m_captions = captions;
    layout->addStretch(1);
    connect(&m_timer, &QTimer::timeout, this, &NorrGameControlDlg::refreshCaptions);
    m_timer.start(100);
}

void NorrGameControlDlg::refreshCaptions() {
    if (const auto captions = m_names.takeChangedCaptions()) {
        m_captions = *captions;
        for (int i = 0; i < NameSlots::kPositions; ++i) {
            m_buttons[i]->setText(literalButtonText(m_captions[i]));
            m_buttons[i]->setToolTip(plainToolTip(m_captions[i]));
        }
    }
}

void NorrGameControlDlg::setGlance(int position, const QString& text) {
    QLabel* label = glance(position);
    if (label->text() != text) {
        label->setText(text);
        label->setToolTip(plainToolTip(text));
    }
}

GameControl::GameControl(NameSlots& names, QWidget* parent)
    : QDockWidget(QStringLiteral("游戏入口"), parent), m_panel(new NorrGameControlDlg(names)) {
    setObjectName(QStringLiteral("positionsPane"));
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    setWidget(m_panel);
    m_panel->setFixedWidth(NorrGameControlDlg::kPaneWidth);
}

}  // namespace norr::gui
