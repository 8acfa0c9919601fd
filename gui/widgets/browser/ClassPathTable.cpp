/*
 * Holds a fixed list of pairs, short name and class path, and turns it into one JSON message. The
 * rows have static storage, so the span handed out stays valid for the whole run. The reply is
 * composed anew from the same rows at each call, which keeps the two views of the table in step.
 * Nothing here changes at run time, so no order of calls is needed.
 */
#include "browser/ClassPathTable.h"

#include <json/value.h>

#include <array>

#include "JsonWriter.h"

namespace norr::gui {
namespace {

// Sent as the reply's "cmd". The header documents the message with the same number, so the two
// have to change together.
constexpr int kCodeDebugInfoConst = 4099;

// The size is spelled out, so a row added or removed means changing 73 too: too many rows do not
// compile, while too few leave null pointers at the end, which classPathReply would then use as a
// key. Short names must stay unique, because each becomes an object key and a later duplicate
// would replace the earlier path. Two names may share one path, as MGR_SOCKET and SocketManager
// do. The strings are data, not identifiers: tidying a spelling such as "TempleteManager" or
// "consant" changes what the reply says.
constexpr std::array<ClassPathEntry, 73> kTable{{
    {"MGR_SOCKET", "yishi.service.managers.SocketManager"},
    {"SocketManager", "yishi.service.managers.SocketManager"},
    {"SceneType", "yishi.scene.SceneType"},
    {"MGR_BUILDING", "yishi.manager.BuildingManager"},
    {"BuildingManager", "yishi.manager.BuildingManager"},
    {"BuildingType", "yishi.datas.consant.BuildingType"},
    {"MODEL_BUILDING", "mvc.module.buildings.BuildingModel"},
    {"BuildingControler", "mvc.controler.BuildingControler"},
    {"SharedManager", "yishi.manager.SharedManager"},
    {"PlayerManager", "yishi.manager.PlayerManager"},
    {"PlayerModel", "yishi.datas.playerinfo.PlayerModel"},
    {"DayGuideManager", "managers.DayGuideManager"},
    {"FrameControllerManager", "yishi.manager.FrameControllerManager"},
    {"DayGuideController", "mvc.controler.DayGuideController"},
    {"NotificationManager", "yishi.manager.NotificationManager"},
    {"NotificationEvent", "yishi.events.NotificationEvent"},
    {"SceneManager", "yishi.scene.SceneManager"},
    {"ChatManager", "chat.ChatManager"},
    {"ChatChannel", "chat.datas.ChatChannel"},
    {"DayGuideSocketOutManager", "managers.DayGuideSocketOutManager"},
    {"CampaignTemplate", "yishi.datas.templates.CampaignTemplate"},
    {"TempleteManager", "yishi.manager.TempleteManager"},
    {"WorldBossSocketOutManager", "managers.WorldBossSocketOutManager"},
    {"CampaignManager", "map.campaign.CampaignManager"},
    {"NodeState", "map.internals.constant.NodeState"},
    {"CampaignNode", "map.internals.data.CampaignNode"},
    {"FarmManager", "farm.FarmManager"},
    {"FriendManager", "yishi.manager.FriendManager"},
    {"ArmyManager", "yishi.manager.ArmyManager"},
    {"FarmOperateType", "farm.data.FarmOperateType"},
    {"FarmInfo", "farm.data.FarmInfo"},
    {"GoodsInfo", "yishi.datas.goods.GoodsInfo"},
    {"GoodsManager", "yishi.manager.GoodsManager"},
    {"BuildingSocketOutManager", "managers.BuildingSocketOutManager"},
    {"FarmModel", "farm.FarmModel"},
    {"FarmEvent", "farm.event.FarmEvent"},
    {"ComponentFactory", "com.pickgliss.ui.ComponentFactory"},
    {"CampaignSocketOutManager", "map.campaign.CampaignSocketOutManager"},
    {"CampaignMapModel", "map.campaign.data.CampaignMapModel"},
    {"RoomSocketOuterManager", "room.net.RoomSocketOuterManager"},
    {"UIModuleTypes", "yishi.datas.UIModuleTypes"},
    {"PosType", "map.internals.constant.PosType"},
    {"SingWarSocketSendManager", "net.SingWarSocketSendManager"},
    {"SLGSocketEvent", "yishi.events.SLGSocketEvent"},
    {"CampaignConfirmMsg", "com.road.yishi.proto.campaign.CampaignConfirmMsg"},
    {"PackageIn", "yishi.comm.PackageIn"},
    {"MapSocketOuterManager", "map.net.MapSocketOuterManager"},
    {"StageReferance", "com.pickgliss.toplevel.StageReferance"},
    {"CampaignMapEvent", "map.campaign.event.CampaignMapEvent"},
    {"SocketSendManager", "yishi.service.managers.SocketSendManager"},
    {"MopupManager", "managers.MopupManager"},
    {"WorldBossHelper", "yishi.utils.WorldBossHelper"},
    {"ComponentGroupManager", "com.pickgliss.instance.ComponentGroupManager"},
    {"RoomListSocketOutManager", "yishi.manager.RoomListSocketOutManager"},
    {"RoomManager", "managers.RoomManager"},
    {"SceneEvent", "yishi.scene.SceneEvent"},
    {"BattleManager", "battle.BattleManager"},
    {"NpcAttackHelper", "map.campaign.helper.npcai.NpcAttackHelper"},
    {"ConsortiaManager", "yishi.manager.ConsortiaManager"},
    {"BattleNotic", "yishi.datas.BattleNotic"},
    {"ConsortiaSocketOutManager", "managers.ConsortiaSocketOutManager"},
    {"BattleSocketOuterManager", "battle.net.BattleSocketOuterManager"},
    {"TaskSocketManager", "managers.TaskSocketManager"},
    {"TaskManage", "yishi.manager.TaskManage"},
    {"OfferRewardManager", "managers.OfferRewardManager"},
    {"StarManager", "yishi.manager.StarManager"},
    {"ResourceManager", "yishi.manager.ResourceManager"},
    {"UpgradeType", "yishi.datas.consant.UpgradeType"},
    {"StarHelper", "yishi.utils.StarHelper"},
    {"WorldBossEvent", "events.WorldBossEvent"},
    {"ConsortiaSocektSendManager", "consortia.net.ConsortiaSocektSendManager"},
    {"LayerManager", "com.pickgliss.ui.LayerManager"},
    {"PackageOut", "yishi.comm.PackageOut"},
}};

}  // namespace

// A view of the table itself, not a copy; callers can read the entries but not change them.
std::span<const ClassPathEntry> classPathTable() { return kTable; }

std::string classPathReply() {
    // Typed as an object from the start, so that even a table without rows would give {} and not
    // null.
    Json::Value classes(Json::objectValue);
    for (const ClassPathEntry& entry : kTable) {
        // JsonCpp holds an object's members in key order, so the table's order is not kept here:
        // ArmyManager comes first in the object, although MGR_SOCKET leads the table.
        classes[entry.shortName] = entry.classPath;
    }
    Json::Value reply(Json::objectValue);
    reply["cmd"] = kCodeDebugInfoConst;
    // Nested as an object, not as a string holding JSON, so the reader gets the names with a
    // single parse.
    reply["json"] = classes;
    return writeJson(reply);
}

}  // namespace norr::gui
