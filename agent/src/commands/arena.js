// The single-challenge arena and the multi-player arena.
const {
  CODE_LAUNCH_BATTLE_EXE,
  CODE_LAUNCH_BATTLE_REQ,
  CODE_MULTI_BATTLE_EXE,
  CODE_MULTI_BATTLE_REQ,
} = require("../PacketCodes");
const { intParam } = require("./params");

const ARENA_FRAME = "colosseum.ColosseumFrame";
const ROOM_LIST_FRAME = "pvproomlist.PVPRoomListFrame";
const ROOM_STEP_MS = 1500;
const MAX_ROOM_SEARCHES = 60;

function arenaState(ctx) {
  const c = ctx.client.mgr("SharedManager").colosseum || {};
  ctx.link.data(CODE_LAUNCH_BATTLE_REQ, { canBattle: !!c.available && Number(c.challengesLeft) > 0 });
}

// The hero a challenge type aims at: 1 the first listed, 2 the fourth, 3 the lowest level, 4 the highest.
function heroIndex(heroes, type) {
  if (!heroes.length) return -1;
  const byLevel = (better) => heroes.reduce((best, h, i) => (better(h.level, heroes[best].level) ? i : best), 0);
  switch (type) {
    case 1: return 0;
    case 2: return heroes.length > 3 ? 3 : -1;
    case 3: return byLevel((a, b) => a < b);
    case 4: return byLevel((a, b) => a > b);
    default: return -1;
  }
}

function arenaChallenge(ctx, command, act) {
  const client = ctx.client;
  const type = intParam(command, "type", 1);
  if (!client.inCastle()) return act.wrongScene();
  client.mgr("FrameControllerManager").openFrame(client.cls("UIModuleTypes").COLOSSEUM);
  const waitFrame = act.every(1000, () => {
    if (!client.mgr("LayerManager").getFrame(ARENA_FRAME)) return;
    waitFrame.stop();
    const heroes = (client.mgr("SharedManager").colosseum || {}).heroes || [];
    const index = heroIndex(heroes, type);
    act.link.diagnostic(`${CODE_LAUNCH_BATTLE_EXE}: 挑战对手 ${index}`);
    const sent = index >= 0 ? client.mgr("SingWarSocketSendManager").sendChallenge(index) : null;
    if (!sent || sent.ok === false) {
      client.mgr("FrameControllerManager").closeFrame(client.cls("UIModuleTypes").COLOSSEUM);
      act.finish(1000);
      return;
    }
    act.on("ARENA_CARDS", () => {
      client.mgr("SingWarSocketSendManager").sendTakeCard(Math.floor(Math.random() * 5));
      client.mgr("FrameControllerManager").closeFrame(client.cls("UIModuleTypes").COLOSSEUM);
      act.finish(15000);
    });
  });
}

function multiState(ctx) {
  ctx.link.data(CODE_MULTI_BATTLE_REQ, { canBattle: Number(ctx.client.mgr("RoomManager").battlesLeft) > 0 });
}

// Opens the room list and, every 1.5 s, searches a room, readies or starts the battle, until no battles
// are left; 60 searches without getting into a room report result 1 and reopen the room list.
function multiBattle(ctx, command, act) {
  const client = ctx.client;
  if (!client.inCastle()) return act.wrongScene();
  const frames = client.mgr("FrameControllerManager");
  const listFrame = client.cls("UIModuleTypes").PVP_ROOM_LIST;
  const rooms = client.mgr("RoomManager");
  frames.openFrame(listFrame);
  let searches = 0;
  act.every(ROOM_STEP_MS, () => {
    if (client.isScene("BATTLE")) return;
    if (Number(rooms.battlesLeft) <= 0) {
      if (client.isScene("ROOM")) rooms.leaveRoom();
      else if (client.isScene("ROOM_LIST")) frames.closeFrame(listFrame);
      act.finish(2000);
      return;
    }
    if (client.isScene("ROOM")) {
      searches = 0;
      if (rooms.isOwner) client.mgr("RoomSocketOuterManager").sendStartBattle();
      else if (!(rooms.currentRoom || {}).ready) client.mgr("RoomSocketOuterManager").sendReady();
      return;
    }
    if (client.mgr("LayerManager").getFrame(ROOM_LIST_FRAME)) {
      if (searches >= MAX_ROOM_SEARCHES) {
        searches = 0;
        act.link.status(CODE_MULTI_BATTLE_EXE, 1);
        frames.closeFrame(listFrame);
        frames.openFrame(listFrame);
        return;
      }
      searches += 1;
      client.mgr("RoomListSocketOutManager").searchRoom();
      return;
    }
    if (client.inCastle()) frames.openFrame(listFrame);
  });
}

module.exports = {
  handlers: {
    [CODE_LAUNCH_BATTLE_REQ]: arenaState,
    [CODE_LAUNCH_BATTLE_EXE]: arenaChallenge,
    [CODE_MULTI_BATTLE_EXE]: multiBattle,
    [CODE_MULTI_BATTLE_REQ]: multiState,
  },
  heroIndex,
};
