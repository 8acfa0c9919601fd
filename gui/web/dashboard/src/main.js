// The dashboard page's start: the first look through the API, then the event stream and the charts.
import { createApi, Unauthorized } from './api.js';
import { Dashboard } from './dashboard.js';
import { HistoryCharts } from './historyCharts.js';
import { openLiveStream } from './liveStream.js';
import { runAction } from './actionButton.js';

async function start() {
  const api = createApi();
  const dashboard = new Dashboard(document, api);
  try {
    // Also the login check: EventSource cannot tell a 401 from a dropped connection.
    dashboard.applyState(await api.positions());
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

  openLiveStream(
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

  const notify = document.getElementById('notify-test');
  const notifyResult = document.getElementById('notify-result');
  notify.addEventListener('click', () => runAction(notify, notifyResult, () => api.notifyTest()));
}

start();
