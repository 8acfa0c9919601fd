// Writing a file whole: each step failed in turn keeps the old file byte for byte, says the system's
// reason and leaves no temporary; a write that succeeds has every byte, mode 0600 and follows (or
// refuses) a link as asked.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/DurableFile.h"

namespace {

namespace fs = std::filesystem;
using norr::gui::DurableFile;
using norr::gui::LinkRule;
using norr::gui::ScopedWriteFault;
using norr::gui::WriteStep;
using norr::gui::writeFileWhole;

class DurableFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "durable-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_path = (m_dir / "data").string();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    static std::string bytesOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    // Everything in the folder but the file itself (a temporary left behind would be here).
    std::vector<std::string> others() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            if (entry.path() != m_path) names.push_back(entry.path().filename().string());
        }
        return names;
    }
    static int modeOf(const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
    }

    fs::path m_dir;
    std::string m_path;
};

TEST_F(DurableFileTest, EachFailedStepBeforeTheRenameKeepsTheOldFileAndSaysWhy) {
    const std::string old = "{\"1\":{\"old\":1}}\n";
    // Big enough that a write is more than one call when half of it goes through.
    const std::string fresh(300000, 'n');
    struct Case {
        const char* name;
        WriteStep step;
        int error;
    };
    const Case cases[] = {
        {"create", WriteStep::Create, EACCES},
        {"write (half written, then the disk is full)", WriteStep::Write, ENOSPC},
        {"sync", WriteStep::Sync, EIO},
        {"close, where a delayed write error shows", WriteStep::Close, EDQUOT},
        {"rename", WriteStep::Rename, EXDEV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(m_path, old);
        std::string reason;
        {
            const ScopedWriteFault fault(c.step, c.error);
            reason = writeFileWhole(m_path, fresh);
        }
        EXPECT_EQ(reason, std::strerror(c.error));
        EXPECT_EQ(bytesOf(m_path), old);
        EXPECT_EQ(others(), std::vector<std::string>{});
    }
}

TEST_F(DurableFileTest, AFailedFolderSyncIsReportedWithTheNewFileInPlace) {
    put(m_path, "old");
    const ScopedWriteFault fault(WriteStep::SyncFolder, EIO);
    EXPECT_EQ(writeFileWhole(m_path, "new"), std::strerror(EIO));
    EXPECT_EQ(bytesOf(m_path), "new");
    EXPECT_EQ(others(), std::vector<std::string>{});
}

TEST_F(DurableFileTest, AWriteReplacesTheFileWithEveryByteAndTheUsersModeOnly) {
    put(m_path, "old");
    ::chmod(m_path.c_str(), 0644);
    const mode_t mask = ::umask(0);
    const std::string fresh(200000, 'x');
    const std::string reason = writeFileWhole(m_path, fresh);
    ::umask(mask);
    EXPECT_EQ(reason, "");
    EXPECT_EQ(bytesOf(m_path), fresh);
    EXPECT_EQ(modeOf(m_path), 0600);
    EXPECT_EQ(others(), std::vector<std::string>{});
}

TEST_F(DurableFileTest, StreamedWritesAndACancelLeaveTheOldFile) {
    put(m_path, "old");
    {
        DurableFile file(m_path);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("part one, "));
        EXPECT_EQ(others().size(), 1u);  // the temporary, beside the file
        file.cancel();
    }
    EXPECT_EQ(bytesOf(m_path), "old");
    EXPECT_EQ(others(), std::vector<std::string>{});
    {
        DurableFile file(m_path);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("part one, "));
        ASSERT_TRUE(file.write("part two"));
    }  // destroyed without a commit
    EXPECT_EQ(bytesOf(m_path), "old");
    EXPECT_EQ(others(), std::vector<std::string>{});
}

TEST_F(DurableFileTest, ALinkIsFollowedOrRefusedAsAsked) {
    const std::string target = (m_dir / "real").string();
    put(target, "old");
    fs::create_symlink(target, m_path);
    EXPECT_EQ(writeFileWhole(m_path, "secret", LinkRule::Refuse), std::strerror(ELOOP));
    EXPECT_EQ(bytesOf(target), "old");
    EXPECT_TRUE(fs::is_symlink(m_path));

    EXPECT_EQ(writeFileWhole(m_path, "followed"), "");
    EXPECT_TRUE(fs::is_symlink(m_path));
    EXPECT_EQ(bytesOf(target), "followed");
}

TEST_F(DurableFileTest, ADirectoryInTheWayIsLeftAloneAndNamed) {
    fs::create_directory(m_path);
    EXPECT_EQ(writeFileWhole(m_path, "x"), std::strerror(EISDIR));
    EXPECT_TRUE(fs::is_directory(m_path));
    EXPECT_EQ(others(), std::vector<std::string>{});
}

TEST_F(DurableFileTest, TheTemporaryOfAWriteCutShortByACrashIsRemovedAndNothingElse) {
    put(m_path, "old");
    // A process that dies in the middle of a write, as a SIGKILL leaves it: no destructor runs.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DurableFile file(m_path);
        const bool written = file.open() && file.write(std::string(100000, 'n'));
        ::_exit(written ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::vector<std::string> left = others();
    ASSERT_EQ(left.size(), 1u);
    // Names that are not a temporary of this file, and a link with a temporary's name, stay.
    const std::vector<std::string> kept = {"data.tmp-ABC12", "data.tmp-ABC1234", "data.tmp-AB_123", "other.tmp-ABC123",
                                           "data.bad-20270103", "xdata.tmp-ABC123"};
    for (const std::string& name : kept) put((m_dir / name).string(), "x");
    fs::create_symlink(m_path, m_dir / "data.tmp-LINK01");

    EXPECT_EQ(norr::gui::removeLeftTemporaries(m_path), left);
    EXPECT_EQ(bytesOf(m_path), "old");
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(m_dir / name)) << name;
    EXPECT_TRUE(fs::is_symlink(m_dir / "data.tmp-LINK01"));
    EXPECT_EQ(others().size(), kept.size() + 1);
}

}  // namespace
