// Campaign maps: single dungeons and their mop-up, the underground maze, the world boss, the guild
// realm, the training temple, the mine valley and the ore battlefield.
const {
  CODE_FIGHT_BOSS,
  CODE_GUILD_PLACE_EXE,
  CODE_GUILD_PLACE_EXIT,
  CODE_GUILD_PLACE_STATE,
  CODE_MAZE_NOTICE,
  CODE_MAZE_WIPE_OUT,
  CODE_MAZE_WIPE_OUT_REQ,
  CODE_MINING_EXE,
  CODE_MINING_IN_FIELD,
  CODE_SINGLE_BATTLE,
  CODE_SINGLE_BATTLE_SWEEP,
  CODE_TRAINING_ABORT,
  CODE_TRAINING_EXE,
} = require("../PacketCodes");
const { intParam } = require("./params");
const { walkMap, nearest, army, moveArmy } = require("./walk");
const { miningPending } = require("./daily");

const MIN_STAMINA = 20;
const MIN_MOPUP_GOLD = 5000;

function stamina(client) {
  return Number(client.mgr("PlayerManager").playerInfo.weary) || 0;
}

function gold(client) {
  return Number(client.mgr("ResourceManager").gold) || 0;
}

function frames(client) {
  return client.mgr("FrameControllerManager");
}

function ui(client, key) {
  return client.cls("UIModuleTypes")[key];
}

function enterCampaign(client, templateId) {
  return client.mgr("CampaignSocketOutManager").sendEnterCampaign(templateId) || { ok: false };
}

// ---- single dungeon --------------------------------------------------------------------------------

function singleBattle(ctx, command, act) {
  const client = ctx.client;
  const templateId = intParam(command, "templateId", 0);
  if (stamina(client) < MIN_STAMINA) return act.finish(0, 2);
  const walk = () => {
    act.on("CAMPAIGN_REPORT", () => act.finish(30000));
    walkMap(act, {
      pick: () => nearest(client, "MONSTER") || nearest(client, "BOSS"),
      onDead: () => client.mgr("CampaignSocketOutManager").sendReviveArmy(),
      onNone: () => {
        if (!client.onMap("SINGLE")) act.failWithScene(1);
      },
    });
  };
  if (client.onMap("SINGLE")) return walk();
  if (!client.inCastle()) return act.failWithScene(1);
  frames(client).openFrame(ui(client, "CAMPAIGN_SELECT"));
  act.after(1000, () => {
    frames(client).closeFrame(ui(client, "CAMPAIGN_SELECT"));
    const entered = enterCampaign(client, templateId);
    if (entered.ok) return walk();
    if (entered.reason === "stamina") return act.finish(0, 2);
    return act.failWithScene(1);
  });
}

function mopup(ctx, command, act) {
  const client = ctx.client;
  const templateId = intParam(command, "templateId", 0);
  if (stamina(client) < MIN_STAMINA) return act.finish(0, 2);
  if (gold(client) < MIN_MOPUP_GOLD) return act.finish(0, 3);
  if (!client.inCastle()) return act.failWithScene(1);
  if (templateId === 0 || templateId >= Number(client.mgr("CampaignManager").newestCampaign)) return act.finish(0, -1);
  frames(client).openFrame(ui(client, "CAMPAIGN_SELECT"));
  act.after(1500, () => {
    const started = client.mgr("MopupManager").mopup(templateId) || { ok: false };
    if (!started.ok) {
      frames(client).closeFrame(ui(client, "CAMPAIGN_SELECT"));
      const byReason = { stamina: 2, gold: 3 };
      if (started.reason === "scene") return act.failWithScene(1);
      return act.finish(0, byReason[started.reason] ?? -1);
    }
    frames(client).openFrame(ui(client, "MOPUP"));
    act.on("MOPUP_OVER", () => {
      act.after(3000, () => {
        frames(client).closeFrame(ui(client, "MOPUP"));
        frames(client).closeFrame(ui(client, "CAMPAIGN_SELECT"));
        act.finish(2000);
      });
    });
  });
}

// ---- underground maze ------------------------------------------------------------------------------

function mazeBattle(ctx, command, act) {
  const client = ctx.client;
  const walk = () => {
    act.on("ARMY_DEAD", () => {
      client.mgr("ArmyManager").revive();
      act.finish(2000);
    });
    act.on("CAMPAIGN_LEAVE", () => act.finish(2000));
    walkMap(act, { chests: false, pick: () => nearest(client, "MONSTER"), onNone: () => act.finish(2000) });
  };
  if (client.onMap("MAZE")) return walk();
  if (client.onAnyMap()) return act.wrongScene(true);
  if (!client.inCastle()) return act.wrongScene(true);
  const maze = client.campaignOfType("MAZE");
  if (!maze) return act.finish(0, 1);
  frames(client).openFrame(ui(client, "MAZE"));
  act.after(1000, () => {
    frames(client).closeFrame(ui(client, "MAZE"));
    if (enterCampaign(client, maze.templateId).ok) walk();
    else act.wrongScene(true);
  });
}

function mazeMopup(ctx, command, act) {
  const client = ctx.client;
  if (!client.inCastle()) return act.wrongScene();
  const armyMgr = client.mgr("ArmyManager");
  const current = Number(armyMgr.towerIndex) || 0;
  const best = Number(armyMgr.towerMaxIndex) || 0;
  const num = intParam(command, "num", 0);
  if (num !== 0 && !(num > 0 && num <= best && num < current)) return act.finish(0, 1);
  const target = num > 0 ? num : best;
  const mopups = client.mgr("MopupManager");
  frames(client).openFrame(ui(client, "MAZE"));
  if (current > 0) mopups.resetMaze();
  act.after(2500, () => {
    act.link.diagnostic(`${CODE_MAZE_WIPE_OUT}: 扫荡到第${target}层`);
    const started = mopups.mazeMopup(target, true) || { ok: false };
    if (!started.ok) {
      frames(client).closeFrame(ui(client, "MAZE"));
      return act.finish(0, 1);
    }
    act.on("MAZE_MOPUP_OVER", () => {
      act.after(2000, () => frames(client).closeFrame(ui(client, "MAZE")));
      act.finish(4000);
    });
  });
}

function mazeState(ctx, command, act) {
  const client = ctx.client;
  if (!client.inCastle()) return act.wrongScene();
  frames(client).openFrame(ui(client, "MAZE"));
  act.after(1000, () => {
    const a = client.mgr("ArmyManager");
    frames(client).closeFrame(ui(client, "MAZE"));
    act.stop();
    ctx.link.data(CODE_MAZE_WIPE_OUT_REQ, {
      towerIndex: Number(a.towerIndex) || 0,
      towerMaxIndex: Number(a.towerMaxIndex) || 0,
    });
  });
}

// ---- world boss --------------------------------------------------------------------------------------

function worldBoss(ctx, command, act) {
  const client = ctx.client;
  const attack = () => {
    act.on("BATTLE_OVER", () => act.finish(2000));
    act.repeat(1000, 2000, () => {
      if (client.isScene("BATTLE") || army(client).moving) return true;
      if (!client.onMap("WORLD_BOSS")) {
        act.failWithScene(1, true);
        return false;
      }
      const boss = nearest(client, "BOSS");
      if (!boss) {
        act.finish(0, 1);
        return false;
      }
      moveArmy(act, boss);
      return true;
    });
  };
  if (client.onAnyMap() && !client.onMap("WORLD_BOSS")) return act.wrongScene(true);
  if (!client.mgr("WorldBossHelper").bossRunning) return act.finish(0, 1);
  if (client.onMap("WORLD_BOSS")) return attack();
  if (!client.inCastle()) return act.wrongScene(true);
  if (!client.campaignOfType("WORLD_BOSS")) return act.finish(0, 1);
  const entered = client.mgr("WorldBossSocketOutManager").sendEnterBoss() || { ok: false };
  if (!entered.ok) return act.finish(0, 1);
  attack();
}

// ---- guild secret realm ------------------------------------------------------------------------------

const REALM_ATTACKS = 4;

function realm(ctx, command, act) {
  const client = ctx.client;
  const guild = client.mgr("ConsortiaManager");
  if (!guild.hasConsortia) return act.finish(0, 1);
  if (!client.inCastle() && !client.onMap("REALM")) return act.wrongScene();
  if (!client.onMap("REALM")) {
    const entered = client.mgr("ConsortiaSocektSendManager").sendEnterRealm() || { ok: false };
    if (!entered.ok) return act.finish(0, 1);
  }
  let attacks = 0;
  act.on("BATTLE_OVER", () => {
    attacks += 1;
    if (attacks >= REALM_ATTACKS || !guild.realmTreeOpen) act.finish(3000);
  });
  walkMap(act, {
    pick: () => (guild.realmTreeOpen ? nearest(client, "INTRUDER") : null),
    onNone: () => act.finish(3000),
  });
}

function realmState(ctx) {
  ctx.link.data(CODE_GUILD_PLACE_STATE, { isOpen: !!ctx.client.mgr("ConsortiaManager").realmTreeOpen });
}

function leaveRealm(ctx, command, act) {
  if (ctx.client.onMap("REALM")) ctx.client.mgr("ConsortiaSocektSendManager").sendLeaveRealm();
  act.finish();
}

// ---- training temple -------------------------------------------------------------------------------

function temple(ctx, command, act) {
  const client = ctx.client;
  if (client.mgr("PlayerManager").isManualPlay) return act.finish(0, 1);
  if (client.onMap("TEMPLE")) return act.finish(0, 3);
  const campaign = client.campaignOfType("TEMPLE");
  if (!campaign) return act.finish(0, 2);
  if (!client.inCastle()) return act.wrongScene(true);
  const entered = enterCampaign(client, campaign.templateId);
  if (!entered.ok) return entered.reason === "noTemple" ? act.finish(0, 2) : act.wrongScene(true);
  act.on("TRAINING", () => act.finish());
  walkMap(act, { chests: false, stayAt: true, pick: () => nearest(client, "TRAINING"), onNone: () => act.finish() });
}

function leaveTemple(ctx, command, act) {
  if (ctx.client.onMap("TEMPLE")) ctx.client.mgr("CampaignSocketOutManager").sendLeaveCampaign();
  act.finish();
}

// ---- mine valley -------------------------------------------------------------------------------------

function mining(ctx, command, act) {
  const client = ctx.client;
  const loop = () => {
    let leaving = false;
    act.every(2000, () => {
      if (leaving) {
        if (!client.onMap("MINE")) act.finish();
        return;
      }
      if (client.isScene("BATTLE")) return;
      const mine = miningPending(client) ? nearest(client, "MINE") : null;
      if (!mine) {
        leaving = true;
        client.mgr("CampaignSocketOutManager").sendLeaveCampaign();
        return;
      }
      const a = army(client);
      if (a.moving || a.nodeId === mine.id) return;
      moveArmy(act, mine);
    });
  };
  if (client.onMap("MINE")) {
    if (!miningPending(client)) {
      client.mgr("CampaignSocketOutManager").sendLeaveCampaign();
      return act.finish();
    }
    return loop();
  }
  if (!client.inCastle()) return act.wrongScene(true);
  const valley = client.campaignOfType("MINE");
  if (!valley || !enterCampaign(client, valley.templateId).ok) return act.wrongScene(true);
  loop();
}

// ---- ore battlefield ---------------------------------------------------------------------------------

const BATTLEFIELD_ATTEMPTS = 5;

function battlefield(ctx, command, act) {
  const client = ctx.client;
  if (!client.inCastle() && !client.onMap("BATTLEFIELD")) return act.failWithScene(3, true);
  const helper = client.mgr("WorldBossHelper");
  let ran = false;

  const haul = () => {
    // The robot awaits this code: without a report at the end its whole queue would wait for the reply
    // limit (40 minutes) after every haul, and the haul would never count as done.
    act.on("BATTLEFIELD_REPORT", () => act.finish());
    act.every(1000, () => {
      if (!client.onMap("BATTLEFIELD") || client.isScene("BATTLE")) return;
      const a = army(client);
      if (a.moving) return;
      const target = a.cargo > 0 ? nearest(client, "DELIVERY", client.mgr("CampaignManager").battlefieldTeam)
        : nearest(client, "MINE");
      if (target && target.id !== a.nodeId) moveArmy(act, target);
    });
  };

  const enter = () => {
    if (client.onMap("BATTLEFIELD")) return haul();
    frames(client).openFrame(ui(client, "WORLD_BOSS"));
    let attempts = 0;
    const tryEnter = act.every(1000, () => {
      if (client.onMap("BATTLEFIELD")) {
        tryEnter.stop();
        frames(client).closeFrame(ui(client, "WORLD_BOSS"));
        haul();
        return;
      }
      if (attempts >= BATTLEFIELD_ATTEMPTS) {
        frames(client).closeFrame(ui(client, "WORLD_BOSS"));
        act.failWithScene(4, true);
        return;
      }
      attempts += 1;
      if (client.inCastle()) client.mgr("WorldBossSocketOutManager").sendEnterBattlefield();
    });
  };

  // Decides on a battlefield-list state {open, battlesLeft}; true once it has run or reported.
  const check = (open, battlesLeft) => {
    if (ran) return;
    ran = true;
    if (!open) return act.finish(0, 2);
    if (!(battlesLeft > 0)) return act.finish(0, 1);
    enter();
  };
  act.on("BATTLEFIELD_LIST_UPDATE", (e) => {
    const d = (e && e.data) || {};
    check(!!d.open, Number(d.battlesLeft) || 0);
  });
  if (client.onMap("BATTLEFIELD")) {
    ran = true;
    return haul();
  }
  check(!!helper.battlefieldOpen, Number(helper.battlefieldBattlesLeft) || 0);
}

module.exports = {
  handlers: {
    [CODE_SINGLE_BATTLE]: singleBattle,
    [CODE_SINGLE_BATTLE_SWEEP]: mopup,
    [CODE_MAZE_NOTICE]: mazeBattle,
    [CODE_MAZE_WIPE_OUT]: mazeMopup,
    [CODE_MAZE_WIPE_OUT_REQ]: mazeState,
    [CODE_FIGHT_BOSS]: worldBoss,
    [CODE_GUILD_PLACE_EXE]: realm,
    [CODE_GUILD_PLACE_STATE]: realmState,
    [CODE_GUILD_PLACE_EXIT]: leaveRealm,
    [CODE_TRAINING_EXE]: temple,
    [CODE_TRAINING_ABORT]: leaveTemple,
    [CODE_MINING_EXE]: mining,
    [CODE_MINING_IN_FIELD]: battlefield,
  },
};
