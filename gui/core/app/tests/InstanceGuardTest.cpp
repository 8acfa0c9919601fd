// The instance lock: one holder per name, names apart from each other and from the unnamed program,
// and only in a directory private to the user, never through a symbolic link.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "app/InstanceGuard.h"

namespace norr::gui {
namespace {

TEST(InstanceGuardTest, EachNameHasALockOfItsOwn) {
    QTemporaryDir dir;
    InstanceGuard unnamed(QString(), dir.path());
    InstanceGuard alpha(QStringLiteral("alpha"), dir.path());
    InstanceGuard beta(QStringLiteral("beta"), dir.path());
    EXPECT_TRUE(unnamed.held());
    EXPECT_TRUE(alpha.held());
    EXPECT_TRUE(beta.held());

    EXPECT_FALSE(InstanceGuard(QString(), dir.path()).held());
    EXPECT_FALSE(InstanceGuard(QStringLiteral("alpha"), dir.path()).held());
    // Another copy holds it: nothing to say.
    EXPECT_TRUE(InstanceGuard(QStringLiteral("alpha"), dir.path()).error().isEmpty());

    alpha.release();
    EXPECT_TRUE(InstanceGuard(QStringLiteral("alpha"), dir.path()).held());
    // The unnamed program's lock keeps the name it always had.
    EXPECT_EQ(InstanceGuard::lockName(QString()), "NorrZandrelWindow_Mutex.lock");
    EXPECT_EQ(InstanceGuard::lockName(QStringLiteral("alpha")), "NorrZandrelWindow_Mutex-alpha.lock");
}

// Sets XDG_RUNTIME_DIR for a scope (unset for an empty value) and puts back what was there.
class ScopedRuntimeVariable {
public:
    explicit ScopedRuntimeVariable(const QByteArray& value)
        : m_had(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")), m_old(qgetenv("XDG_RUNTIME_DIR")) {
        value.isEmpty() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", value);
    }
    ~ScopedRuntimeVariable() { m_had ? qputenv("XDG_RUNTIME_DIR", m_old) : qunsetenv("XDG_RUNTIME_DIR"); }

private:
    bool m_had;
    QByteArray m_old;
};

TEST(InstanceGuardTest, TheLockIsTakenOnlyInAPrivateRuntimeDirectory) {
    QTemporaryDir temp;  // 0700
    const QString open = temp.filePath("open");
    ASSERT_TRUE(QDir().mkdir(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0755), 0);
    const QString file = temp.filePath("file");
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    const QString prefix = QStringLiteral("Norrwisp: no private runtime directory for the instance lock (");
    const QString suffix = QStringLiteral("); set XDG_RUNTIME_DIR to a directory of your own with mode 0700");
    struct Case {
        const char* name;
        QByteArray variable;
        QString problem;  // empty: the lock is taken there
    };
    const Case cases[] = {
        {"private", QFile::encodeName(temp.path()), QString()},
        {"not set", QByteArray(), QStringLiteral("XDG_RUNTIME_DIR is not set")},
        {"relative", "run/user", QStringLiteral("XDG_RUNTIME_DIR (run/user) is not an absolute path")},
        {"readable by others", QFile::encodeName(open), QStringLiteral("XDG_RUNTIME_DIR: ") + open + " has mode 0755, not 0700"},
        {"not a directory", QFile::encodeName(file), QStringLiteral("XDG_RUNTIME_DIR: ") + file + " is not a directory"},
        {"missing", QFile::encodeName(temp.filePath("gone")),
         QStringLiteral("XDG_RUNTIME_DIR: ") + temp.filePath("gone") + " is not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedRuntimeVariable variable(c.variable);
        InstanceGuard guard(QStringLiteral("runtime"));
        EXPECT_EQ(guard.held(), c.problem.isEmpty());
        EXPECT_EQ(guard.error(), c.problem.isEmpty() ? QString() : prefix + c.problem + suffix);
    }
    // Nothing was made where the lock was refused.
    EXPECT_EQ(QDir(open).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
    EXPECT_FALSE(QFile::exists(temp.filePath("gone")));
    EXPECT_FALSE(QFile::exists(temp.filePath(InstanceGuard::lockName(QStringLiteral("runtime")))));  // released
}

TEST(InstanceGuardTest, ALockPathThatIsASymbolicLinkIsRefused) {
    QTemporaryDir dir, elsewhere;
    const QString lock = QDir(dir.path()).filePath(InstanceGuard::lockName(QString()));
    const QString target = elsewhere.filePath("planted");
    ASSERT_TRUE(QFile::link(target, lock));
    InstanceGuard guard(QString(), dir.path());
    EXPECT_FALSE(guard.held());
    EXPECT_EQ(guard.error(), QStringLiteral("Norrwisp: the instance lock ") + lock + " is a symbolic link; remove it");
    EXPECT_FALSE(QFile::exists(target));
}

}  // namespace
}  // namespace norr::gui
