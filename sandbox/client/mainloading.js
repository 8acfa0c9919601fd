// The main loading module ("mainloading.png"): reports loading progress to its listeners.
class MainLoading {
  constructor(lib) {
    this.lib = lib;
    this.progress = 0;
  }
  // Calls onProgress(percent) in steps and resolves when loading is done.
  start(onProgress = () => {}) {
    return new Promise((resolve) => {
      const step = () => {
        this.progress = Math.min(100, this.progress + 25);
        onProgress(this.progress);
        if (this.progress >= 100) resolve();
        else setTimeout(step, 100);
      };
      setTimeout(step, 100);
    });
  }
}

function install(lib) {
  lib.define("mainloading.MainLoading", MainLoading);
}

module.exports = { install, MainLoading };
