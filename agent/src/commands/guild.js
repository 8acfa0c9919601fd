// Guild donation and altar prayer, and astrology with surplus gold.
const {
  CODE_ASTROLOGY_ABORT,
  CODE_ASTROLOGY_EXE,
  CODE_CONTRIBUTE_EXE,
  CODE_PRAY_EXE,
  CODE_PRAY_TIME_REQ,
} = require("../PacketCodes");
const { intParam } = require("./params");

const PANEL_CHECKS = 60;
const PRAYER_GAP_MS = 500;
const ASTROLOGY_START_MS = 1000;
const ASTROLOGY_STEP_MS = 200;

function donate(ctx, command, act) {
  const client = ctx.client;
  const amount = intParam(command, "gold", 1000);
  const frames = client.mgr("FrameControllerManager");
  const panel = client.cls("UIModuleTypes").CONSORTIA;
  if (!frames.isOpen(panel)) frames.openFrame(panel);
  let checks = 0;
  act.every(1000, () => {
    if (!frames.isOpen(panel)) {
      act.link.status(CODE_CONTRIBUTE_EXE, 1);
      if (++checks >= PANEL_CHECKS) act.stop();
      return;
    }
    const paid = client.mgr("ConsortiaSocketOutManager").sendDonate(amount) || { ok: false };
    frames.closeFrame(panel);
    act.finish(0, paid.ok ? 0 : 1);
  });
}

const PRAYER_RESULTS = { altarLevel: 3, noPrayers: 1, contribution: 2 };

function pray(ctx, command, act) {
  const client = ctx.client;
  const guild = client.mgr("ConsortiaManager");
  if (!guild.hasConsortia) return act.stop();
  if (!(Number((guild.consortiaInfo || {}).altarLevel) > 0)) return act.finish(0, 3);
  let left = intParam(command, "gold", 1);
  const once = () => {
    const prayed = client.mgr("ConsortiaSocketOutManager").sendPray() || { ok: false };
    if (!prayed.ok) {
      if (prayed.reason === "noGuild") return act.stop();
      return act.finish(0, PRAYER_RESULTS[prayed.reason] ?? 1);
    }
    if (--left <= 0) return act.finish();
    act.after(PRAYER_GAP_MS, once);
  };
  once();
}

function prayersLeft(ctx) {
  ctx.link.data(CODE_PRAY_TIME_REQ, { leftTime: Number(ctx.client.mgr("ConsortiaManager").prayersLeft) || 0 });
}

// Consults the astrologers while the gold is above the limit; picked stars above the quality limit are
// kept (sold when the bag is full), the others sold.
function astrology(ctx, command, act) {
  const client = ctx.client;
  const limitGold = intParam(command, "limitGold", 0);
  const quality = intParam(command, "quality", 1);
  const stars = client.mgr("StarManager");
  const frames = client.mgr("FrameControllerManager");
  const panel = client.cls("UIModuleTypes").STAR;
  frames.openFrame(panel);
  ctx.astrology = act;
  const end = (result) => {
    frames.closeFrame(panel);
    act.finish(0, result);
  };
  act.after(ASTROLOGY_START_MS, () => {
    act.every(ASTROLOGY_STEP_MS, () => {
      const picked = stars.picked || [];
      for (let i = picked.length - 1; i >= 0; --i) {
        const kept = picked[i].quality > quality ? stars.keep(i) : null;
        if (!kept || kept.ok === false) stars.sell(i);
      }
      const gold = Number(client.mgr("ResourceManager").gold) || 0;
      if (gold <= limitGold) return end(0);
      if (gold < Number(stars.cost)) return end(1);
      stars.consult();
    });
  });
}

function stopAstrology(ctx, command, act) {
  const running = ctx.astrology;
  if (running && !running.ended) {
    running.stop();
    try {
      ctx.client.mgr("FrameControllerManager").closeFrame(ctx.client.cls("UIModuleTypes").STAR);
    } catch (e) {
      // the panel is gone with the client
    }
  }
  ctx.astrology = null;
  act.finish();
}

module.exports = {
  handlers: {
    [CODE_ASTROLOGY_EXE]: astrology,
    [CODE_ASTROLOGY_ABORT]: stopAstrology,
    [CODE_CONTRIBUTE_EXE]: donate,
    [CODE_PRAY_EXE]: pray,
    [CODE_PRAY_TIME_REQ]: prayersLeft,
  },
};
