/*
 * Builds the pages and the configuration by joining strings, from nothing but the arguments and
 * the site table of AccountStore. Account and site texts pass through xmlEscape where they enter
 * the markup. Those that travel inside a URL or the flashvars are percent-encoded before that; the
 * order matters because the browser undoes the two in reverse. The entry page and the game page
 * share one style block and one table builder, whose links lead to the game page.
 */
#include "SandboxPages.h"

#include "Markup.h"
#include "SiteKey.h"

namespace sandbox {

namespace {

const char* kStyle = R"(<style>
body { font-family: sans-serif; background: #1d2330; color: #e8e4d8; margin: 0; }
header { padding: 10px 20px; background: #2c3547; }
main { display: flex; gap: 20px; padding: 20px; }
table { border-collapse: collapse; }
td, th { border-bottom: 1px solid #444c5e; padding: 4px 10px; text-align: left; }
a { color: #f2c462; }
#GameSwf { display: block; width: 1000px; height: 600px; background: #0d1018; border: 2px solid #5a6683; }
.placeholder { padding: 40px; color: #9aa5bd; }
</style>)";

// Percent-encoding keeps a name such as "a&b" in one parameter (account=a%26b). The result is not
// yet escaped for markup: an apostrophe passes through unchanged, so the caller still applies
// xmlEscape.
std::string gameLink(const Account& a)
{
    return "/game.jsp?account=" + urlComponent(a.user);
}

std::string accountTable(const AccountStore& accounts, bool playableOnly)
{
    std::string html = "<table><tr><th>Account</th><th>Site</th><th>Character</th><th>What it shows</th></tr>\n";
    for (const auto& a : accounts.accounts()) {
        // The flag picks one group rather than narrowing the list: true gives the playable
        // accounts, false only the others, so the entry page's two calls list each account once.
        if (a.playable != playableOnly) continue;
        html += "<tr><td><a href=\"" + xmlEscape(gameLink(a)) + "\">" + xmlEscape(a.user) + "</a></td><td>" +
                xmlEscape(a.site) + "</td><td>" + xmlEscape(a.nickName) + "</td><td>" + xmlEscape(a.note) +
                "</td></tr>\n";
    }
    return html + "</table>\n";
}

}  // namespace

std::string entryPageHtml(const AccountStore& accounts, bool autologin)
{
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Norrwisp sandbox game</title>";
    html += kStyle;
    html += "</head><body><header><h1>Norrwisp sandbox game</h1></header><main><div>\n";
    html += "<h2>Demo accounts</h2>\n" + accountTable(accounts, true);
    html += "<h2>Special accounts</h2>\n" + accountTable(accounts, false);
    // Only a note; the redirect itself happens in the server's handler for this page.
    if (autologin) html += "<p>Started with --autologin: each new visitor goes straight to a demo account.</p>";
    html += "</div></main></body></html>\n";
    return html;
}

std::string gamePageHtml(const AccountStore& accounts, const Account& account)
{
    // Each value is encoded on its own, so a password "a&b=c" becomes a%26b%3Dc and cannot split
    // the list. The separators stay plain here and are escaped with the whole text below.
    std::string flashvars = "user=" + urlComponent(account.user) + "&key=" + urlComponent(account.password) +
                            "&site=" + urlComponent(account.site);
    if (!account.p2.empty()) flashvars += "&p2=" + urlComponent(account.p2);
    if (!account.rid.empty()) flashvars += "&rid=" + urlComponent(account.rid);
    const std::string movie = "Loading.swf?v=2020";
    const Site* site = AccountStore::findSite(account.site);
    // A site id that is not in the table is shown as it is.
    const std::string siteName = site ? site->name : account.site;

    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + xmlEscape(siteName) +
                       "</title>";
    html += kStyle;
    // The page functions the game's loading movie calls, as the game's own page offers them.
    html += R"(<script>
var allowLeave = false;
function isSafeFlash(version) { return true; }
function IsDesktop() {
  setTimeout(function () { var o = document.getElementById("GameSwf"); if (o && o.SetIsDesktop) o.SetIsDesktop(); }, 0);
}
function SetTitleText(text) { document.title = text; }
function SetVerText(text) { var v = document.getElementById("version"); if (v) v.textContent = text; }
function setSelfAdapting() {}
function setAllowLeave() { allowLeave = true; }
function SyncDesktopTimer(seconds) {}
function WindowReturn() { window.location.href = "/entry.html"; }
</script>)";
    html += "</head><body><header><b>" + xmlEscape(siteName) + "</b> &middot; " + xmlEscape(account.user) +
            " &middot; version <span id=\"version\"></span></header><main><div>\n";
    // The movie address and its variables appear twice, as attributes here and as param elements
    // below; both come from the same strings, so they cannot differ.
    html += "<object id=\"GameSwf\" type=\"application/x-shockwave-flash\" width=\"1000\" height=\"600\" data=\"" +
            xmlEscape(movie) + "\" Movie=\"" + xmlEscape(movie) + "\" flashvars=\"" + xmlEscape(flashvars) + "\">\n";
    html += "<param name=\"Movie\" value=\"" + xmlEscape(movie) + "\">\n";
    html += "<param name=\"flashvars\" value=\"" + xmlEscape(flashvars) + "\">\n";
    // Lets the movie call the page functions defined in the script above.
    html += "<param name=\"allowScriptAccess\" value=\"always\">\n";
    html += "<param name=\"wmode\" value=\"opaque\">\n";
    // Content inside the object element is what the browser shows when it cannot play the movie.
    html += "<div class=\"placeholder\">The game would be here: its loading movie Loading.swf plays in this "
            "Flash object (GameSwf) for " + xmlEscape(account.user) + ".</div>\n</object>\n";
    html += "</div><div><h3>Demo accounts</h3>\n" + accountTable(accounts, true) + "<p><a href=\"/entry.html\">"
            "All accounts</a></p></div></main></body></html>\n";
    return html;
}

std::string notFoundHtml(const std::string& what)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Not found</title></head><body><p>" +
           xmlEscape(what) + " not found. <a href=\"/entry.html\">Accounts</a></p></body></html>\n";
}

std::string configXml(const ConfigPaths& paths, const std::map<std::string, const SiteKey*>& keys,
                      const std::map<std::string, std::string>& resources)
{
    // Escapes the value but not the name, so names must be plain literals, as below.
    auto item = [](const char* name, const std::string& value) {
        return std::string("  <") + name + " value=\"" + xmlEscape(value) + "\" />\n";
    };
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<config>\n";
    xml += item("VERSION", paths.version);
    xml += item("REQUEST_PATH", paths.requestPath);
    xml += item("ResourcePath", paths.resourcePath);
    xml += item("Backup_ResourcePath", paths.resourcePath);
    xml += item("LANGUAGE", "zh_CN");
    xml += "  <SocktPath value=\"\" SocketPort=\"\" />\n";
    for (const auto& [name, md5] : resources) {
        // The first eight hex digits of the MD5 serve as the version, so a resource whose bytes
        // change gets, in practice, a new one.
        xml += "  <update path=\"" + xmlEscape(name) + "\" version=\"" + xmlEscape(md5.substr(0, 8)) + "\" />\n";
    }
    for (const auto& site : AccountStore::sites()) {
        const auto key = keys.find(site.id);
        // A site without a key gets no NODE; the login service refuses such a site as well.
        if (key == keys.end() || !key->second) continue;
        xml += "  <NODE site=\"" + xmlEscape(site.id) + "\">\n";
        xml += "  " + item("CLIENT_LOGIN_NAME", site.name);
        xml += "  " + item("SITE", paths.entryPage);
        // Base64 has no character that XML needs escaped.
        xml += "    <RSAKey>\n      <PublicKeyModulus>" + key->second->modulusBase64() +
               "</PublicKeyModulus>\n      <publicExponent>" + key->second->exponentBase64() +
               "</publicExponent>\n    </RSAKey>\n  </NODE>\n";
    }
    return xml + "</config>\n";
}

}  // namespace sandbox
