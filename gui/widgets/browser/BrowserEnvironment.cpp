/*
 * Composes the text of QTWEBENGINE_CHROMIUM_FLAGS. A switch is appended to a space-separated list
 * only where it is lacking; the full-speed variant does this for each fixed switch, then merges
 * one feature name into the --disable-features list. No state is kept, and running it on its own
 * result adds nothing more.
 */
#include "browser/BrowserEnvironment.h"

#include <QList>
#include <QtGlobal>

namespace norr::gui {
namespace {

const char* const kSwitches[] = {
    "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows",
};
const QByteArray kDisableFeatures = "--disable-features=";
const QByteArray kFeature = "IntensiveWakeUpThrottling";

}  // namespace

QByteArray withChromiumFlag(const QByteArray& flags, const QByteArray& flag) {
    // Qt WebEngine splits the variable at spaces; so do we.
    QList<QByteArray> words = flags.simplified().split(' ');
    // Splitting an empty value yields one empty word, which would otherwise put a space before the
    // first flag.
    words.removeAll(QByteArray());
    // The name is compared with its '=' included: a present "--log-level=0" keeps "--log-level=3"
    // out, while "--log-level-x=1" does not.
    const qsizetype equals = flag.indexOf('=');
    const QByteArray named = equals < 0 ? QByteArray() : flag.left(equals + 1);
    for (const QByteArray& present : words) {
        if (present == flag || (!named.isEmpty() && present.startsWith(named))) {
            return words.join(' ');
        }
    }
    words.append(flag);
    return words.join(' ');
}

QByteArray withFullSpeedSwitches(const QByteArray& flags) {
    QByteArray joined = flags;
    for (const char* wanted : kSwitches) {
        joined = withChromiumFlag(joined, wanted);
    }
    QList<QByteArray> words = joined.split(' ');
    words.removeAll(QByteArray());
    // Chromium keeps only the last --disable-features it is given: add to that one.
    qsizetype last = -1;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words[i].startsWith(kDisableFeatures)) {
            last = i;
        }
    }
    if (last < 0) {
        words.append(kDisableFeatures + kFeature);
    } else if (!words[last].mid(kDisableFeatures.size()).split(',').contains(kFeature)) {
        QByteArray& list = words[last];
        // "--disable-features=A" becomes "--disable-features=A,IntensiveWakeUpThrottling"; an
        // empty list gets no comma.
        list += (list.size() > kDisableFeatures.size() ? "," : "") + kFeature;
    }
    return words.join(' ');
}

void prepareBrowserEnvironment() {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", withFullSpeedSwitches(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")));
}

}  // namespace norr::gui
