// The dashboard page's start: the first look through the API, then the event stream and the charts.
import { createApi, Unauthorized } from './api.js';
import { Dashboard } from './dashboard.js';
import { HistoryCharts } from './historyCharts.js';
import { openLiveStream } from './liveStream.js';
import { runAction } from './actionButton.js';

const BACKGROUND_MS = 60 * 1000;

async function start() {
  const api = createApi();
  const dashboard = new Dashboard(document, api);
  let first = null;
  try {
    // Also the login check: EventSource cannot tell a 401 from a dropped connection.
    first = await api.positions();
    dashboard.applyState(first);
    for (const alert of (await api.alerts()).alerts ?? []) {
      dashboard.alerts.add(alert);
    }
  } catch (error) {
    if (error instanceof Unauthorized) {
      return;
    }
    dashboard.setConnected(false);
  }

  const charts = new HistoryCharts(document, document.getElementById('charts'), api);
  dashboard.onPositions((positions) => charts.setNames(positions));
  charts.setNames(first?.positions ?? []);

  const stream = openLiveStream(
    '/api/v1/events',
    {
      state: (data) => dashboard.applyState(data.positions, data.schedules),
      log: (line) => dashboard.addLog(line),
      alert: (alert) => dashboard.alerts.add(alert),
      connected: (connected) => dashboard.setConnected(connected),
    },
    async () => {
      try {
        await api.positions();
        return 200;
      } catch (error) {
        return error instanceof Unauthorized ? 401 : 0;
      }
    },
  );
  setInterval(() => dashboard.tick(), 1000);

  // A tab left in the background for a minute closes its stream, so that a forgotten phone costs the
  // program nothing; coming back opens it again.
  let pausing = 0;
  document.addEventListener('visibilitychange', () => {
    clearTimeout(pausing);
    if (document.hidden) {
      pausing = setTimeout(() => stream.pause(), BACKGROUND_MS);
    } else {
      stream.resume();
    }
  });

  const notify = document.getElementById('notify-test');
  const notifyResult = document.getElementById('notify-result');
  notify.addEventListener('click', () => runAction(notify, notifyResult, () => api.notifyTest()));
}

start();
