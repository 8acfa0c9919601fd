// The game's fixed data: scenes, campaign types, node kinds, campaign and quest templates, astrologers,
// goods. Everything the rules look up lives here.

const SceneType = {
  LOGIN: "LoginScene",
  CASTLE: "CastleScene",
  CAMPAIGN: "CampaignScene",
  ROOM_LIST: "RoomListScene",
  ROOM: "RoomScene",
  FARM: "FarmScene",
  BATTLE: "BattleScene",
};

// Campaign types, reported by the movie as "sceneType".
const CampaignType = { SINGLE: 1, MAZE: 2, WORLD_BOSS: 3, TEMPLE: 4, MINE: 5, BATTLEFIELD: 6, REALM: 7, PVP: 8 };

const NodeState = { NORMAL: 0, DESTROYED: 1, HIDDEN: 2 };

// Node kinds on a campaign map.
const PosType = {
  START: 0, MONSTER: 1, BOSS: 2, CHEST: 3, MINE: 4, DELIVERY: 5, TRAINING: 6, INTRUDER: 7, TREE: 8,
};

const SINGLE_CAMPAIGN_IDS = [
  1001, 1002, 1003, 1004, 1005, 1006, 1007, 1101, 1102, 1103, 1104, 1105, 1106, 1107,
  1201, 1202, 1203, 1204, 1205, 1206, 1207, 1301, 1302, 1303, 1304, 1305, 1306, 1307, 1308,
  1401, 1402, 1403, 1404, 1405, 1406, 1407, 1501, 1502, 1503, 1504, 1505, 1506, 1507, 1601, 1602,
];

function singleCampaign(id, index) {
  return {
    templateId: id,
    type: CampaignType.SINGLE,
    name: `Campaign ${id}`,
    minLevel: 5 + index * 2,
    stamina: 20,
    rewardGold: 800 + index * 120,
    rewardExp: 200 + index * 60,
  };
}

const CAMPAIGNS = new Map(SINGLE_CAMPAIGN_IDS.map((id, i) => [id, singleCampaign(id, i)]));
for (const c of [
  { templateId: 5001, type: CampaignType.MAZE, name: "Underground maze", minLevel: 20 },
  { templateId: 6001, type: CampaignType.WORLD_BOSS, name: "World boss", minLevel: 25 },
  { templateId: 7001, type: CampaignType.TEMPLE, name: "Training temple", minLevel: 30 },
  { templateId: 8001, type: CampaignType.MINE, name: "Mine valley", minLevel: 10 },
  { templateId: 9001, type: CampaignType.BATTLEFIELD, name: "Ore battlefield", minLevel: 30 },
  { templateId: 9501, type: CampaignType.REALM, name: "Guild secret realm", minLevel: 1 },
]) {
  CAMPAIGNS.set(c.templateId, { stamina: 0, rewardGold: 0, rewardExp: 0, ...c });
}

// Quest templates that ask for ore from the mine valley.
const MINING_QUEST_TEMPLATES = [55, 172, 20, 120, 220, 320, 420, 520, 140, 171, 21, 121, 221, 321, 421, 521, 180, 170];

const ASTROLOGER_COSTS = [4000, 5000, 6000, 8000, 10000];

const GoodsKind = { EQUIPMENT: 1, RUNE: 2, POTION: 3, OTHER: 4 };

// Goods templates: id ranges by kind, as the backpack filter reads them.
const GOODS_RANGES = {
  [GoodsKind.EQUIPMENT]: [10000, 19999],
  [GoodsKind.RUNE]: [20000, 20999],
  [GoodsKind.POTION]: [21000, 21999],
  [GoodsKind.OTHER]: [30000, 39999],
};

const SKILLS = [
  { id: 1, name: "Strike", cost: 0, cooldown: 0, damage: 10 },
  { id: 2, name: "Fire wall", cost: 20, cooldown: 4000, damage: 30 },
  { id: 3, name: "Storm", cost: 30, cooldown: 6000, damage: 45 },
  { id: 4, name: "Meteor", cost: 50, cooldown: 9000, damage: 80 },
  { id: 5, name: "Heal", cost: 10, cooldown: 5000, damage: 0 },
];

module.exports = {
  SceneType, CampaignType, NodeState, PosType, SINGLE_CAMPAIGN_IDS, CAMPAIGNS, MINING_QUEST_TEMPLATES,
  ASTROLOGER_COSTS, GoodsKind, GOODS_RANGES, SKILLS,
};
