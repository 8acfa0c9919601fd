#include "SettingsStore.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <fstream>
#include <locale>
#include <memory>
#include <utility>

#include "JsonWriter.h"
#include "SettingsDocument.h"

namespace {

// The member of a position: its number in decimal text.
std::string positionMember(int position) { return std::to_string(position); }

// The position's member, or null when the root is not an object or lacks it.
Json::Value memberOf(const Json::Value& root, int position) {
    const std::string name = positionMember(position);
    if (!root.isObject() || !root.isMember(name)) return Json::Value();
    return root[name];
}

}  // namespace

SettingsStore::SettingsStore(std::string path, EngineSink sink) : m_path(std::move(path)), m_sink(std::move(sink)) {}

void SettingsStore::setCommitGate(CommitGate gate) {
    std::lock_guard<std::recursive_mutex> hold(m_fileLock);
    m_commitGate = std::move(gate);
}

// The file is read as one whitespace-delimited token, as it always has been: a file written by hand with
// blanks or line breaks is read only up to the first of them and then fails to parse.
SettingsStore::TokenStatus SettingsStore::readToken(std::string& token) const {
    std::ifstream in(m_path, std::ios::in | std::ios::binary);
    if (!in.is_open()) return TokenStatus::Missing;
    in.imbue(std::locale::classic());  // GBK bytes >= 0x80 are never white space
    token.clear();
    in >> token;
    return token.empty() ? TokenStatus::Empty : TokenStatus::Read;
}

bool SettingsStore::readRoot(Json::Value& root, bool emptyMeansDefaults) {
    std::string token;
    TokenStatus status = readToken(token);
    if (status == TokenStatus::Missing || (status == TokenStatus::Empty && emptyMeansDefaults)) {
        writeDefaultsLocked();
        status = readToken(token);
    }
    root = Json::Value();
    if (status != TokenStatus::Read || !norr::parseJson(token, root)) {
        root = Json::Value();
        return false;
    }
    return true;
}

bool SettingsStore::writeRoot(const Json::Value& root) {
    const std::string text = norr::writeJson(root);
    // Write a new file beside the old one and rename it over it: a crash or a full disk leaves either
    // the old file or the new one, whole.
    QSaveFile file(QString::fromLocal8Bit(m_path.c_str()));
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        file.cancelWriting();
        return false;
    }
    if (m_commitGate && !m_commitGate()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool SettingsStore::writeDefaultsLocked() {
    return writeRoot(norr::defaultSettingsFile());
}

bool SettingsStore::writeDefaultSettingsFile() {
    std::lock_guard<std::recursive_mutex> hold(m_fileLock);
    return writeDefaultsLocked();
}

SettingsStore::ReadStatus SettingsStore::loadPosition(int position, Json::Value& document) {
    std::lock_guard<std::recursive_mutex> hold(m_fileLock);
    Json::Value root;
    const bool parsed = readRoot(root, true);
    document = memberOf(root, position);
    return parsed ? ReadStatus::Ok : ReadStatus::ParseError;
}

SettingsStore::ReadStatus SettingsStore::savePosition(int position, const Json::Value& document, bool* written) {
    std::lock_guard<std::recursive_mutex> hold(m_fileLock);
    Json::Value root;
    bool parsed = readRoot(root, false);
    // A file that parses but is not an object of positions cannot take a member; it is as unreadable
    // as one that does not parse, and is replaced by one holding only this position.
    if (parsed && !root.isObject()) parsed = false;
    if (!parsed) root = Json::Value(Json::objectValue);
    root[positionMember(position)] = document;
    const bool ok = writeRoot(root);
    if (written) *written = ok;
    return parsed ? ReadStatus::Ok : ReadStatus::ParseError;
}

bool SettingsStore::sendPositionSettings(int position) {
    std::string message;
    {
        std::lock_guard<std::recursive_mutex> hold(m_fileLock);
        Json::Value root;
        if (!readRoot(root, false)) return false;
        message = norr::settingsMessage(position, memberOf(root, position));
    }
    // Outside the file lock: the engine takes its own locks, and the file is no longer needed.
    if (m_sink) m_sink(message);
    return true;
}
