// The game client's one running game inside its application domain: set by the entry class when the
// game starts; every manager class reaches the rules through it. The dispatcher outlives the game so
// listeners may be added before the game starts.
const { EventDispatcher } = require("../model/EventDispatcher");

const session = {
  game: null,
  lib: null,
  events: new EventDispatcher(),
  require() {
    if (!session.game) throw new Error("the game has not started");
    return session.game;
  },
};

module.exports = { session };
