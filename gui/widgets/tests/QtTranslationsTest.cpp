// Qt's own texts in Chinese once the program's translations are installed: the stock message box's
// buttons and the file dialog's labels, as the program's question and save dialogs show them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "app/QtTranslations.h"

namespace norr::gui {
namespace {

TEST(QtTranslationsTest, StockDialogsSpeakChineseOnceQtsCataloguesAreInstalled) {
    {
        QMessageBox english(QMessageBox::Warning, QStringLiteral("Norrwisp"), QStringLiteral("?"),
                            QMessageBox::Ok | QMessageBox::Cancel);
        ASSERT_EQ(english.button(QMessageBox::Ok)->text(), QStringLiteral("OK"))
            << "a translation is installed before the test";
    }
    // qtbase and qtwebengine (Debian's qt6-translations-l10n).
    EXPECT_EQ(installQtTranslations(*qApp), 2);

    QMessageBox box(QMessageBox::Warning, QStringLiteral("Norrwisp"), QStringLiteral("?"),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Save);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(box.button(QMessageBox::Save)->text(), QStringLiteral("保存"));

    // Qt's own file dialog (the one there is where the desktop has no native one): "Look in" is "查找范围".
    QFileDialog dialog(nullptr, QStringLiteral("导出CSV"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        labels.append(label->text());
    }
    EXPECT_TRUE(labels.contains(QStringLiteral("查找范围："))) << labels.join(" | ").toStdString();
    EXPECT_FALSE(labels.contains(QStringLiteral("Look in:")));
}

}  // namespace
}  // namespace norr::gui
