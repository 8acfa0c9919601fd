// The position window's "挂机设置" button: the settings window for that position, with the position's
// player record handed to the state page. GUI thread only.
#include "NorrConfigDlg.h"
#include "SettingsStore.h"
#include "SharedPlayerRecord.h"
#include "shell/SettingsHooks.h"

namespace norr::gui {

void openSettingsWindow(QWidget* parent, int position, const ZDEng::PlayerInfo& player) {
    NorrConfigDlg dialog(position, programSettingsStore(), sharedPlayerRecord(), parent);
    sharedPlayerRecord().publish(player);
    dialog.exec();
}

}  // namespace norr::gui
