/*
 * Shows the positions as a column of buttons, each with a glance line below it, and turns a click
 * into positionRequested with the 1-based position number. Captions follow the model in two steps:
 * playerChanged only sets m_namesChanged, and the panel's timer calls refreshCaptions, which
 * rewrites the whole set, so several name changes within one tick cost one rebuild. Glance lines
 * take another path, pushed in from outside through setGlance.
 */
#include "shell/GameControl.h"

#include <QVBoxLayout>
#include <utility>

#include "schedule/PositionGlance.h"
#include "shell/ElidedWidgets.h"
#include "state/ProgramModel.h"

namespace norr::gui {
namespace {

// A button reads "&" as the mark of its shortcut key; a name from the game is shown as it is.
QString literalButtonText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

const std::array<QString, NorrGameControlDlg::kPositions> kPrefixes = {
    QStringLiteral("位置一： "), QStringLiteral("位置二： "), QStringLiteral("位置三： "),
    QStringLiteral("位置四: "),  QStringLiteral("位置五: "),
};

}  // namespace

// Positions count from 1 and the array from 0: captionOf(1, name) takes kPrefixes[0]. at() throws
// std::out_of_range for position 0 instead of reading outside the array.
QString NorrGameControlDlg::captionOf(int position, const QString& name) { return kPrefixes.at(position - 1) + name; }

NorrGameControlDlg::Captions NorrGameControlDlg::captionsNow() const {
    Captions out;
    for (int i = 0; i < kPositions; ++i) {
        out[i] = captionOf(i + 1, m_model.position(i + 1).lastName());
    }
    return out;
}

NorrGameControlDlg::NorrGameControlDlg(const ProgramModel& model, QWidget* parent) : QWidget(parent), m_model(model) {
    auto* layout = new QVBoxLayout(this);
    const Captions captions = captionsNow();
    for (int i = 0; i < kPositions; ++i) {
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
    for (int n = 1; n <= kPositions; ++n) {
        connect(&m_model.position(n), &PositionModel::playerChanged, this, [this] { m_namesChanged = true; });
    }
    connect(&m_timer, &QTimer::timeout, this, &NorrGameControlDlg::refreshCaptions);
    m_timer.start(100);
}

void NorrGameControlDlg::refreshCaptions() {
    // The flag is cleared before the names are read, so a change signalled during the rebuild
    // stays marked for the next tick.
    if (std::exchange(m_namesChanged, false)) {
        m_captions = captionsNow();
        for (int i = 0; i < kPositions; ++i) {
            m_buttons[i]->setText(literalButtonText(m_captions[i]));
            m_buttons[i]->setToolTip(plainToolTip(m_captions[i]));
        }
    }
}

void NorrGameControlDlg::setGlance(int position, const QString& text) {
    QLabel* label = glance(position);
    // An unchanged text is left alone, so a repeated update costs neither a repaint nor a new
    // tooltip.
    if (label->text() != text) {
        label->setText(text);
        label->setToolTip(plainToolTip(text));
    }
}

GameControl::GameControl(const ProgramModel& model, QWidget* parent)
    : QDockWidget(QStringLiteral("游戏入口"), parent), m_panel(new NorrGameControlDlg(model)) {
    setObjectName(QStringLiteral("positionsPane"));
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    // The panel was made without a parent; setWidget hands it to the dock, which then deletes it.
    setWidget(m_panel);
    m_panel->setFixedWidth(NorrGameControlDlg::kPaneWidth);
}

}  // namespace norr::gui
