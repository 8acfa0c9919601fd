/*
 * Builds the strings that put the program's movie in place of the game's and later call into it.
 * swapMovieAddresses works on the page's attributes and returns the grown game parameters with the
 * new addresses, so the caller has to carry them on to a later swap. For calls,
 * gameObjectExpression gives the target and movieCallScript joins it with the quoted text. Nothing
 * is kept between calls except constant patterns and names.
 */
#include "browser/MovieSwap.h"

#include <QRegularExpression>
#include <QStringList>

namespace norr::gui {
namespace {

const QString kLoaderName = QStringLiteral("Loading.swf");
const QString kGamePage = QStringLiteral("game.jsp?");
// The port a movie told nothing connects to.
constexpr quint16 kDefaultMovieLinkPort = 10000;

// Appends the game parameters: "&" when the address has a "?" after its first character, else "?".
QString withParameters(QString address, const QString& extraFlashvars) {
    if (!extraFlashvars.isEmpty()) {
        address += (address.indexOf(QLatin1Char('?')) >= 1 ? QStringLiteral("&") : QStringLiteral("?")) + extraFlashvars;
    }
    return address;
}

}  // namespace

QString movieFileName(int position) { return QStringLiteral("norrrbt%1.jpg").arg(position); }

bool isMovieFileName(const QString& name) {
    // movieFileName formats any number, but only 1 to 5 match here, so a position beyond 5 also
    // needs this pattern widened.
    static const QRegularExpression pattern(QStringLiteral("^norrrbt[1-5]\\.jpg$"));
    return pattern.match(name).hasMatch();
}

QString fileNameOfAddress(const QString& address) {
    QString path = address;
    const qsizetype end = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (end >= 0) {
        path.truncate(end);
    }
    // The query is cut off first so that a slash inside it isn't taken for the last separator:
    // "a/b.jpg?u=x/y" gives "b.jpg". With no separator both searches give -1, and mid(0) keeps the
    // whole text.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

QString captureGameParameters(const QString& location, const QString& extraFlashvars) {
    const qsizetype at = location.indexOf(kGamePage);
    if (at < 1) {
        return extraFlashvars;
    }
    return location.mid(at).remove(kGamePage);
}

MovieSwapResult swapMovieAddresses(const GameObjectAttributes& object, const QString& moviePath,
                                   const QString& extraFlashvars, int position, quint16 linkPort,
                                   const QString& linkSecret) {
    // Last in the address, so that they win over a "linkPort" or "linkSecret" among the game parameters.
    QString linkParameters =
        linkPort == kDefaultMovieLinkPort ? QString() : QStringLiteral("&linkPort=") + QString::number(linkPort);
    if (!linkSecret.isEmpty()) {
        linkParameters += QStringLiteral("&linkSecret=") + linkSecret;
    }
    MovieSwapResult result;
    result.extraFlashvars = extraFlashvars;
    if (object.movie) {
        // The "&" goes in even without flashvars, so the parameters are never empty here and the
        // movie address always has its "?" before "&readyId=" follows. With "a=1", flashvars "b=2"
        // and position 3, "Loading.swf" becomes moviePath + "?a=1&b=2&readyId=3".
        result.extraFlashvars += QStringLiteral("&") + object.flashvars.value_or(QString());
        QString movie = *object.movie;
        movie = withParameters(movie.replace(kLoaderName, moviePath), result.extraFlashvars);
        result.movie = movie + QStringLiteral("&readyId=") + QString::number(position) + linkParameters;
    }
    if (object.data) {
        QString data = *object.data;
        data = withParameters(data.replace(kLoaderName, moviePath), result.extraFlashvars);
        // Without a "Movie" the parameters may be empty and the address may have no "?" yet, so
        // the leading "&" is dropped and withParameters picks the separator.
        result.data = linkParameters.isEmpty() ? data : withParameters(data, linkParameters.mid(1));
    }
    return result;
}

QString quoteScriptString(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '"': out += QStringLiteral("\\\""); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        // Older JavaScript engines treat U+2028 and U+2029 as line ends, which would break the
        // literal.
        case 0x2028: out += QStringLiteral("\\u2028"); break;
        case 0x2029: out += QStringLiteral("\\u2029"); break;
        default:
            if (c.unicode() < 0x20) {
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            } else {
                out += c;
            }
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString gameObjectExpression(const QString& framePath) {
    QString expression;
    for (const QString& index : framePath.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        // toInt turns anything that isn't a number into 0, so only digits from framePath reach the
        // script.
        expression += QStringLiteral("frames[%1].").arg(index.toInt());
    }
    return expression + QStringLiteral("GameSwf");
}

QString movieCallScript(const QString& target, const QString& text) {
    // Only the text is quoted; target runs as code, so it must come from gameObjectExpression.
    return target + QStringLiteral(".CallMethod(") + quoteScriptString(text) + QStringLiteral(");");
}

QString movieCallText(const QString& text) {
    QString out = text;
    return out.remove(QLatin1Char('\n'));
}

QString hideSecrets(const QString& text) {
    // The first group keeps longer names intact: "&key=abc&x=1" becomes "&key=***&x=1", while
    // "monkey=1" stays.
    static const QRegularExpression key(QStringLiteral("(^|[^A-Za-z0-9_])(key|linkSecret)=[^&\"'\\s]*"));
    QString out = text;
    return out.replace(key, QStringLiteral("\\1\\2=***"));
}

}  // namespace norr::gui
