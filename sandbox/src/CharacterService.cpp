/*
 * Decides whether an account without a character may get one, and remembers the ones made.
 * createXml wraps create, which checks login data, partner status and figure in turn and enters
 * the user in m_created only when all of them hold. hasCharacter combines that set with the
 * account's own `active` field.
 */
#include "CharacterService.h"

#include "Markup.h"
#include "SecretCompare.h"

namespace sandbox {

namespace {

RoleAnswer refused(std::string message)
{
    RoleAnswer a;
    a.message = std::move(message);
    return a;
}

}  // namespace

CharacterService::CharacterService(const AccountStore& accounts) : m_accounts(accounts) {}

bool CharacterService::hasCharacter(const Account& account) const
{
    if (account.active) return true;
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_created.count(account.user) > 0;
}

RoleAnswer CharacterService::create(const RoleRequest& request)
{
    const Account* account = m_accounts.find(request.user);
    // Compared for an unknown user as well, against an empty password; the test for a null account
    // then refuses it. A wrong name, password or site all get the same message.
    const bool passwordOk = sameSecret(account ? account->password : std::string(), request.password);
    if (!account || !passwordOk || account->site != request.site) return refused("Login Invalidation");
    // A partner account is activated, never registered, and a registered account is never activated.
    const bool fromPartner = !account->rid.empty();
    if (request.partner != fromPartner || (fromPartner && !sameSecret(account->rid, request.rid)))
        return refused("Partner Error");
    // The partner way carries no figure, so the range 1 to 4 applies to createrole alone.
    if (!request.partner && (request.figure < 1 || request.figure > kFigureCount)) return refused("Figure Error");
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Testing and inserting are one step under the lock: of two simultaneous requests for the
        // same user, the second gets false from insert and is refused.
        if (account->active || !m_created.insert(account->user).second) return refused("Role Exists");
    }
    RoleAnswer ok;
    ok.value = true;
    ok.message = "Create Succeed";
    ok.userId = account->userId;
    ok.nickName = account->nickName;
    return ok;
}

std::string CharacterService::createXml(const RoleRequest& request)
{
    const RoleAnswer a = create(request);
    std::string xml = "<Result value=\"" + std::string(a.value ? "true" : "false") + "\" message=\"" +
                      xmlEscape(a.message) + "\" userId=\"" + std::to_string(a.userId) + "\"";
    // Added on success only; a refusal carries user id 0 and no name.
    if (a.value) xml += " NickName=\"" + xmlEscape(a.nickName) + "\"";
    return xml + " />";
}

}  // namespace sandbox
