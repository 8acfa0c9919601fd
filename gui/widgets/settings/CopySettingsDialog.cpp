/*
 * Offers one check box for each position but the source and hands back the checked ones. The
 * buttons only end the dialog, so the caller must test the result of exec() before it uses
 * chosen().
 */
#include "settings/CopySettingsDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CopySettingsDialog::CopySettingsDialog(int from, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("复制到其他位置"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("把位置%1的设置复制到：").arg(from), this));
    for (int position = 1; position <= kPositions; ++position) {
        if (position == from) continue;
        auto* box = new QCheckBox(QStringLiteral("位置%1").arg(position), this);
        box->setObjectName(QStringLiteral("copyTo%1").arg(position));
        layout->addWidget(box);
        // The number is stored with its box because the skipped source shifts the index: with
        // `from` 2, position 3 sits at index 1.
        m_boxes.emplace_back(position, box);
    }
    auto* copy = new QPushButton(QStringLiteral("复制"), this);
    copy->setObjectName(QStringLiteral("copyOk"));
    copy->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("copyCancel"));
    // Accepting with no box checked is allowed; chosen() is then empty and
    // NorrConfigDlg::copyToOthers copies nothing.
    connect(copy, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(copy);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

std::vector<int> CopySettingsDialog::chosen() const {
    std::vector<int> positions;
    for (const auto& [position, box] : m_boxes)
        if (box->isChecked()) positions.push_back(position);
    return positions;
}
