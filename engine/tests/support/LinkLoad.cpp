#include "LinkLoad.h"

#include <json/writer.h>

#include "JsonWriter.h"
#include "SettingsDocument.h"
#include "SettingsKeys.h"

namespace ZDEngLoad {

namespace {

namespace SK = norr::SettingsKeys;

template <std::size_t N>
void switchOn(Json::Value& doc, const char* section, const std::array<const char*, N>& keys) {
    for (const char* key : keys) doc[section][key] = 1;
}

Json::Value playerRecord(int seq) {
    Json::Value p(Json::objectValue);
    p["userId"] = 1208841;
    p["nickName"] = "\xE5\x8C\x97\xE9\xA3\x8E\xE5\xB0\x8F\xE7\x81\xB5";  // UTF-8, as the movie sends it
    p["weary"] = 87;
    p["point"] = 12;
    p["strategy"] = 3;
    p["sysCurtime"] = "2026-12-14 15:04:05";
    p["grades"] = 61;
    p["exp"] = seq;
    p["maxExp"] = 2400000;
    p["hp"] = 18450;
    p["maxHP"] = 20000;
    p["gold"] = 3456789;
    p["poputlation"] = 4200;
    p["waterCrystal"] = 315;
    p["active"] = 90;
    p["towerIndex"] = 17;
    p["towerMaxIndx"] = 40;
    return p;
}

std::string compact(const Json::Value& v) {
    std::string text = norr::writeJson(v);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace

Json::Value fullSettingsDocument() {
    Json::Value doc = norr::defaultSettingsDocument();
    switchOn(doc, SK::kSectionBasic, SK::kBasicSwitches);
    switchOn(doc, SK::kSectionMilitary, SK::kMilitarySwitches);
    switchOn(doc, SK::kSectionSingleDungeon, SK::kSingleDungeonSwitches);
    switchOn(doc, SK::kSectionFarm, SK::kFarmSwitches);
    switchOn(doc, SK::kSectionTaskSystem, SK::kTaskSystemSwitches);
    return doc;
}

std::string setConfsCommand(int robotId, const Json::Value& confs) { return norr::settingsMessage(robotId, confs); }

std::string setRunCommand(int robotId, bool run) {
    return "{\"cmd\":1,\"isRun\":" + std::string(run ? "true" : "false") + ",\"robotId\":" + std::to_string(robotId) +
           "}\n";
}

std::string readyBody(int readyId) {
    Json::Value body(Json::objectValue);
    body["cmd"] = 4097;
    body["data"]["isReady"] = 1;
    body["data"]["readyId"] = readyId;
    body["PlayerInfo"] = playerRecord(0);
    return compact(body);
}

namespace {

// The player-information reply with `backlog` chat messages besides its two.
std::string playerInfoWithChat(int seq, int backlog) {
    Json::Value body(Json::objectValue);
    body["cmd"] = 4098;
    body["result"] = 0;
    body["scene"] = "no scene";
    body["sceneType"] = -1;
    body["data"] = playerRecord(seq);
    Json::Value first(Json::objectValue);
    first["channel"] = 1;
    first["Message"] = "\xE4\xB8\x96\xE7\x95\x8C\x42OSS\xE5\xB0\x86\xE5\x9C\xA8 20:00 \xE5\x87\xBA\xE7\x8E\xB0";
    Json::Value second(Json::objectValue);
    second["channel"] = 3;
    second["Message"] = "guild: donation round closes in 15 minutes";
    body["message"].append(first);
    body["message"].append(second);
    for (int i = 0; i < backlog; ++i) {
        Json::Value line(Json::objectValue);
        line["channel"] = 1 + i % 3;
        line["Message"] = "\xE5\x85\xAC\xE4\xBC\x9A " + std::to_string(i) + ": farm gifts and realm tree at 21:00, join in";
        body["message"].append(line);
    }
    return compact(body);
}

// A chore's state: {"cmd", "result": 0, "data"}.
ReplyFrame stateReply(int code, const char* member, const Json::Value& value) {
    Json::Value body(Json::objectValue);
    body["cmd"] = code;
    body["result"] = 0;
    body["data"][member] = value;
    return {code, compact(body)};
}

// A chore's outcome: {"cmd", "result", "scene", "sceneType"}.
ReplyFrame outcomeReply(int code, int result) {
    Json::Value body(Json::objectValue);
    body["cmd"] = code;
    body["result"] = result;
    body["scene"] = "no scene";
    body["sceneType"] = -1;
    return {code, compact(body)};
}

}  // namespace

std::string playerInfoBody(int seq) { return playerInfoWithChat(seq, 0); }

ReplyFrame robotReply(int seq) {
    switch (seq % kReplyMixLength) {
        case 0: return {4098, playerInfoWithChat(seq, 40)};
        case 1: return stateReply(4113, "hasSigned", true);
        case 2: return outcomeReply(4131, 0);
        case 3: return {4098, playerInfoBody(seq)};
        case 4: return stateReply(4129, "canAward", false);
        case 5: return outcomeReply(4257, 0);
        case 6: return outcomeReply(4262, 1);
        case 7: return {4098, playerInfoBody(seq)};
        case 8: return stateReply(4481, "haveTaskAward", false);
        case 9: return outcomeReply(4465, 0);
        case 10: return stateReply(4483, "haveMining", false);
        case 11: return {4098, playerInfoBody(seq)};
        case 12: return outcomeReply(4449, 1);
        case 13: return stateReply(4531, "leftTime", 0);
        case 14: return outcomeReply(4241, 1);
        default: return stateReply(4434, "isOpen", false);
    }
}

}  // namespace ZDEngLoad
