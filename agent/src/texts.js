// The texts the movie shows or sends, in the game's own words.

// What the player sees for each refusal of the login service; any other message is shown as it is.
const LOGIN_ERROR_TEXTS = {
  "Parameter P Data Error": "服务器繁忙",
  "Parameter Site Data Error": "Site参数错误",
  "Login Invalidation": "登陆失败",
  "Data Update Error": "服务器繁忙",
  "User IS Forbid": "当前用户已禁号",
  "Login Failed": "服务器繁忙",
  "Login Succeed No Visualize": "服务器繁忙",
  "Login Max": "服务器人数已达上限",
  "Login Enter Is Close": "登陆入口已关闭",
  "Login Succeed": "登陆成功",
  "Client Exception": "检测到客户端异常,请2分钟后再进行登陆",
  "Client Plug Exception": "您帐号处于反外挂检测状态,请30分钟后再进行登陆",
  "Ip Is Forbid ": "当前IP已被禁止",
  "Check Code Failed 2": "您帐号处于反外挂检测状态，请5分钟后登录，若再次验证失败将进行15分钟检测",
  "Check Code Failed 3": "您帐号处于反外挂检测状态，请15分钟后登录，若再次验证失败将进行30分钟检测",
  "Check Code Failed 4": "您帐号处于反外挂检测状态，请30分钟后登录",
};

const RETURN_SUFFIX = "，3秒后返回登录页面";

function loginErrorText(message) {
  return (Object.prototype.hasOwnProperty.call(LOGIN_ERROR_TEXTS, message) ? LOGIN_ERROR_TEXTS[message] : message) +
    RETURN_SUFFIX;
}

function queueText(position, minutes) {
  return `您当前所处列队位置：${position}，预计等待时间：${minutes}分钟以内`;
}

// How long a queued login waits before it asks again, by its place in the queue.
function queueRetryMs(position) {
  if (position > 300) return 30000;
  if (position > 200) return 20000;
  if (position > 100) return 10000;
  return 5000;
}

module.exports = {
  LOGIN_ERROR_TEXTS,
  RETURN_SUFFIX,
  loginErrorText,
  queueText,
  queueRetryMs,
  CONFIG_FAIL: "Load config file fail! Please try again later!",
  SELECT_LIST_FAIL: "Load selectList fail! Please try again later!",
  NO_SITE: "找不到站点：",
  NO_RESOURCE: "找不到游戏资源",
  CORE_RETRY_LOG: "解析核心库异常，重新请求2.png",
};
