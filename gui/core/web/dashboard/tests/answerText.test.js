// The API's English answers (the line commands' words) as the page shows them: in Chinese, and by
// their HTTP status when the text is not one the page knows, so no English reaches the reader.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { errorText, resultText } from '../src/answerText.js';
import { createApi } from '../src/api.js';

test('every result and error of the controls has Chinese words', () => {
  const results = [
    ['reloaded 1', '已重新载入位置1'],
    ['opened 2', '已打开位置2'],
    ['closed 3', '已关闭位置3'],
    ['autoplay 4 on', '位置4已开始挂机'],
    ['autoplay 5 off', '位置5已停止挂机'],
    ['notify-test sent 2', '测试通知已发往 2 个渠道'],
    ['something new', '完成'],
  ];
  for (const [result, words] of results) assert.equal(resultText(result), words, result);
  const errors = [
    ['no position 3', 404, '位置3没有打开'],
    ['not linked 1', 409, '位置1尚未连上'],
    ['notify-test no channels', 409, '没有设置推送渠道'],
    ['control needs a token: set token in [web] of norrwisp.ini', 403, '没有设置令牌，不能远程操作'],
    ['cross-origin request refused', 403, '拒绝了来自其他网站的请求'],
    ['the program did not answer in time', 503, '程序没有及时回答'],
    ['too many attempts', 429, '尝试太多，请稍后再试'],
    ['an error the page does not know', 403, '不允许这个操作'],
    [undefined, 502, '操作失败（502）'],
    ['', 0, '无法连接程序'],
  ];
  for (const [error, status, words] of errors) assert.equal(errorText(error, status), words, `${error} ${status}`);
  for (const [, , words] of errors) assert.doesNotMatch(words, /[A-Za-z]{3,}/);
});

test('a read that fails says why in Chinese', async () => {
  const answers = { '/api/v1/positions/1/history?hours=24': [500, { ok: false, error: 'internal error' }] };
  const fetchFn = async (path) => {
    if (!answers[path]) throw new TypeError('Failed to fetch');
    const [status, body] = answers[path];
    return { status, ok: false, json: async () => body };
  };
  const api = createApi({ fetchFn, toLogin: () => {} });
  await assert.rejects(api.history(1, 24), { message: '操作失败（500）' });
  await assert.rejects(api.alerts(), { message: '无法连接程序' });
  assert.deepEqual(await api.notifyTest(), { ok: false, text: '无法连接程序' });
});
