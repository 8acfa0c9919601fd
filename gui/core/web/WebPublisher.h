// The GUI thread's side of the web server: it listens to the state model's signals and, only while the
// store says the documents are wanted, rebuilds them (at most every kCoalesceMs, however fast the
// signals come) and pushes the log lines and alerts as events. While nobody asks, a signal costs one
// look at the store's demand and nothing more.
//
// Threads: GUI thread (it is a QObject living there; the HTTP threads reach refresh() only by a queued
// call).
#pragma once

#include <QObject>
#include <QTimer>

#include "state/ProgramModel.h"
#include "web/WebSnapshotStore.h"

namespace norr::gui {

class WebPublisher : public QObject {
    Q_OBJECT
public:
    static constexpr int kCoalesceMs = 100;

    WebPublisher(ProgramModel& model, WebSnapshotStore& store, QObject* parent = nullptr);

    // Builds every document and the backlogs now and publishes them.
    void refresh();

private:
    void changed();
    void publishDocuments();
    void logAppended(int position, const LogEntry& entry);
    void alertRaised(const AlertEntry& alert);

    ProgramModel& m_model;
    WebSnapshotStore& m_store;
    QTimer m_coalesce;
};

}  // namespace norr::gui
