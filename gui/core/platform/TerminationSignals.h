// Ctrl-C and SIGTERM as a Qt signal: the handler only writes a byte to a socket pair, and the GUI
// thread's notifier emits terminationRequested, so the program shuts down through its normal exit path.
//
// Threads: construct on the GUI thread; the signal is emitted there.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace norr::gui {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void terminationRequested();

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace norr::gui
