// The served dashboard in a real browser engine (Qt WebEngine, offscreen): the cards of five open
// positions, a log line that arrives by the event stream, and a character name with markup shown as text.
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <optional>

#include "WebFixture.h"

namespace norr::gui {
namespace {

class WebDashboardTest : public WebFixture {
protected:
    // The script's value, once the page answered.
    QVariant evaluate(QWebEnginePage& page, const QString& script) {
        std::optional<QVariant> result;
        page.runJavaScript(script, [&](const QVariant& value) { result = value; });
        pumpUntil([&] { return result.has_value(); }, 10000);
        return result.value_or(QVariant());
    }
    bool waitForScript(QWebEnginePage& page, const QString& script, int limitMs = 20000) {
        return pumpUntil([&] { return evaluate(page, script).toBool(); }, limitMs);
    }
};

TEST_F(WebDashboardTest, FiveCardsLiveLogAndNamesAsText) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    const std::string markup = "<b>x</b><img src=x onerror=window.__injected=1>";
    for (int n = 1; n <= 5; ++n) {
        openPlayingPosition(n, n == 3 ? markup : "角色" + std::to_string(n), 30 + n, 1000 * n);
    }
    startServer(QString());  // no token: reads are open on loopback
    QWebEngineProfile profile;  // off the record: nothing kept on disk
    QWebEnginePage page(&profile);
    bool loaded = false;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
    page.load(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
    ASSERT_TRUE(pumpUntil([&] { return loaded; }, 30000));

    ASSERT_TRUE(waitForScript(page, "document.querySelectorAll('section.position').length === 5 && "
                                    "document.querySelectorAll('section.position.closed').length === 0"))
        << evaluate(page, "document.body.innerHTML").toString().toStdString();
    EXPECT_EQ(evaluate(page, "document.querySelector('section.position[data-position=\"2\"] .glance-name').textContent")
                  .toString(),
              QStringLiteral("角色2"));

    model.appendLog(1, QStringLiteral("远程可见的新行"));
    EXPECT_TRUE(waitForScript(page, "Array.from(document.querySelectorAll("
                                    "'section.position[data-position=\"1\"] ol.log > li')).some("
                                    "li => li.textContent.includes('远程可见的新行'))"));

    EXPECT_EQ(evaluate(page, "document.querySelector('section.position[data-position=\"3\"] .glance-name').textContent")
                  .toString()
                  .toStdString(),
              markup);
    EXPECT_EQ(evaluate(page, "document.querySelectorAll('section.position b, section.position img').length").toInt(), 0);
    EXPECT_FALSE(evaluate(page, "window.__injected === 1").toBool());
}

}  // namespace
}  // namespace norr::gui
