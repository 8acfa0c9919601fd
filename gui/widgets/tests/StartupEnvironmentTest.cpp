// What the program sets up before the application exists: when Chromium's sandbox is off and what the
// warning says, how flags join the web engine's flag variable without overriding the user's, and the
// malloc arenas and memory savings the web engine's processes get.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <initializer_list>
#include <utility>
#include <vector>

#include "app/ChromiumSandbox.h"
#include "app/WebEngineEnvironment.h"

namespace norr::gui {
namespace {

// Each case fills SandboxInputs by hand instead of reading the process, so root and the variables
// can be combined freely. The English reason is compared whole, the Chinese notice by its start
// and the words it may hold.
TEST(StartupEnvironmentTest, TheSandboxIsOffWhenTheEnvironmentSaysSoAndTheReasonNamesIt) {
    struct Case {
        bool root;
        bool disableSet;
        const char* flags;
        const char* reason;  // empty: the sandbox is on
        const char* notice;  // what the output pane's Chinese warning says of it
    };
    // A flag counts only as a whole word: "--no-sandboxing" leaves the sandbox on, while
    // "--no-sandbox" after another flag turns it off. Several reasons are joined in a fixed order:
    // root, then the variable, then the flags.
    const Case cases[] = {
        {false, false, "", "", ""},
        {false, false, "--log-level=3 --no-sandboxing", "", ""},
        {true, true, "", "running as root, QTWEBENGINE_DISABLE_SANDBOX is set",
         "（以 root 身份运行，设置了 QTWEBENGINE_DISABLE_SANDBOX）"},
        {false, true, "", "QTWEBENGINE_DISABLE_SANDBOX is set", "（设置了 QTWEBENGINE_DISABLE_SANDBOX）"},
        {false, false, "--log-level=3 --no-sandbox", "QTWEBENGINE_CHROMIUM_FLAGS holds --no-sandbox",
         "（QTWEBENGINE_CHROMIUM_FLAGS 含有 --no-sandbox）"},
        {true, false, "--no-sandbox", "running as root, QTWEBENGINE_CHROMIUM_FLAGS holds --no-sandbox",
         "（以 root 身份运行，QTWEBENGINE_CHROMIUM_FLAGS 含有 --no-sandbox）"},
    };
    for (const Case& c : cases) {
        SandboxInputs inputs;
        inputs.root = c.root;
        inputs.disableVariableSet = c.disableSet;
        inputs.chromiumFlags = c.flags;
        EXPECT_EQ(sandboxOffReason(inputs), QString::fromLatin1(c.reason)) << c.root << c.disableSet << c.flags;
        // The pane's warning is Chinese but for the names of what to change; off and on as the English one.
        const QString notice = sandboxNotice(inputs);
        // An empty reason and an empty notice must go together, so the pane warns exactly when the
        // sandbox is off.
        EXPECT_EQ(notice.isEmpty(), *c.reason == '\0');
        if (!notice.isEmpty()) {
            EXPECT_TRUE(notice.startsWith(QStringLiteral("警告：Chromium 的沙箱已关闭") + QString::fromUtf8(c.notice)))
                << notice.toStdString();
            EXPECT_TRUE(notice.contains(QStringLiteral("普通用户")));
            QString words = notice;
            // Takes out the names that may stay in Latin letters; any letter left over is
            // untranslated text and fails the check below.
            words.remove(QRegularExpression(QStringLiteral("QTWEBENGINE_[A-Z_]+|--no-sandbox|Chromium|Norrwisp|root")));
            EXPECT_FALSE(words.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << words.toStdString();
        }
    }
    const QString warning = sandboxWarning(QStringLiteral("running as root, QTWEBENGINE_DISABLE_SANDBOX is set"));
    EXPECT_TRUE(warning.startsWith("Norrwisp: warning: Chromium's sandbox is off (running as root")) << warning.toStdString();
    EXPECT_TRUE(warning.contains("normal user"));
    // A line feed would split the warning into two lines.
    EXPECT_FALSE(warning.contains('\n'));
}

TEST(StartupEnvironmentTest, ChromiumFlagsAreAddedOnceAndTheUsersValueWins) {
    struct Case {
        const char* before;  // nullptr: not set
        const char* flag;
        const char* after;
    };
    // Flags are matched by the name before "=": with "--log-level=0" present, "--log-level=3" is
    // not added. An unset and an empty variable give the same result, without a leading space.
    const Case cases[] = {
        {nullptr, "--log-level=3", "--log-level=3"},
        {"", "--log-level=3", "--log-level=3"},
        {"--no-sandbox", "--log-level=3", "--no-sandbox --log-level=3"},
        {"--log-level=0 --no-sandbox", "--log-level=3", "--log-level=0 --no-sandbox"},
        {"--disable-gpu", "--disable-gpu", "--disable-gpu"},
    };
    const QByteArray saved = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // qgetenv returns an empty array both for an unset and for an empty variable, so whether it
    // was set is kept apart.
    const bool wasSet = qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS");
    for (const Case& c : cases) {
        if (c.before) {
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", c.before);
        } else {
            qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        }
        addChromiumFlag(c.flag);
        EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), QByteArray(c.after)) << (c.before ? c.before : "(unset)");
    }
    // Reached even after a failed case, since EXPECT_EQ does not leave the test.
    if (wasSet) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", saved);
    } else {
        qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    }
}

// Keeps the variables a test changes and puts them back as they were.
class SavedVariables {
public:
    // The values are read here, so the object must be built before the test's first change.
    explicit SavedVariables(std::initializer_list<const char*> names) {
        for (const char* name : names) m_saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
    }
    // Runs on every way out of the scope, so a test needs no restoring code of its own.
    ~SavedVariables() {
        for (const Saved& saved : m_saved) {
            if (saved.set) {
                qputenv(saved.name, saved.value);
            } else {
                qunsetenv(saved.name);
            }
        }
    }

private:
    struct Saved {
        // Only the pointer is kept: the name must outlive this object, as a string literal does.
        const char* name;
        QByteArray value;
        bool set;
    };
    std::vector<Saved> m_saved;
};

TEST(StartupEnvironmentTest, WithoutAScreenChromiumSavesMemory) {
    // Needs a name: an unnamed temporary would put the variables back at the end of this
    // statement.
    const SavedVariables saved{"QT_QPA_PLATFORM", "QT_QUICK_BACKEND", "QTWEBENGINE_CHROMIUM_FLAGS", "MALLOC_ARENA_MAX",
                               "XDG_RUNTIME_DIR"};
    struct Case {
        const char* platform;
        const char* flags;
    };
    // The whole string is compared, so the order of the flags counts too.
    const Case cases[] = {
        {"offscreen", "--enable-low-end-device-mode --no-unsandboxed-zygote --log-level=3"},
        {"minimal", "--enable-low-end-device-mode --no-unsandboxed-zygote --log-level=3"},
        {"xcb", "--log-level=3"},
    };
    for (const Case& c : cases) {
        qputenv("QT_QPA_PLATFORM", c.platform);
        // Flags are added to what is already there; without this, the "xcb" case would still hold
        // the memory flags of "minimal".
        qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        prepareWebEngineEnvironment(false);
        EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), QByteArray(c.flags)) << c.platform;
    }
}

TEST(StartupEnvironmentTest, TheWebEnginesProcessesGetFewerMallocArenasUnlessTheUserChose) {
    const SavedVariables saved{"MALLOC_ARENA_MAX"};
    // nullptr stands for unset. An empty value counts as no choice and becomes "2", while "8"
    // stays. The first entry spells out the pair type, which the other braces take over.
    for (const auto& [before, after] : {std::pair<const char*, const char*>{nullptr, "2"}, {"", "2"}, {"8", "8"}}) {
        if (before) {
            qputenv("MALLOC_ARENA_MAX", before);
        } else {
            qunsetenv("MALLOC_ARENA_MAX");
        }
        limitMallocArenas();
        EXPECT_EQ(qgetenv("MALLOC_ARENA_MAX"), QByteArray(after)) << (before ? before : "(unset)");
    }
}

}  // namespace
}  // namespace norr::gui
