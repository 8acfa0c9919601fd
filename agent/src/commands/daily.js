// Day-guide chores, levy, quests, chat and the player record.
const {
  CODE_CHAT_MESSAGES,
  CODE_LEVY_EXE,
  CODE_MINING_REQ,
  CODE_OPEN_SEMINARY,
  CODE_PLAYER_INFO,
  CODE_SIGNIN_EXE,
  CODE_SIGNIN_REQ,
  CODE_TAKE_AWARD_EXE,
  CODE_TAKE_AWARD_REQ,
  CODE_TAKE_MISSION_AWARD_EXE,
  CODE_TAKE_MISSION_AWARD_REQ,
  CODE_WORLD_CHAT_SAY,
} = require("../PacketCodes");
const { textParam } = require("./params");

const FRAME_MS = 40;
const MINING_QUEST_TEMPLATES = [55, 172, 20, 120, 220, 320, 420, 520, 140, 171, 21, 121, 221, 321, 421, 521, 180, 170];
const CHAT_DEFAULT = "Hello to world";

// The newest chat messages that fit into one report beside `fixedBytes` of other members, each costing
// its JSON and `entryBytes` more (a comma in a list; its key, colon and comma in an object).
function fitMessages(messages, fixedBytes, entryBytes = 1) {
  const encoder = new TextEncoder();
  const kept = [];
  let size = fixedBytes;
  for (let i = messages.length - 1; i >= 0; --i) {
    size += encoder.encode(JSON.stringify(messages[i])).length + entryBytes;
    if (size > 10000) break;
    kept.unshift(messages[i]);
  }
  return kept;
}

function playerInfo(ctx) {
  const record = ctx.client.playerRecord() || {};
  const messages = fitMessages(ctx.client.chatMessages().map((m) => ({ Channel: m.channel, Message: m.Message })),
    new TextEncoder().encode(JSON.stringify(record)).length + 64);
  ctx.link.send({ cmd: CODE_PLAYER_INFO, result: 0, data: record, message: messages });
}

// Waits frame by frame until the day guide can answer, then reports whether today is signed.
function signInState(ctx, command, act) {
  const ask = () => {
    const signed = ctx.client.mgr("DayGuideManager").hasSigned();
    if (typeof signed !== "boolean") return false;
    act.stop();
    ctx.link.data(CODE_SIGNIN_REQ, { hasSigned: signed });
    return true;
  };
  const poll = () => {
    try {
      if (ask()) return;
    } catch (e) {
      // the day guide is not there yet
    }
    act.after(FRAME_MS, poll);
  };
  poll();
}

function signIn(ctx, command, act) {
  ctx.client.mgr("DayGuideController").signIn();
  act.finish();
}

function awardState(ctx) {
  const canAward = !!ctx.client.mgr("DayGuideManager").canAward();
  ctx.link.send({ cmd: CODE_TAKE_AWARD_REQ, data: { canAward } });
}

function collectAwards(ctx, command, act) {
  const guide = ctx.client.mgr("DayGuideManager");
  if (guide.canAward()) {
    const out = ctx.client.mgr("DayGuideSocketOutManager");
    for (const level of guide.activeRewardLevels || []) {
      if (!level.collected && level.canCollect) out.sendGetActiveAward(level.index);
    }
  }
  act.finish();
}

function levy(ctx, command, act) {
  ctx.client.mgr("BuildingSocketOutManager").sendLevy();
  act.finish();
}

function openSeminary(ctx, command, act) {
  ctx.client.mgr("BuildingControler").openBuilding(ctx.client.cls("BuildingType").SEMINARY);
  act.stop();
}

function taskAwardState(ctx) {
  const haveTaskAward = !!ctx.client.mgr("TaskManage").hasTaskAward();
  ctx.link.send({ cmd: CODE_TAKE_MISSION_AWARD_REQ, data: { haveTaskAward } });
}

function collectTaskAwards(ctx, command, act) {
  const quests = ctx.client.mgr("TaskManage").quests || [];
  const questOut = ctx.client.mgr("TaskSocketManager");
  for (const q of quests) if (q.completed && !q.rewarded) questOut.sendGetReward(q.id);
  const bounties = ctx.client.mgr("OfferRewardManager");
  for (const b of bounties.bounties || []) if (b.completed && !b.rewarded) bounties.sendGetReward(b.id);
  act.finish();
}

// A mining quest accepted and not completed, or the first bounty pending and not completed.
function miningPending(client) {
  const quests = client.mgr("TaskManage").quests || [];
  if (quests.some((q) => MINING_QUEST_TEMPLATES.includes(Number(q.templateId)) && q.accepted && !q.completed)) return true;
  const [bounty] = client.mgr("OfferRewardManager").bounties || [];
  return !!bounty && !!bounty.accepted && !bounty.completed;
}

function miningState(ctx) {
  ctx.link.data(CODE_MINING_REQ, { haveMining: miningPending(ctx.client) });
}

function say(ctx, command, act) {
  ctx.client.mgr("ChatManager").sendMessage(ctx.client.cls("ChatChannel").WORLD, textParam(command, "Msg", CHAT_DEFAULT));
  act.stop();
}

function chatMessages(ctx) {
  const data = {};
  const messages = ctx.client.chatMessages();
  // Keyed "0", "1", ...: a key is at most as long as the count written out, plus two quotes and a colon.
  fitMessages(messages, 64, String(messages.length).length + 4).forEach((m, i) => {
    data[String(i)] = { channel: m.channel, Message: m.Message };
  });
  ctx.link.data(CODE_CHAT_MESSAGES, data);
}

module.exports = {
  handlers: {
    [CODE_PLAYER_INFO]: playerInfo,
    [CODE_SIGNIN_REQ]: signInState,
    [CODE_SIGNIN_EXE]: signIn,
    [CODE_TAKE_AWARD_REQ]: awardState,
    [CODE_TAKE_AWARD_EXE]: collectAwards,
    [CODE_LEVY_EXE]: levy,
    [CODE_OPEN_SEMINARY]: openSeminary,
    [CODE_TAKE_MISSION_AWARD_REQ]: taskAwardState,
    [CODE_TAKE_MISSION_AWARD_EXE]: collectTaskAwards,
    [CODE_MINING_REQ]: miningState,
    [CODE_WORLD_CHAT_SAY]: say,
    [CODE_CHAT_MESSAGES]: chatMessages,
  },
  miningPending,
  MINING_QUEST_TEMPLATES,
};
