/*
 * Most model signals only start a single-shot timer, whose expiry rebuilds all documents and hands
 * them to the store as one set. Log lines and alerts go to the store as events at once, and start
 * the same timer. Demand is tested before any of this, so a change that arrives without demand is
 * not made up for later; refresh() catches up by rebuilding the backlogs and then the documents.
 */
#include "web/WebPublisher.h"

#include "JsonWriter.h"
#include "history/HistoryTime.h"
#include "web/WebDocuments.h"
#include "web/WebMetrics.h"

namespace norr::gui {
namespace {

WebText text(const Json::Value& value) {
    std::string written = writeJson(value);
    if (!written.empty() && written.back() == '\n') written.pop_back();  // an SSE data line ends itself
    return std::make_shared<const std::string>(std::move(written));
}

}  // namespace

WebPublisher::WebPublisher(ProgramModel& model, WebSnapshotStore& store, QObject* parent)
    : QObject(parent), m_model(model), m_store(store) {
    m_coalesce.setSingleShot(true);
    m_coalesce.setInterval(kCoalesceMs);
    connect(&m_coalesce, &QTimer::timeout, this, &WebPublisher::publishDocuments);
    connect(&model, &ProgramModel::snapshotsTaken, this, &WebPublisher::changed);
    connect(&model, &ProgramModel::choreCounted, this, &WebPublisher::changed);
    connect(&model, &ProgramModel::alertRaised, this, &WebPublisher::alertRaised);
    for (int n = 1; n <= ProgramModel::kPositions; ++n) {
        PositionModel& p = model.position(n);
        // The backlog is emptied even when nobody asks, because changed() may do nothing then and
        // the lines of a closed position would stay in the store.
        connect(&p, &PositionModel::openChanged, this, [this](int position, bool open) {
            if (!open) m_store.setBacklog(position, {});
            changed();
        });
        connect(&p, &PositionModel::logAppended, this, &WebPublisher::logAppended);
        connect(&p, &PositionModel::playerChanged, this, &WebPublisher::changed);
        connect(&p, &PositionModel::watchdogChanged, this, &WebPublisher::changed);
        connect(&p, &PositionModel::planChanged, this, &WebPublisher::changed);
    }
}

void WebPublisher::changed() {
    // A running timer is left alone. Restarting it on each signal would put publication off for as
    // long as signals come faster than every 100 ms.
    if (!m_coalesce.isActive() && m_store.wanted()) {
        m_coalesce.start();
    }
}

void WebPublisher::refresh() {
    // The publication at the end of this method covers whatever the pending timer stood for.
    m_coalesce.stop();
    for (int n = 1; n <= ProgramModel::kPositions; ++n) {
        std::deque<WebText> lines;
        for (const LogEntry& entry : m_model.position(n).recentLog()) {
            lines.push_back(text(logEventJson(n, entry)));
        }
        m_store.setBacklog(n, std::move(lines));
    }
    publishDocuments();
}

void WebPublisher::publishDocuments() {
    WebDocumentSet documents;
    // Built once and used for both the positions and the state document, so the two agree within a
    // set.
    const Json::Value positions = positionsJson(m_model, historyNow());
    documents.positions = text(positions);
    for (int n = 1; n <= ProgramModel::kPositions; ++n) {
        documents.schedules[n - 1] = text(scheduleJson(m_model.position(n)));
    }
    documents.alerts = text(alertsJson(m_model));
    documents.metrics = std::make_shared<const std::string>(modelMetricsText(m_model));
    documents.state = text(streamStateJson(m_model, positions));
    documents.engineListening = m_model.engineListening();
    m_store.publish(std::move(documents));
}

void WebPublisher::logAppended(int position, const LogEntry& entry) {
    if (!m_store.wanted()) return;
    m_store.pushEvent("log", text(logEventJson(position, entry)), position);
    changed();
}

void WebPublisher::alertRaised(const AlertEntry& alert) {
    if (!m_store.wanted()) return;
    m_store.pushEvent("alert", text(alertJson(alert)));
    changed();
}

}  // namespace norr::gui
