// Farm chores: own fields, friends' farms and the sacred trees.
const {
  CODE_FARM_CHARGE_FRIEND_TREES,
  CODE_FARM_CHARGE_TREE,
  CODE_FARM_HARVEST,
  CODE_FARM_HARVEST_TREE,
  CODE_FARM_STEAL_FRIENDS,
  CODE_FARM_WEED_FRIENDS,
  CODE_FARM_WEED_OWN,
} = require("../PacketCodes");
const { between } = require("./Activity");

const FRIEND_STEP_MS = 1500;

function op(client, key) {
  return client.cls("FarmOperateType")[key];
}

function fields(client, ownerId) {
  return client.mgr("FarmModel").fields(ownerId) || [];
}

function ownFieldCare(ctx, command, act) {
  const client = ctx.client;
  const farm = client.mgr("FarmManager");
  for (const f of fields(client, 0)) {
    if (f.weeds) farm.operate(0, f.index, op(client, "WEED"));
    if (f.pests) farm.operate(0, f.index, op(client, "PEST"));
  }
  act.finish(5000);
}

// Visits each friend's farm in turn, doing `work(friendId)` there, then returns to the castle.
function visitFriends(ctx, act, work, doneDelay) {
  const client = ctx.client;
  if (!client.inCastle()) return act.wrongScene();
  const farm = client.mgr("FarmManager");
  const friends = (client.mgr("FriendManager").friends || []).map((f) => f.userId);
  let i = 0;
  const next = () => {
    if (i >= friends.length) {
      if (client.isScene("FARM")) farm.leaveFarm();
      act.finish(doneDelay());
      return;
    }
    const friendId = friends[i++];
    const entered = farm.enterFarm(friendId) || { ok: false };
    if (entered.ok) {
      act.link.diagnostic(`农场: 好友 ${friendId}`);
      work(friendId);
    }
    act.after(FRIEND_STEP_MS, next);
  };
  next();
}

function friendFieldCare(ctx, command, act) {
  const client = ctx.client;
  const farm = client.mgr("FarmManager");
  visitFriends(ctx, act, (friendId) => {
    for (const f of fields(client, friendId)) {
      if (f.weeds) farm.operate(friendId, f.index, op(client, "WEED"));
      if (f.pests) farm.operate(friendId, f.index, op(client, "PEST"));
      if (f.withered) farm.operate(friendId, f.index, op(client, "REVIVE"));
    }
  }, () => between(5000, 10000));
}

function steal(ctx, command, act) {
  const client = ctx.client;
  const farm = client.mgr("FarmManager");
  visitFriends(ctx, act, (friendId) => {
    for (const f of fields(client, friendId)) if (f.ripe) farm.operate(friendId, f.index, op(client, "STEAL"));
  }, () => 10000);
}

function collectTree(ctx, command, act) {
  ctx.client.mgr("FarmManager").collectTree();
  act.finish(1000);
}

function chargeFriendTrees(ctx, command, act) {
  const farm = ctx.client.mgr("FarmManager");
  for (const f of ctx.client.mgr("FriendManager").friends || []) farm.chargeFriendTree(f.userId);
  act.finish(between(1000, 10000));
}

function chargeOwnTree(ctx, command, act) {
  ctx.client.mgr("FarmManager").chargeOwnTree();
  act.finish(1000);
}

function harvest(ctx, command, act) {
  const client = ctx.client;
  const farm = client.mgr("FarmManager");
  for (const f of fields(client, 0)) if (f.ripe) farm.operate(0, f.index, op(client, "HARVEST"));
  act.finish(1000);
}

module.exports = {
  handlers: {
    [CODE_FARM_WEED_OWN]: ownFieldCare,
    [CODE_FARM_WEED_FRIENDS]: friendFieldCare,
    [CODE_FARM_HARVEST_TREE]: collectTree,
    [CODE_FARM_CHARGE_FRIEND_TREES]: chargeFriendTrees,
    [CODE_FARM_CHARGE_TREE]: chargeOwnTree,
    [CODE_FARM_HARVEST]: harvest,
    [CODE_FARM_STEAL_FRIENDS]: steal,
  },
};
