// Standard input as a stream of text lines on the GUI thread: a notifier reads what the input holds when
// it becomes readable (never waiting for more) and emits each whole line, without its line feed, as
// UTF-8 text. At the end of the input, or on a read error, the notifier stops and `finished` is emitted.
//
// Threads: construct and use on the GUI thread; the signals are emitted there.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <memory>

namespace norr::gui {

class StandardInputLines : public QObject {
    Q_OBJECT
public:
    explicit StandardInputLines(QObject* parent = nullptr);
    ~StandardInputLines() override;

signals:
    void lineRead(const QString& line);
    void finished();

private:
    void readAvailable();

    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_pending;  // the start of a line whose line feed has not come yet
};

}  // namespace norr::gui
