// The login in a real browser: Debian's Chromium, headless, driven by chromium/login.mjs, logs in through
// the form against this server, sees "令牌错误" for a wrong token, reaches the dashboard (also from a login
// page that makes Chromium send "Origin: null"), posts a control and PUTs settings from it, is refused
// a control from a page of another origin and cannot PUT settings from one, and logs out. Without Chromium or Node the test
// is skipped, or fails when CI=true.
#include <QProcess>
#include <QStandardPaths>

#include "CannotRun.h"
#include "WebFixture.h"

namespace norr::gui {
namespace {

class WebChromiumTest : public WebFixture {};

TEST_F(WebChromiumTest, LoginControlsAndLogoutInChromium) {
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    const QString node = QString::fromUtf8(NORRWISP_NODE);
    if (chromium.isEmpty() || node.isEmpty()) {
        const char* missing = chromium.isEmpty() ? "chromium is not installed" : "node is not installed";
        if (e2e::mustRunRealParts()) FAIL() << missing << ", and CI=true allows no skip";
        GTEST_SKIP() << missing;
    }
    const std::string token = "Zq4-hV9x_Lw2Rk7pT3mY";
    for (int n = 1; n <= 2; ++n) openPlayingPosition(n, "角色" + std::to_string(n), 30 + n, 1000 * n);
    startServer(QString::fromStdString(token));

    QProcess driver;
    driver.setProcessChannelMode(QProcess::MergedChannels);
    driver.start(node, {QString::fromUtf8(NORRWISP_CHROMIUM_SCRIPT), QStringLiteral("http://127.0.0.1:%1").arg(port),
                        QString::fromStdString(token), chromium});
    ASSERT_TRUE(driver.waitForStarted(5000));
    // This thread is the GUI thread: it answers the server's queued calls while the browser works.
    const bool finished = pumpUntil([&] { return driver.state() == QProcess::NotRunning; }, 120000);
    if (!finished) driver.kill();
    driver.waitForFinished(5000);
    const std::string output = driver.readAll().toStdString();
    ASSERT_TRUE(finished) << output;
    EXPECT_EQ(driver.exitCode(), 0) << output;
    EXPECT_EQ(output.find("FAILED"), std::string::npos) << output;
    // Chromium names this server in the Origin of its own pages' POSTs; the other page's came from elsewhere.
    const std::string own = "http://127.0.0.1:" + std::to_string(port);
    EXPECT_NE(output.find("origin sent: POST /login: " + own), std::string::npos) << output;
    EXPECT_NE(output.find("origin sent: POST /login: null"), std::string::npos) << output;
    EXPECT_NE(output.find("origin sent: POST /logout: " + own), std::string::npos) << output;
    EXPECT_NE(output.find("origin sent: POST /api/v1/positions/1/reload: http://127.0.0.1:"), std::string::npos) << output;
    EXPECT_EQ(output.find("origin sent: POST /api/v1/positions/1/reload: " + own), std::string::npos) << output;
    // Only the dashboard's own control was done, and only its settings PUT reached the server.
    EXPECT_EQ(actions.calls, std::vector<std::string>{"reload 2"}) << output;
    EXPECT_EQ(settingsActions.calls, std::vector<std::string>{"put 2 {\"基本背包\":{\"符文等级\":3}}"}) << output;
    EXPECT_NE(output.find("origin sent: PUT /api/v1/positions/2/settings: " + own), std::string::npos) << output;
    EXPECT_EQ(output.find("origin sent: PUT /api/v1/positions/1/settings"), std::string::npos) << output;
    std::printf("%s", output.c_str());
}

}  // namespace
}  // namespace norr::gui
