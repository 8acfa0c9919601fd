// The backpack filter (which kinds and grades sell) and the sale of what it selects.
const { CODE_CLEAR_PACKAGE_EXE, CODE_CLEAR_PACKAGE_SETTING_EXE } = require("../PacketCodes");
const { intParam } = require("./params");

// kind 1 equipment, 2 runes, 3 potions -> highest grade that sells
function setFilter(ctx, command, act) {
  const type = intParam(command, "type", 1);
  const maxGrade = intParam(command, "maxGrade", 1);
  if (type >= 1 && type <= 3) ctx.backpackFilter.set(type, maxGrade);
  act.finish();
}

function inRange(range, templateId) {
  return Array.isArray(range) && templateId >= range[0] && templateId <= range[1];
}

// The backpack items (bag 1, not bound) that the filter selects.
function selectedGoods(ctx) {
  const client = ctx.client;
  const info = client.cls("GoodsInfo");
  const ranges = info.RANGES || {};
  const filter = ctx.backpackFilter;
  if (!filter.size) return [];
  return (client.mgr("GoodsManager").goods || []).filter((g) => {
    if (Number(g.bagType) !== 1 || Number(g.objectId) !== 0) return false;
    const t = Number(g.templateId);
    if (g.kind === info.EQUIPMENT) return filter.has(1) && g.grade <= filter.get(1);
    if (inRange(ranges[info.RUNE], t)) return filter.has(2) && g.grade <= filter.get(2);
    if (inRange(ranges[info.POTION], t)) return filter.has(3) && g.grade <= filter.get(3);
    return inRange(ranges[info.OTHER], t);
  });
}

function sell(ctx, command, act) {
  const goods = ctx.client.mgr("GoodsManager");
  for (const g of selectedGoods(ctx)) goods.sell(g.pos);
  act.finish();
}

module.exports = {
  handlers: {
    [CODE_CLEAR_PACKAGE_EXE]: sell,
    [CODE_CLEAR_PACKAGE_SETTING_EXE]: setFilter,
  },
  selectedGoods,
};
