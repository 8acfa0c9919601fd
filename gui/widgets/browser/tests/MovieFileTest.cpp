// The program's movie on disk and as the runtime receives it: the bridge hands out the resource's movie
// for the position's own movie address only, whatever file lies in the working directory.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "browser/HostBridge.h"
#include "browser/MovieFile.h"

namespace norr::gui {
namespace {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void plant(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(MovieFileTest, ThePlayedMovieComesFromTheResourceNeverFromTheDirectory) {
    QTemporaryDir dir;
    const QString resource = QStringLiteral(NORRWISP_TEST_MOVIE);
    const QByteArray movie = fileBytes(resource);
    ASSERT_FALSE(movie.isEmpty());
    const QByteArray planted = "alert('planted movie runs with ' + flash.parameters.key);";
    for (int n : {2, 3}) {
        plant(dir.filePath(movieFileName(n)), planted);
    }
    plant(dir.filePath(QStringLiteral("other.jpg")), planted);

    HostBridge bridge(2, resource, 10000, nullptr);
    const QString own = dir.filePath(movieFileName(2));
    const struct {
        QString address;
        QByteArray played;
    } cases[] = {
        {own + "?v=7&sid=1&key=pw&readyId=2", movie},
        {"http://g/x/" + own + "?v=7", movie},
        {"file://" + own + "#top", movie},
        {dir.filePath(movieFileName(3)) + "?readyId=3", {}},  // another position's file
        {dir.filePath(QStringLiteral("other.jpg")), {}},
        {QStringLiteral("Loading.swf?v=7"), {}},
        {QStringLiteral(""), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bridge.readMovie(c.address).toUtf8(), c.played) << c.address.toStdString();
    }
    // What was planted is still there: nothing was read from it, nothing rewritten by reading.
    EXPECT_EQ(fileBytes(own), planted);
    // A missing resource plays nothing rather than whatever lies on the disk.
    EXPECT_FALSE(programMovie(2, dir.filePath(QStringLiteral("missing.js")), own).has_value());
}

TEST(MovieFileTest, WritingReportsWhetherTheFileWasWritten) {
    QTemporaryDir dir;
    const QString resource = QStringLiteral(NORRWISP_TEST_MOVIE);
    bool written = false;
    EXPECT_EQ(writeMovieFile(dir.path(), 4, resource, &written), QDir(dir.path()).absoluteFilePath("norrrbt4.jpg"));
    EXPECT_TRUE(written);
    EXPECT_EQ(fileBytes(dir.filePath("norrrbt4.jpg")), fileBytes(resource));

    const QString gone = dir.filePath(QStringLiteral("gone"));  // root may write anywhere; a missing directory fails for all
    EXPECT_EQ(writeMovieFile(gone, 4, resource, &written), QDir(gone).absoluteFilePath("norrrbt4.jpg"));
    EXPECT_FALSE(written);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("norrrbt5.jpg")));  // a directory in the file's place
    writeMovieFile(dir.path(), 5, resource, &written);
    EXPECT_FALSE(written);
    writeMovieFile(dir.path(), 1, dir.filePath(QStringLiteral("missing.js")), &written);
    EXPECT_FALSE(written);
}

}  // namespace
}  // namespace norr::gui
