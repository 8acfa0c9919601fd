// One message for the push channels: an alert of the program (or the test message) with what the
// channels put in it.
//
// Threads: a value; made on the GUI thread, copied to the sender's thread.
#pragma once

#include <QString>
#include <QtGlobal>

namespace norr::gui {

struct NotifyMessage {
    QString kind;      // the alert's kind, or "test"
    int position = 0;  // 0: the program as a whole
    QString title;
    QString text;
    QString instance;  // the program's instance name; empty for the unnamed program
    qint64 atMs = 0;   // when the alert came, ms since the epoch
    QString key;       // made once per message, the same on every try: the webhook's Idempotency-Key
};

}  // namespace norr::gui
