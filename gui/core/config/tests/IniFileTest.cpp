// Writing norrwisp.ini: one key changed, every other kept in QSettings' format, the file replaced whole;
// a write that fails keeps the old file byte for byte and leaves no scratch copy behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include "config/IniFile.h"
#include "platform/DurableFile.h"

namespace norr::gui {
namespace {

// An unopenable file reads as empty bytes, the same as an empty file. The tests compare against
// non-empty text, so a missing file still fails them.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Everything in the folder: a scratch copy left behind would be there.
QStringList entries(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The ASSERT leaves only this helper, not the test that called it. The bytes are flushed when the
// QFile closes on return, so the code under test finds the complete file.
void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST(IniFileTest, AWriteChangesItsKeyAndKeepsEveryOther) {
    QTemporaryDir dir;
    const QString path = dir.filePath("norrwisp.ini");
    put(path, "[endpoints]\nentry_url=http://127.0.0.1:8000\n\n[notify]\nkinds=login_failed, not_playing\n");
    EXPECT_EQ(writeIniValues(path, {{"view/schedule", "side"}}), QString());
    EXPECT_EQ(bytesOf(path), "[endpoints]\nentry_url=http://127.0.0.1:8000\n\n[notify]\nkinds=login_failed, not_playing\n\n"
                             "[view]\nschedule=side\n");
    // On Unix, Qt reports the owner's rights a second time as the current user's, so mode 0600
    // reads as these four flags. A group or other bit would break the equality.
    EXPECT_EQ(QFile::permissions(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(entries(dir), QStringList{"norrwisp.ini"});
}

TEST(IniFileTest, AFailedWriteKeepsTheOldFileAndSaysWhy) {
    QTemporaryDir dir;
    const QString path = dir.filePath("norrwisp.ini");
    const QByteArray old = "[endpoints]\nentry_url=http://127.0.0.1:8000\n";
    // Each pass starts from the old text again and lets one step fail; the fault object ends with
    // the pass, before the next step's fault is made.
    for (const WriteStep step : {WriteStep::Write, WriteStep::Sync, WriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        put(path, old);
        const ScopedWriteFault fault(step, ENOSPC);
        EXPECT_EQ(writeIniValues(path, {{"view/schedule", "side"}}), QString::fromLocal8Bit(std::strerror(ENOSPC)));
        EXPECT_EQ(bytesOf(path), old);
        EXPECT_EQ(entries(dir), QStringList{"norrwisp.ini"});
    }
}

TEST(IniFileTest, ARefusedFileIsNeverWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("norrwisp.ini");
    // The doubled backslashes put the characters \0 and \x7f into the file as readable text, not
    // as raw bytes.
    const QByteArray refused = "[view]\nschedule=@Variant(\\0\\0\\0\\x7f)\n";
    put(path, refused);
    // An empty string is what a successful write returns, so this equality alone would also hold
    // if nothing were refused; the next check rules that out.
    EXPECT_EQ(writeIniValues(path, {{"view/schedule", "side"}}), iniRefusal(path));
    EXPECT_FALSE(iniRefusal(path).isEmpty());
    EXPECT_EQ(bytesOf(path), refused);
}

}  // namespace
}  // namespace norr::gui
