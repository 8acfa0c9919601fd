// The trace's filter rules (all quiet by default, the norrwisp categories on with NORRWISP_TRACE=1) and
// the console line each message becomes.
#include <gtest/gtest.h>

#include <QLoggingCategory>

#include "shell/Trace.h"

namespace norr::gui {
namespace {

// Applies the program's rules for the test and puts Qt's defaults back afterwards.
class ScopedRules {
public:
    explicit ScopedRules(bool traceRequested) { QLoggingCategory::setFilterRules(traceFilterRules(traceRequested)); }
    ~ScopedRules() { QLoggingCategory::setFilterRules(QString()); }
};

TEST(TraceTest, RulesKeepTheConsoleQuietUnlessTheTraceIsAskedFor) {
    QLoggingCategory qtCategory("qt.norrwisp.test");
    struct Case {
        bool requested;
        bool norrwispDebug;
        bool qtWarning;
        bool qtDebug;
    };
    const Case cases[] = {
        {false, false, false, false},
        // Qt's categories as Qt has them: warnings shown, its debug output off.
        {true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested ? "NORRWISP_TRACE=1" : "no trace");
        ScopedRules rules(c.requested);
        for (const QLoggingCategory* category : {&lcEngine(), &lcBrowser(), &lcPage()}) {
            EXPECT_EQ(category->isDebugEnabled(), c.norrwispDebug) << category->categoryName();
        }
        EXPECT_EQ(qtCategory.isWarningEnabled(), c.qtWarning);
        EXPECT_EQ(QLoggingCategory::defaultCategory()->isWarningEnabled(), c.qtWarning);
        EXPECT_EQ(qtCategory.isDebugEnabled(), c.qtDebug);
    }
}

TEST(TraceTest, ConsoleLinesKeepTheProgramsTextAndNameQtsNotices) {
    struct Case {
        QtMsgType type;
        const char* category;
        const char* line;
    };
    const Case cases[] = {
        {QtDebugMsg, "norrwisp.engine", "12:0:5 位置1: text"},
        {QtDebugMsg, "norrwisp.page", "12:0:5 位置1: text"},
        {QtWarningMsg, "qt.webenginecontext", "qt warning qt.webenginecontext: 12:0:5 位置1: text"},
        {QtDebugMsg, "default", "qt debug: 12:0:5 位置1: text"},
        {QtCriticalMsg, nullptr, "qt critical: 12:0:5 位置1: text"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(traceConsoleLine(c.type, c.category, QStringLiteral("12:0:5 位置1: text")), QString::fromUtf8(c.line))
            << (c.category ? c.category : "null");
    }
}

}  // namespace
}  // namespace norr::gui
