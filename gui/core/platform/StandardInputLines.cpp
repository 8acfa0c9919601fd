#include "platform/StandardInputLines.h"

#include <cerrno>
#include <utility>
#include <unistd.h>

namespace norr::gui {

StandardInputLines::StandardInputLines(QObject* parent)
    : QObject(parent), m_notifier(std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read)) {
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &StandardInputLines::readAvailable);
}

StandardInputLines::~StandardInputLines() = default;

void StandardInputLines::readAvailable() {
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        return;
    }
    if (n <= 0) {
        // The end of the input (or an input that cannot be read): a last unended line still counts.
        m_notifier->setEnabled(false);
        if (!m_pending.isEmpty()) {
            emit lineRead(QString::fromUtf8(std::exchange(m_pending, {})));
        }
        emit finished();
        return;
    }
    m_pending.append(buffer, static_cast<qsizetype>(n));
    qsizetype end = 0;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        emit lineRead(QString::fromUtf8(line));
    }
}

}  // namespace norr::gui
