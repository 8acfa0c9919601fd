// Repeating timers built from one-shot timeouts, so that stopping from inside the callback is final in
// every timer implementation the movie meets.

// Calls fn every `ms` until the returned handle's stop() is called.
function repeatEvery(ms, fn) {
  const handle = { id: null, stopped: false, stop() {
    this.stopped = true;
    if (this.id !== null) clearTimeout(this.id);
    this.id = null;
  } };
  const schedule = () => {
    handle.id = setTimeout(() => {
      handle.id = null;
      if (handle.stopped) return;
      try {
        fn(handle);
      } finally {
        if (!handle.stopped) schedule();
      }
    }, ms);
  };
  schedule();
  return handle;
}

module.exports = { repeatEvery };
