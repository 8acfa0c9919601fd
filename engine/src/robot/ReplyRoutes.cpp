/*
 * Maps a packet code to its handlers through a constant table scanned from top to bottom.
 * replyHandlerListFor gathers the matching rows in a fixed-size list and puts the farm handler
 * last; replyHandlersFor copies that list into a vector. A compile-time count over the same table
 * bounds how long a list can get.
 */
#include "robot/ReplyRoutes.h"

#include "task/PacketCodes.h"

namespace ZDEng {

namespace {

struct ReplyRoute {
    int code;
    ReplyHandler handler;
};

// A code listed twice reaches both handlers in this order: a backpack-setting reply also carries the
// player's figures.
constexpr ReplyRoute kReplyRoutes[] = {
    {CODE_READY, handleReadyReply},
    {CODE_PLAYER_INFO, handlePlayerInfoReply},
    {CODE_SIGNIN_REQ, handleSigninReqReply},
    {CODE_TAKE_AWARD_REQ, handleTakeAwardReqReply},
    {CODE_TAKE_AWARD_EXE, handleTakeAwardExeReply},
    {CODE_LEVY_EXE, handleLevyExeReply},
    {CODE_LAUNCH_BATTLE_REQ, handleLaunchBattleReqReply},
    {CODE_LAUNCH_BATTLE_EXE, handleLaunchBattleExeReply},
    {CODE_SINGLE_BATTLE, handleSingleBattleReply},
    {CODE_SINGLE_BATTLE_SWEEP, handleSingleBattleReply},
    {CODE_MULTI_BATTLE_EXE, handleMultiBattleExeReply},
    {CODE_MULTI_BATTLE_REQ, handleMultiBattleReqReply},
    {CODE_MAZE_NOTICE, handleMazeNoticeReply},
    {CODE_MAZE_WIPE_OUT, handleMazeWipeOutReply},
    {CODE_MAZE_WIPE_OUT_REQ, handleMazeWipeOutReqReply},
    {CODE_FIGHT_BOSS, handleFightBossReply},
    {CODE_GUILD_PLACE_EXE, handleGuildPlaceExeReply},
    {CODE_GUILD_PLACE_STATE, handleGuildPlaceStateReply},
    {CODE_TRAINING_EXE, handleTrainingExeReply},
    {CODE_TRAINING_ABORT, handleTrainingAbortReply},
    {CODE_MINING_EXE, handleMiningExeReply},
    {CODE_TAKE_MISSION_AWARD_REQ, handleTakeMissionAwardReqReply},
    {CODE_TAKE_MISSION_AWARD_EXE, handleTakeMissionAwardExeReply},
    {CODE_MINING_REQ, handleMiningReqReply},
    {CODE_ASTROLOGY_EXE, handleAstrologyExeReply},
    {CODE_ASTROLOGY_ABORT, handleAstrologyAbortReply},
    {CODE_CONTRIBUTE_EXE, handleContributeExeReply},
    {CODE_PRAY_EXE, handlePrayExeReply},
    {CODE_PRAY_TIME_REQ, handlePrayTimeReqReply},
    {CODE_MINING_IN_FIELD, handleMiningInFieldReply},
    {CODE_CLEAR_PACKAGE_EXE, handleClearPackageExeReply},
    {CODE_CLEAR_PACKAGE_SETTING_EXE, handleClearPackageSettingExeReply},
    {CODE_CLEAR_PACKAGE_SETTING_EXE, handlePlayerInfoReply},
};

}  // namespace

// The most handlers one code reaches: its rows of the table, and the farm handler.
constexpr std::size_t mostHandlers() {
    std::size_t most = 0;
    for (const ReplyRoute& route : kReplyRoutes) {
        std::size_t rows = 0;
        // Each row counts the rows that share its code, itself included; the backpack-setting code
        // has two rows, so it gives 2.
        for (const ReplyRoute& other : kReplyRoutes) rows += other.code == route.code ? 1 : 0;
        most = rows > most ? rows : most;
    }
    // The extra one is added whether or not the fullest code is a farm code, so this is an upper
    // bound: 2 + 1 = 3, within kMost of 4.
    return most + 1;
}
// ReplyHandlerList::add checks no bound, so a table that outgrows the array has to stop the build
// here.
static_assert(mostHandlers() <= ReplyHandlerList::kMost, "a code reaches more handlers than a list holds");

ReplyHandlerList replyHandlerListFor(int code) {
    ReplyHandlerList handlers;
    for (const ReplyRoute& route : kReplyRoutes) {
        // The scan goes on after a match, because a code may have another row further down.
        if (route.code == code) handlers.add(route.handler);
    }
    // Outside the loop, so a farm code needs no row of its own, and rows it does have run first.
    if (isFarmCode(code)) handlers.add(handleFarmReply);
    return handlers;
}

std::vector<ReplyHandler> replyHandlersFor(int code) {
    const ReplyHandlerList list = replyHandlerListFor(code);
    return std::vector<ReplyHandler>(list.begin(), list.end());
}

}  // namespace ZDEng
