// Character creation for an account without a character, as the registration module runs it: the figure
// choice of a new account ("createrole"), or the partner activation of an account that came from a
// partner site with its identifier "rid" ("activaterole"). Both ask the game's web service with the
// account's name and password. Once the character exists the game page loads again; the next login finds
// the character in the character list and starts the game.
const FIGURES = [
  { id: 1, name: "剑士" },
  { id: 2, name: "弓手" },
  { id: 3, name: "法师" },
  { id: 4, name: "牧师" },
];

// The web service of the site that serves this module.
const SERVICE_PATH = "/service/";

// The web service request that makes `account`'s character: {url, data} for a POST.
function roleRequest(account, figureId) {
  const a = account || {};
  const common = { username: a.user || "", password: a.password || "", site: a.site || "" };
  if (a.rid) return { url: `${SERVICE_PATH}activaterole`, data: { ...common, rid: a.rid } };
  return { url: `${SERVICE_PATH}createrole`, data: { ...common, figure: String(figureId) } };
}

// The web service's answer: { ok, message }.
function readAnswer(text) {
  const attr = (name) => {
    const m = new RegExp(`\\s${name}="([^"]*)"`).exec(text || "");
    return m ? m[1] : null;
  };
  return { ok: attr("value") === "true", message: attr("message") || "no answer" };
}

module.exports = { FIGURES, roleRequest, readAnswer };
