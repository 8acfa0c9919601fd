// The program settings window ("程序设置" on the main window's toolbar): one tab for each of the
// program's own groups of norrwisp.ini (ProgramKeys), each saying when its changes count. 保存 writes only
// the keys the user changed (saveProgramSettings); a value a group's reader does not take is refused with
// that reader's message, shown in the window, and nothing is written.
//
// Threads: GUI thread.
#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <vector>

class QLabel;
class QWidget;

namespace norr::gui {

class ProgramSettingsDlg : public QDialog {
    Q_OBJECT
public:
    // `iniPath`: norrwisp.ini, read now and written by 保存.
    explicit ProgramSettingsDlg(const QString& iniPath, QWidget* parent = nullptr);

    // Saves the changed keys; closes the window when they are saved, else shows why. True when saved.
    bool save();
    // What the last save said: empty after one that was saved.
    QString status() const;

private:
    struct Field {
        QString key;  // "group/key"
        QWidget* editor = nullptr;
        QVariant shown;  // the value the editor was given
    };
    QVariant valueOf(const Field& field) const;
    QList<QPair<QString, QVariant>> changes() const;

    QString m_iniPath;
    std::vector<Field> m_fields;
    QLabel* m_status = nullptr;
};

}  // namespace norr::gui
