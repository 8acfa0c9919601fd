// The alert that the program is stopping: when the state model announces it (ProgramModel::stopping),
// "提醒: 程序正在退出" for the program as a whole (position 0), kind stopping, so the push channels can
// tell a phone before the program goes.
//
// Threads: GUI thread only.
#pragma once

#include <QObject>

#include "alerts/ModelAlert.h"

namespace norr::gui {

class ProgramModel;

class StoppingAlert : public QObject {
    Q_OBJECT
public:
    StoppingAlert(ProgramModel& model, AlertLog log, QObject* parent = nullptr);
};

}  // namespace norr::gui
