// Walking the army across a campaign map: every 1 to 2 seconds, while the army stands idle outside a
// battle, pick the nearest node of the wanted kind that is neither destroyed nor hidden (dropped chests
// first, collected on the way), move there and say where it goes.

const STEP_MIN_MS = 1000;
const STEP_MAX_MS = 2000;

function posType(client, key) {
  return client.cls("PosType")[key];
}

function nearest(client, key, team) {
  return client.mgr("CampaignManager").nearest(posType(client, key), team) || null;
}

function army(client) {
  return client.mgr("ArmyManager").army || {};
}

function moveArmy(act, node) {
  const result = act.client.mgr("CampaignSocketOutManager").sendMoveArmy(node.id);
  act.link.diagnostic(`${act.code}: 前往节点 ${node.id} (类型 ${node.kind})`);
  return result;
}

// Walks until `options.pick()` finds nothing (then `options.onNone()`) or the activity ends.
// `pick` returns the next node to walk to; `options.chests` (default true) picks dropped chests first;
// `options.onDead()` runs when the army has died.
function walkMap(act, options) {
  const client = act.client;
  const chests = options.chests !== false;
  act.repeat(STEP_MIN_MS, STEP_MAX_MS, () => {
    if (client.isScene("BATTLE")) return true;
    const a = army(client);
    if (a.dead) {
      if (options.onDead) options.onDead();
      return !act.ended;
    }
    if (a.moving) return true;
    const target = (chests && nearest(client, "CHEST")) || options.pick();
    if (!target) {
      if (options.onNone) options.onNone();
      return !act.ended;
    }
    if (target.id === a.nodeId && options.stayAt) return true;
    moveArmy(act, target);
    return true;
  });
}

module.exports = { walkMap, nearest, army, moveArmy, posType };
