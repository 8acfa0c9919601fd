// The program's event stream (state once a second, log lines, alerts). The browser's EventSource
// reconnects by itself after a dropped connection; it gives up only on an answer that is not a stream
// (a 401 once the session ended, a 503), and then one plain request says whether to log in again
// before the stream starts anew. While it is open nothing else asks the server anything.

export const RETRY_MS = 5000;

// handlers: {state(data), log(line), alert(alert), connected(bool)}; check(): a promise of the API's
// HTTP status (401: the reader is on the way to the login page, so the stream stays shut).
// Answers {pause(), resume()}: a page long in the background lets the program rest; on its return the
// stream's first state and last log lines bring the page up to date.
export function openLiveStream(url, handlers, check, EventSourceType = EventSource) {
  let source = null;
  let timer = 0;
  let checking = false;
  let generation = 0;  // moved on by pause(), so that a check answering after it starts nothing
  function connect() {
    timer = 0;
    source = new EventSourceType(url);
    source.addEventListener('open', () => handlers.connected(true));
    source.addEventListener('state', (event) => {
      handlers.connected(true);
      handlers.state(JSON.parse(event.data));
    });
    source.addEventListener('log', (event) => handlers.log(JSON.parse(event.data)));
    source.addEventListener('alert', (event) => handlers.alert(JSON.parse(event.data)));
    source.addEventListener('error', () => {
      handlers.connected(false);
      if (source.readyState !== EventSourceType.CLOSED) {
        return;
      }
      source.close();
      source = null;
      // Asked at once, so that an ended session goes to the login page without a wait; the stream
      // itself starts again only after a pause, for a server that is restarting or busy.
      const mine = generation;
      checking = true;
      Promise.resolve()
        .then(check)
        .catch(() => 0)  // the server is away: try the stream again all the same
        .then((status) => {
          if (mine !== generation) {
            return;
          }
          checking = false;
          if (status !== 401) {
            timer = setTimeout(connect, RETRY_MS);
          }
        });
    });
  }
  connect();
  return {
    pause() {
      generation += 1;
      checking = false;
      clearTimeout(timer);
      timer = 0;
      source?.close();
      source = null;
    },
    resume() {
      if (!source && !timer && !checking) {
        connect();
      }
    },
  };
}
