// The instance lock: one holder per name, names apart from each other and from the unnamed program.
#include <gtest/gtest.h>

#include <QTemporaryDir>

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

    alpha.release();
    EXPECT_TRUE(InstanceGuard(QStringLiteral("alpha"), dir.path()).held());
    // The unnamed program's lock keeps the name it always had.
    EXPECT_EQ(InstanceGuard::lockName(QString()), "NorrZandrelWindow_Mutex.lock");
    EXPECT_EQ(InstanceGuard::lockName(QStringLiteral("alpha")), "NorrZandrelWindow_Mutex-alpha.lock");
}

}  // namespace
}  // namespace norr::gui
