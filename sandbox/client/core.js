// The core library ("2.png"): defines every class of the game client under its class path.
const { session } = require("./classes/Session");
const { classes } = require("./classes/managers");
const { CLASS_PATHS, ROLE_OF } = require("./classes/classPaths");
const { Yishi, StartupResourceLoaderII } = require("./classes/Yishi");

function install(lib) {
  session.lib = lib;
  for (const [name, path] of Object.entries(CLASS_PATHS)) {
    const value = classes[ROLE_OF[name] || name];
    if (!value) throw new Error(`no class for ${name}`);
    lib.define(path, value);
  }
  lib.define("yishi.lunch.Yishi", Yishi);
  lib.define("yishi.lunch.StartupResourceLoaderII", StartupResourceLoaderII);
}

module.exports = { install };
