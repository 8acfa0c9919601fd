// The program's answers in the page's words. The API answers as the line commands do ("reloaded 1",
// "no position 3", "control needs a token: …"), in English, for scripts; the page shows Chinese, and an
// answer it does not know by its HTTP status.

const RESULTS = [
  [/^reloaded (\d+)$/, (n) => `已重新载入位置${n}`],
  [/^opened (\d+)$/, (n) => `已打开位置${n}`],
  [/^closed (\d+)$/, (n) => `已关闭位置${n}`],
  [/^autoplay (\d+) on$/, (n) => `位置${n}已开始挂机`],
  [/^autoplay (\d+) off$/, (n) => `位置${n}已停止挂机`],
  [/^notify-test sent (\d+)$/, (n) => `测试通知已发往 ${n} 个渠道`],
];

const ERRORS = [
  [/^no position (\d+)/, (n) => `位置${n}没有打开`],
  [/^no position/, () => '没有这个位置'],
  [/^not linked (\d+)$/, (n) => `位置${n}尚未连上`],
  [/^position (\d+) is open$/, (n) => `位置${n}已经打开`],
  [/^position (\d+) is closed$/, (n) => `位置${n}没有打开`],
  [/^notify-test no channels$/, () => '没有设置推送渠道'],
  [/^control needs a token/, () => '没有设置令牌，不能远程操作'],
  [/^cross-origin request refused$/, () => '拒绝了来自其他网站的请求'],
  [/^the program did not answer in time$/, () => '程序没有及时回答'],
];

const STATUSES = {
  400: '请求有误',
  401: '需要重新登录',
  403: '不允许这个操作',
  404: '找不到',
  409: '现在不能这样做',
  429: '尝试太多，请稍后再试',
  503: '程序暂时无法回答',
};

function matched(table, text) {
  for (const [pattern, words] of table) {
    const found = pattern.exec(text);
    if (found) return words(...found.slice(1));
  }
  return null;
}

// A control's result when it succeeded.
export function resultText(result) {
  return matched(RESULTS, String(result ?? '')) ?? '完成';
}

// A failed control's or read's words: the server's error text, its HTTP status (0: no answer at all).
export function errorText(error, status) {
  const known = matched(ERRORS, String(error ?? ''));
  if (known) return known;
  if (status === 0) return '无法连接程序';
  return STATUSES[status] ?? `操作失败（${status}）`;
}
