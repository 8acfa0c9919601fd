// The panes follow the state model: the output pane puts each new line of a position at the top of that
// position's document (one insertion per line, no rewrite of the log), cuts it as the position's log
// text is cut, and switches documents when another position is chosen; the positions pane takes its
// names from the model on its tick.
#include <gtest/gtest.h>

#include <QTextDocument>
#include <vector>

#include "Clock.h"
#include "shell/COutputWnd.h"
#include "shell/GameControl.h"
#include "shell/PositionState.h"
#include "state/ProgramModel.h"

namespace norr::gui {
namespace {

// Every change of a document, as Qt reports it: where, how many characters went and came.
struct Change {
    int from, removed, added;
    bool operator==(const Change&) const = default;
};

std::vector<Change>& recordChanges(QTextDocument* document, std::vector<Change>& changes) {
    QObject::connect(document, &QTextDocument::contentsChange, document,
                     [&changes](int from, int removed, int added) { changes.push_back({from, removed, added}); });
    return changes;
}

class ModelViewsTest : public ::testing::Test {
protected:
    ModelViewsTest() {
        clock.setTimeOfDay(9, 5, 7);
        pane.follow(model);
    }
    QString shown() const { return pane.upperBox()->toPlainText(); }

    norr::ManualClock clock;
    norr::ScopedClock scopedClock{clock};
    ProgramModel model{QString(), QStringLiteral("2.02")};
    COutputWnd pane;
};

TEST_F(ModelViewsTest, EachNewLineIsOneInsertionAtTheTopOfItsPositionsDocument) {
    model.position(1).setOpen(true);
    model.position(2).setOpen(true);
    pane.showPosition(1);
    std::vector<Change> one, two;
    recordChanges(pane.upperBox()->document(), one);
    recordChanges(pane.logDocument(2), two);

    const QStringList texts = {QStringLiteral("开始挂机"), QStringLiteral("正在执行签到"), QStringLiteral("已经签到")};
    for (const QString& text : texts) {
        model.appendLog(1, text);
    }
    model.appendLog(2, QStringLiteral("二号的事"));

    // Three lines, three insertions at position 0, nothing removed: no line rewrites the log.
    ASSERT_EQ(one.size(), 3u);
    for (const Change& change : one) {
        EXPECT_EQ(change.from, 0);
        EXPECT_EQ(change.removed, 0);
    }
    EXPECT_EQ(shown(), QStringLiteral("9:5:7 位置1: 已经签到\n9:5:7 位置1: 正在执行签到\n9:5:7 位置1: 开始挂机\n"));
    EXPECT_EQ(two.size(), 1u);

    // Choosing position 2 shows its document as it stands; neither document changes for it.
    pane.showPosition(2);
    EXPECT_EQ(shown(), QStringLiteral("9:5:7 位置2: 二号的事\n"));
    EXPECT_EQ(one.size(), 3u);
    EXPECT_EQ(two.size(), 1u);
    EXPECT_EQ(pane.currentPosition(), 2);
}

TEST_F(ModelViewsTest, TheDocumentIsCutAsThePositionsLogTextIs) {
    model.position(3).setOpen(true);
    pane.showPosition(3);
    PositionState state(3);
    // Lines of many lengths, across several cuts, so that cuts fall inside lines and on their breaks.
    for (int i = 0; i < 900; ++i) {
        const QString text = QString(i % 37 + 1, QChar(u'a' + i % 26)) + QString::number(i);
        state.appendLog(text);
        model.appendLog(3, text);
        QString expected = state.logText();
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        ASSERT_EQ(shown(), expected) << "after line " << i;
    }
}

TEST_F(ModelViewsTest, OpeningEmptiesALogAndTheCurrentReadyReportEmptiesTheLowerBox) {
    model.position(1).setOpen(true);
    model.position(2).setOpen(true);
    pane.showPosition(1);
    model.appendLog(1, QStringLiteral("before"));
    pane.lowerBox()->setPlainText(QStringLiteral("old"));

    model.position(2).setPlayer(ZDEng::PlayerInfo(), true);  // not the current position
    EXPECT_EQ(pane.lowerBox()->toPlainText(), QStringLiteral("old"));
    model.position(1).setPlayer(ZDEng::PlayerInfo(), true);
    EXPECT_TRUE(pane.lowerBox()->toPlainText().isEmpty());

    model.position(1).setOpen(false);
    EXPECT_EQ(shown(), QStringLiteral("9:5:7 位置1: before\n"));  // kept until a position is chosen
    model.position(1).setOpen(true);
    EXPECT_EQ(shown(), QString());
}

TEST_F(ModelViewsTest, ThePositionsPaneTakesItsNamesFromTheModelOnItsTick) {
    NorrGameControlDlg panel(model);
    EXPECT_EQ(panel.caption(2), QStringLiteral("位置二： "));
    ZDEng::PlayerInfo player;
    player.nickName = "北风";
    model.position(2).setOpen(true);
    model.position(2).setPlayer(player, false);
    EXPECT_EQ(panel.caption(2), QStringLiteral("位置二： "));  // until the tick
    panel.refreshCaptions();
    EXPECT_EQ(panel.caption(2), QStringLiteral("位置二： 北风"));
    EXPECT_EQ(panel.button(2)->text(), QStringLiteral("位置二： 北风"));
    EXPECT_EQ(panel.caption(5), QStringLiteral("位置五: "));

    // Closing leaves the name; a new panel shows it too.
    model.position(2).setOpen(false);
    panel.refreshCaptions();
    EXPECT_EQ(panel.caption(2), QStringLiteral("位置二： 北风"));
    EXPECT_EQ(NorrGameControlDlg(model).caption(2), QStringLiteral("位置二： 北风"));
}

}  // namespace
}  // namespace norr::gui
