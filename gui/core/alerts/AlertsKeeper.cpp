#include "alerts/AlertsKeeper.h"

#include <optional>

#include "history/HistoryWriter.h"
#include "settings/SettingsStore.h"
#include "state/ProgramModel.h"

namespace norr::gui {
namespace {

// As `status` counts it; nullopt: the position is closed.
std::optional<bool> linkOf(const PositionModel& position) {
    return position.isOpen() ? std::optional<bool>(position.linked()) : std::nullopt;
}

}  // namespace

AlertsKeeper::AlertsKeeper(const Context& context) : m_model(*context.model) {
    Alerts::Sinks sinks;
    sinks.log = context.log;
    // The position's document as the settings file holds it (null when the file cannot be read).
    sinks.positionSettings = [settings = context.settings](int position) {
        Json::Value document;
        if (settings) settings->loadPosition(position, document);
        return document;
    };
    sinks.characterName = [this](int position) {
        const PositionModel& model = m_model.position(position);
        return model.hasPlayer() ? QString::fromStdString(model.player().nickName) : QString();
    };
    sinks.model = &m_model;
    sinks.dailiesAlerted = [history = context.history](int position) {
        if (history) history->recordDailiesAlert(position);
    };
    m_alerts = std::make_unique<Alerts>(context.alertSettings, m_model.chores(), std::move(sinks));
    connect(&m_model, &ProgramModel::snapshotsTaken, this, &AlertsKeeper::lookAtPositions);
    // With no position open no snapshots come: a closing is told at once.
    for (int n = 1; n <= ProgramModel::kPositions; ++n) {
        connect(&m_model.position(n), &PositionModel::openChanged, this, [this](int position, bool open) {
            if (!open) {
                m_alerts->observeLink(position, std::nullopt);
            }
        });
    }
}

AlertsKeeper::~AlertsKeeper() = default;

void AlertsKeeper::lookAtPositions() {
    for (int n = 1; n <= ProgramModel::kPositions; ++n) {
        m_alerts->observeLink(n, linkOf(m_model.position(n)));
    }
    m_alerts->checkDailies();
}

}  // namespace norr::gui
