#include "settings/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <locale>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

#include "Clock.h"
#include "JsonWriter.h"
#include "SettingsDocument.h"
#include "platform/DurableFile.h"

namespace {

// The member of a position: its number in decimal text.
std::string positionMember(int position) { return std::to_string(position); }

QString localPath(const std::string& path) { return QString::fromLocal8Bit(path.c_str()); }

// Whether anything is there under the name, a link that leads nowhere included.
bool entryExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// The whole file, or nullopt when it cannot be read.
std::optional<std::string> fileBytes(const std::string& path) {
    QFile file(localPath(path));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// "20261214-193000" for the local time now.
std::string timeStamp() {
    const norr::LocalTime now = norr::localTime();
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute,
                  now.second);
    return text;
}

}  // namespace

SettingsStore::SettingsStore(std::string path, EngineSink sink) : m_path(std::move(path)), m_sink(std::move(sink)) {
    // Only read: a missing file is created when it is first needed (the first save or send).
    MutexLock hold(m_fileLock);
    Json::Value root;
    TokenStatus status = TokenStatus::Missing;
    readFresh(root, status);
}

void SettingsStore::setCommitGate(CommitGate gate) {
    MutexLock hold(m_fileLock);
    m_commitGate = std::move(gate);
}

bool SettingsStore::FileIdentity::operator==(const FileIdentity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

std::optional<SettingsStore::FileIdentity> SettingsStore::identityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

// The file is read as one whitespace-delimited token, as it always has been: a file written by hand with
// blanks or line breaks is read only up to the first of them and then fails to parse.
SettingsStore::TokenStatus SettingsStore::readToken(std::string& token, std::string& reason) const {
    if (!entryExists(m_path)) return TokenStatus::Missing;
    // Non-blocking: a FIFO under the name must not hold the reader until someone writes to it.
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        reason = std::strerror(errno);
        return TokenStatus::Unreadable;
    }
    std::string bytes;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        reason = std::strerror(errno);
    } else if (S_ISDIR(info.st_mode)) {
        reason = std::strerror(EISDIR);
    } else if (!S_ISREG(info.st_mode)) {
        reason = "不是普通文件";
    } else if (info.st_size > kMaxSettingsFileBytes) {
        reason = "文件过大：" + std::to_string(info.st_size) + "字节";
    } else {
        char buffer[16384];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) reason = std::strerror(errno);
            if (got <= 0 || bytes.size() > static_cast<std::size_t>(kMaxSettingsFileBytes)) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        if (reason.empty() && bytes.size() > static_cast<std::size_t>(kMaxSettingsFileBytes)) {
            reason = "文件过大：" + std::to_string(bytes.size()) + "字节以上";  // it grew while read
        }
    }
    ::close(fd);
    if (!reason.empty()) return TokenStatus::Unreadable;
    std::istringstream in{bytes, std::ios::in | std::ios::binary};
    token = firstToken(in);
    return token.empty() ? TokenStatus::Empty : TokenStatus::Read;
}

std::string SettingsStore::firstToken(std::istream& in) {
    in.imbue(std::locale::classic());  // GBK bytes >= 0x80 are never white space
    std::string token;
    in >> token;
    return token;
}

// Only an object of positions is the settings file; anything else cannot take a member.
bool SettingsStore::parseToken(const std::string& token, Json::Value& root) {
    root = Json::Value();
    if (token.empty() || !norr::parseJson(token, root) || !root.isObject()) {
        root = Json::Value();
        return false;
    }
    return true;
}

bool SettingsStore::parseSettingsText(std::string_view bytes, Json::Value& root) {
    std::istringstream in{std::string(bytes), std::ios::in | std::ios::binary};
    return parseToken(firstToken(in), root);
}

Json::Value SettingsStore::positionDocument(const Json::Value& root, int position) {
    const std::string name = positionMember(position);
    if (!root.isObject() || !root.isMember(name)) return Json::Value();
    return root[name];
}

bool SettingsStore::worthKeeping(std::string_view bytes) {
    return bytes.find_first_not_of(" \t\r\n\v\f") != std::string_view::npos;
}

std::string SettingsStore::settingsText(const Json::Value& root) {
    const std::string json = norr::writeJson(root);
    // Compact JSON has no blank outside its strings, and no GBK trail byte is a blank: every blank
    // here is inside a string.
    std::string text;
    text.reserve(json.size());
    for (const char c : json) {
        if (c == ' ') {
            text += "\\u0020";
        } else {
            text += c;
        }
    }
    return text;
}

bool SettingsStore::readFresh(Json::Value& root, TokenStatus& status) {
    // The identity from before the read: a change while reading leaves a later one on the file, so the
    // next call reads again.
    const std::optional<FileIdentity> identity = identityOf(m_path);
    std::string token;
    std::string reason;
    status = readToken(token, reason);
    if (status == TokenStatus::Empty) reason = "文件为空";
    if (status == TokenStatus::Read && !parseToken(token, root)) reason = "不是有效的JSON对象";
    m_lastRead = ReadOutcome{status, reason};
    if (status != TokenStatus::Read || !reason.empty()) {
        root = Json::Value();
        return false;
    }
    if (identity) m_copy = ReadCopy{*identity, root};
    return true;
}

bool SettingsStore::readRoot(Json::Value& root, bool emptyMeansDefaults) {
    if (m_copy) {
        const std::optional<FileIdentity> identity = identityOf(m_path);
        if (identity && *identity == m_copy->identity) {
            root = m_copy->root;
            return true;
        }
        m_copy.reset();
    }
    TokenStatus status = TokenStatus::Missing;
    if (readFresh(root, status)) return true;
    // Only a file that is not there (or holds nothing) is replaced by defaults; one that cannot be read
    // may hold every position's settings.
    if (status == TokenStatus::Missing || (status == TokenStatus::Empty && emptyMeansDefaults)) {
        if (const std::string error = writeDefaultsLocked(); !error.empty()) {
            m_lastRead.reason = std::string(status == TokenStatus::Missing ? "文件不存在" : "文件为空") +
                                "，且无法写入默认设置：" + error;
            return false;
        }
        return readFresh(root, status);
    }
    return false;
}

SettingsStore::ReadStatus SettingsStore::keepUnreadable(std::string* keptAs) {
    if (!entryExists(m_path)) return ReadStatus::ParseError;  // nothing to lose
    // Not read again when the read itself failed (a file too large to read is never copied).
    const std::optional<std::string> bytes =
        m_lastRead.status == TokenStatus::Unreadable ? std::nullopt : fileBytes(m_path);
    if (!bytes) {
        if (keptAs) *keptAs = QFileInfo(localPath(m_path)).absoluteFilePath().toStdString();
        return ReadStatus::Unreadable;
    }
    if (!worthKeeping(*bytes)) return ReadStatus::ParseError;
    const auto report = [&](const std::string& path) {
        if (keptAs) *keptAs = QFileInfo(localPath(path)).absoluteFilePath().toStdString();
        return ReadStatus::ParseError;
    };
    // The same unreadable file seen again (each opening of the window reads it) is kept once.
    if (!m_keptPath.empty() && *bytes == m_keptBytes && fileBytes(m_keptPath) == bytes) return report(m_keptPath);

    const std::string base = m_path + ".bad-" + timeStamp();
    for (int attempt = 1; attempt < 100; ++attempt) {
        const std::string name = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (QFileInfo::exists(localPath(name))) continue;
        if (!norr::gui::writeFileWhole(name, *bytes).empty()) return ReadStatus::Unkept;
        m_keptBytes = *bytes;
        m_keptPath = name;
        return report(name);
    }
    return ReadStatus::Unkept;
}

std::string SettingsStore::writeRoot(const Json::Value& root) {
    // What a robot receives next is read back from the new file, as it always was.
    m_copy.reset();
    const std::string text = settingsText(root);
    // A new file beside the old one, renamed over it once every byte is on the disk: a crash or a full
    // disk leaves either the old file or the new one, whole.
    norr::gui::DurableFile file(m_path);
    if (!file.open() || !file.write(text)) return file.error();
    if (m_commitGate && !m_commitGate()) {
        file.cancel();
        return "abandoned before the rename";
    }
    return file.commit() ? std::string() : file.error();
}

std::string SettingsStore::writeDefaultsLocked() {
    return writeRoot(norr::defaultSettingsFile());
}

bool SettingsStore::writeDefaultSettingsFile(std::string* error) {
    MutexLock hold(m_fileLock);
    const std::string why = writeDefaultsLocked();
    if (error) *error = why;
    return why.empty();
}

SettingsStore::ReadStatus SettingsStore::loadPosition(int position, Json::Value& document, std::string* keptAs) {
    MutexLock hold(m_fileLock);
    Json::Value root;
    const bool parsed = readRoot(root, true);
    document = positionDocument(root, position);
    return parsed ? ReadStatus::Ok : keepUnreadable(keptAs);
}

SettingsStore::ReadStatus SettingsStore::savePosition(int position, const Json::Value& document, bool* written,
                                                      std::string* keptAs, std::string* writeError) {
    return savePositions({{position, document}}, written, keptAs, writeError);
}

SettingsStore::ReadStatus SettingsStore::savePositions(const std::map<int, Json::Value>& documents, bool* written,
                                                       std::string* keptAs, std::string* writeError) {
    MutexLock hold(m_fileLock);
    if (written) *written = false;
    Json::Value root;
    const bool parsed = readRoot(root, false);
    // An unreadable file is replaced by one holding only this position, once its bytes are kept.
    const ReadStatus status = parsed ? ReadStatus::Ok : keepUnreadable(keptAs);
    if (status == ReadStatus::Unkept || status == ReadStatus::Unreadable) return status;
    if (!parsed) root = Json::Value(Json::objectValue);
    for (const auto& [position, document] : documents) root[positionMember(position)] = document;
    const std::string error = writeRoot(root);
    if (written) *written = error.empty();
    if (writeError) *writeError = error;
    return status;
}

std::string SettingsStore::fileStateText(const std::string& reason) const {
    struct stat info {};
    if (::lstat(m_path.c_str(), &info) != 0) return "absent|" + reason;
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" + std::to_string(info.st_mode) +
           ":" + std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec) + ":" + std::to_string(info.st_ctim.tv_sec) + "." +
           std::to_string(info.st_ctim.tv_nsec) + "|" + reason;
}

bool SettingsStore::sendPositionSettings(int position, SendFailure* failure) {
    std::string message;
    {
        MutexLock hold(m_fileLock);
        Json::Value root;
        if (!readRoot(root, false)) {
            if (failure) *failure = SendFailure{m_lastRead.reason, fileStateText(m_lastRead.reason)};
            return false;
        }
        message = norr::settingsMessage(position, positionDocument(root, position));
    }
    // Outside the file lock: the engine takes its own locks, and the file is no longer needed.
    if (m_sink) m_sink(message);
    return true;
}
