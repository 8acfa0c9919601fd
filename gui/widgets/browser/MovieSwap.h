// The rules by which a position points the game's Flash object at the program's movie: the movie file's
// name, the game parameters taken from the game page's address, the rewritten "Movie"/"Src" and "data"
// addresses, the script that calls the movie's "CallMethod", and the masking of secrets in traces.
//
// Threads: any thread; pure functions.
#pragma once

#include <QString>
#include <optional>

namespace norr::gui {

// "norrrbt" + the position number + ".jpg".
QString movieFileName(int position);
// True for the names of the program's movie files, norrrbt1.jpg .. norrrbt5.jpg.
bool isMovieFileName(const QString& name);
// The file name that an address names: the last path segment before any "?" or "#" ("/" or "\" separated).
QString fileNameOfAddress(const QString& address);

// The game parameters of a location: the text from the first "game.jsp?" on, with every "game.jsp?"
// removed, when that text does not start the location; otherwise `extraFlashvars` unchanged.
QString captureGameParameters(const QString& location, const QString& extraFlashvars);

// The game object's attributes as the page has them; nullopt when the attribute is absent.
struct GameObjectAttributes {
    std::optional<QString> movie;
    std::optional<QString> flashvars;
    std::optional<QString> data;
};

struct MovieSwapResult {
    std::optional<QString> movie;  // the new "Movie" and "Src" value, when the object has a "Movie"
    std::optional<QString> data;   // the new "data" value, when the object has a "data"
    QString extraFlashvars;        // the position's extraFlashvars after the swap
};

// Replaces "Loading.swf" by `moviePath` in the object's addresses and appends the game parameters, the
// object's flashvars and (to "Movie" only) "&readyId=" + position. A link port other than 10000 is told
// to the movie by "&linkPort=" + port at the end of both addresses; with 10000 they stay as they were.
// A link secret is told by "&linkSecret=" + secret after that, in both addresses; none, nothing.
MovieSwapResult swapMovieAddresses(const GameObjectAttributes& object, const QString& moviePath,
                                   const QString& extraFlashvars, int position, quint16 linkPort = 10000,
                                   const QString& linkSecret = QString());

// `text` as a JavaScript string literal in double quotes: backslashes, quotes, line breaks and other
// control characters escaped, so the script passes exactly `text` on.
QString quoteScriptString(const QString& text);
// The page-world expression for the game object of a frame: "GameSwf" in the top document,
// "frames[0].frames[1].GameSwf" for the second frame inside the first one.
QString gameObjectExpression(const QString& framePath);
// target + ".CallMethod(" + the quoted text + ");"
QString movieCallScript(const QString& target, const QString& text);
// The text a movie call hands the movie: `text` with its line feeds removed, nothing else changed.
QString movieCallText(const QString& text);

// `text` with the value of every "key=" parameter (the account password) and "linkSecret=" parameter
// replaced by "***".
QString hideSecrets(const QString& text);

}  // namespace norr::gui
