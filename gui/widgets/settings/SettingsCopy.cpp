/*
 * Reads, copies and changes the stored settings of positions without a settings window. Both ways
 * of writing, copyPosition and put, end in copyDocument, which passes the document through the
 * hidden pages, writes all targets at once and only then sends the settings out. Text is GBK on
 * the way to the store and UTF-8 in the returned outcome.
 */
#include "settings/SettingsCopy.h"

#include <map>

#include "Gbk.h"
#include "JsonWriter.h"
#include "settings/SettingsStore.h"

namespace {

SettingsCopy::Outcome refused(SettingsCopy::Outcome::Kind kind, std::string error) {
    SettingsCopy::Outcome outcome;
    outcome.kind = kind;
    outcome.error = std::move(error);
    return outcome;
}

}  // namespace

// Walks the value recursively and builds a new one. Member names are converted as well as texts,
// since section and key names are themselves Chinese; numbers, booleans and null come back
// unchanged.
Json::Value SettingsCopy::recoded(const Json::Value& value, std::string (*convert)(std::string_view)) {
    if (value.isString()) return Json::Value(convert(value.asString()));
    if (value.isArray()) {
        Json::Value out(Json::arrayValue);
        for (const Json::Value& item : value) out.append(recoded(item, convert));
        return out;
    }
    if (value.isObject()) {
        Json::Value out(Json::objectValue);
        for (const std::string& name : value.getMemberNames()) out[convert(name)] = recoded(value[name], convert);
        return out;
    }
    return value;
}

// Any status but Ok counts as a failure here, so callers stop before they write anything.
bool SettingsCopy::stored(int position, Json::Value& document, std::string& error) {
    std::string keptAs;
    if (m_store.loadPosition(position, document, &keptAs) == SettingsStore::ReadStatus::Ok) return true;
    error = "the settings file cannot be read (读取配置信息错误！); nothing was written";
    return false;
}

SettingsCopy::Outcome SettingsCopy::copyDocument(const Json::Value& document, const std::vector<int>& targets) {
    // The pages are run once and the result is shared by all targets, so each gets the same
    // content.
    const Json::Value saved = m_pages.asSaved(document);
    // Keyed by position, so a target listed twice still has one member in the write.
    std::map<int, Json::Value> members;
    for (const int target : targets) members[target] = saved;
    bool written = false;
    std::string writeError;
    const SettingsStore::ReadStatus status = m_store.savePositions(members, &written, nullptr, &writeError);
    // An unparsable file is replaced as the window's save replaces it (its bytes kept first).
    if (!written && status != SettingsStore::ReadStatus::Ok) {
        return refused(Outcome::Kind::Failed, "the settings file cannot be read (读取配置信息错误！); nothing was written");
    }
    if (!written) return refused(Outcome::Kind::Failed, "保存配置信息失败！（" + writeError + "）");
    // Sending comes after the write has succeeded, so a failed write sends nothing.
    for (const int target : targets) m_store.sendPositionSettings(target);
    Outcome outcome;
    outcome.kind = Outcome::Kind::Done;
    // Returns the document as the pages rewrote it, which can differ from the one passed in.
    outcome.document = recoded(saved, &norr::fromGbk);
    return outcome;
}

SettingsCopy::Outcome SettingsCopy::copyPosition(int from, const std::vector<int>& targets) {
    Json::Value document;
    std::string error;
    if (!stored(from, document, error)) return refused(Outcome::Kind::Failed, error);
    return copyDocument(document, targets);
}

SettingsCopy::Outcome SettingsCopy::read(int position) {
    Outcome outcome;
    std::string error;
    Json::Value document;
    if (!stored(position, document, error)) return refused(Outcome::Kind::Failed, error);
    outcome.kind = Outcome::Kind::Done;
    outcome.document = recoded(document, &norr::fromGbk);
    return outcome;
}

SettingsCopy::Outcome SettingsCopy::put(int position, const std::string& body) {
    Json::Value given;
    if (!norr::parseJson(body, given) || !given.isObject()) {
        return refused(Outcome::Kind::Invalid, "the body must be a JSON object of sections, such as {\"基本背包\":{\"自动内政征收\":1}}");
    }
    // The check and the merge below compare names with GBK keys, so the UTF-8 body is converted
    // first.
    const Json::Value changes = recoded(given, &norr::toGbk);
    // Checked before the file is read or written, so one bad key refuses the whole body.
    if (std::string why = checkDocument(m_pages.pages(), changes); !why.empty()) {
        return refused(Outcome::Kind::Invalid, why);
    }
    Json::Value document;
    std::string error;
    if (!stored(position, document, error)) return refused(Outcome::Kind::Failed, error);
    if (!document.isObject()) document = Json::Value(Json::objectValue);
    for (const std::string& section : changes.getMemberNames()) {
        // A section that is absent or not an object starts empty, so the keys can be set in it.
        if (!document[section].isObject()) document[section] = Json::Value(Json::objectValue);
        // Merges key by key: a body with one key of one section replaces that value and leaves the
        // section's other keys as they were stored.
        for (const std::string& key : changes[section].getMemberNames()) document[section][key] = changes[section][key];
    }
    return copyDocument(document, {position});
}
