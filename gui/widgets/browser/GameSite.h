// The game's site of one position: the origin whose documents may have their game object swapped, and
// the binding of the game parameters (the account password among them) to the origin they came from.
//
// The first game object swapped pins the origin ("scheme://host[:port]") of its document for the life of
// the position's browser; game objects in documents of any other origin are never swapped. The game
// parameters taken from a page address (game.jsp?...) belong to the origin of that address, and are
// carried into a swap in that origin only: a page of another origin that the position was led to (a new
// window loaded in place, a link) never receives them. Every swap starts from the page's parameters,
// never from what an earlier swap added to them, so a reload swaps exactly as the first load did.
//
// Threads: GUI thread only (the position's browser); no locks.
#pragma once

#include <QString>
#include <QUrl>

namespace norr::gui {

class GameSite {
public:
    // The origin of an address as location.origin writes it: scheme "://" host, then ":" and the port
    // unless it is the scheme's default; "null" for an address that is not http or https.
    static QString originOf(const QUrl& url);

    // A page address the browser committed: game parameters in it replace the ones carried, bound to
    // its origin.
    void pageAddress(const QUrl& url);
    // Whether a game object in a document of `origin` (as the runtime reported it) may be swapped.
    bool admits(const QString& origin) const;
    // The page's game parameters to carry into a swap in `origin`: none for another origin than theirs.
    QString flashvarsFor(const QString& origin) const;
    // A swap in `origin` took place with the resulting parameters; the first one pins the origin.
    void swapped(const QString& origin, const QString& extraFlashvars);

    // The pinned origin; empty before the first swap.
    const QString& origin() const { return m_origin; }
    // The parameters of the last swap (the page's and the object's).
    const QString& extraFlashvars() const { return m_flashvars; }

private:
    QString m_origin;
    QString m_flashvars;
    QString m_pageFlashvars;        // the game parameters of the last game page address
    QString m_pageFlashvarsOrigin;  // where m_pageFlashvars came from
};

}  // namespace norr::gui
