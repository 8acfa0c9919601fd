/*
 * Turns a switch's text into a bool, in lower case first, so "Yes" and "ON" are both true. A
 * missing key reads as empty text, matches no word and gives the fallback.
 */
#include "config/IniSwitch.h"

namespace norr::gui {

bool iniSwitch(const IniGroup& group, const QString& key, bool fallback) {
    const QString text = group.text(key).toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("yes") ||
        text == QLatin1String("on")) {
        return true;
    }
    if (text == QLatin1String("false") || text == QLatin1String("0") || text == QLatin1String("no") ||
        text == QLatin1String("off")) {
        return false;
    }
    return fallback;
}

}  // namespace norr::gui
