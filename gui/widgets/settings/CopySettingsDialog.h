// The small window behind the settings window's "复制到其他位置…": a check box for each of the other
// positions ("位置N") and "复制" / "取消". It only asks; the settings window copies.
//
// GUI thread only.
#pragma once

#include <QDialog>

#include <vector>

#include "PositionCount.h"

class QCheckBox;

class CopySettingsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPositions = norr::kPositionCount;

    // `from`: the position whose settings are copied; it has no box.
    explicit CopySettingsDialog(int from, QWidget* parent = nullptr);

    // The positions checked, in order.
    std::vector<int> chosen() const;

private:
    std::vector<std::pair<int, QCheckBox*>> m_boxes;
};
