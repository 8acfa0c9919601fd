// The caption of the program's message boxes.
#pragma once

#include <QString>

namespace norr::gui {

inline const QString kAppTitle = QStringLiteral("NorrZandrelWindow");

}  // namespace norr::gui
