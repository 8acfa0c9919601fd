// The switches that keep hidden positions at full speed join whatever the user gave Chromium; and the
// [browser] group of the settings file.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "browser/BrowserEnvironment.h"
#include "browser/BrowserSettings.h"

namespace norr::gui {
namespace {

const QByteArray kOurs =
    "--disable-background-timer-throttling --disable-renderer-backgrounding "
    "--disable-backgrounding-occluded-windows";

TEST(BrowserEnvironmentTest, SwitchesJoinTheUsersFlags) {
    const struct {
        QByteArray user;
        QByteArray expected;
    } cases[] = {
        {"", kOurs + " --disable-features=IntensiveWakeUpThrottling"},
        {"  --no-sandbox  ", "--no-sandbox " + kOurs + " --disable-features=IntensiveWakeUpThrottling"},
        // The user's feature list is extended (Chromium keeps the last such switch only).
        {"--disable-features=A --disable-features=B,C", "--disable-features=A --disable-features=B,C," +
                                                            QByteArray("IntensiveWakeUpThrottling ") + kOurs},
        {"--disable-features=", "--disable-features=IntensiveWakeUpThrottling " + kOurs},
        // Nothing twice.
        {"--disable-renderer-backgrounding --disable-features=IntensiveWakeUpThrottling",
         "--disable-renderer-backgrounding --disable-features=IntensiveWakeUpThrottling "
         "--disable-background-timer-throttling --disable-backgrounding-occluded-windows"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withFullSpeedSwitches(c.user), c.expected) << c.user.constData();
        EXPECT_EQ(withFullSpeedSwitches(c.expected), c.expected) << c.user.constData();
    }
}

TEST(BrowserEnvironmentTest, BrowserGroupOfTheSettingsFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("norrwisp.ini");
    EXPECT_FALSE(loadBrowserSettings(readIniValues(path)).privateProfiles);
    EXPECT_FALSE(QFile::exists(path)) << "reading wrote the file";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[endpoints]\nentry_url=http://x\n\n[browser]\nprivate_profiles=true\n");
    file.close();
    EXPECT_TRUE(loadBrowserSettings(readIniValues(path)).privateProfiles);
}

}  // namespace
}  // namespace norr::gui
