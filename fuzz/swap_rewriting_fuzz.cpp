// The swap of the game object for the program's movie with any attribute text: the "Movie"/"Src" and
// "data" addresses rewritten by swapMovieAddresses, the game parameters taken from a location, and the
// masking of the account password in traces.
//
// Input: a flags byte (bit 0: the object has "Movie", bit 1: "flashvars", bit 2: "data", bit 3: a link
// port other than 10000, taken from the next two bytes), a position byte, two port bytes, then UTF-8
// fields separated by line feeds: movie, flashvars, data, the game page's location, the password.
// Properties:
//   - the program's movie address stands where "Loading.swf" stood: the rewritten address part holds
//     no "Loading.swf", and an object whose file was "Loading.swf" now names norrrbtN.jpg;
//   - "Movie" ends with "&readyId=" + the position (then "&linkPort=" + the port when it is not 10000),
//     "data" gets no readyId but the same port; extraFlashvars grows by "&" + flashvars exactly when
//     the object has a "Movie";
//   - the password given as "key=" at the end of the flashvars is masked in the traced address, in its
//     own field ("&key=***" right before "&readyId="), whatever the other fields hold; tracing a traced
//     address changes nothing.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "browser/MovieSwap.h"

namespace {

using namespace norr::gui;

void require(bool condition) {
    if (!condition) std::abort();
}

const QString kLoader = QStringLiteral("Loading.swf");

// The address part of a rewritten value: its first `length` characters, the original with each
// "Loading.swf" replaced (what follows is the appended parameters).
QString replacedPart(const QString& original, const QString& moviePath) {
    QString part = original;
    return part.replace(kLoader, moviePath);
}

// A password as the game page hands it: letters and digits only.
QString passwordOf(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c.isLetterOrNumber() && c.unicode() < 0x80) out += c;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::uint8_t flags = data[0];
    const int position = 1 + data[1] % 5;
    const quint16 linkPort =
        (flags & 8) ? static_cast<quint16>(1 + ((data[2] | (data[3] << 8)) % 65535)) : quint16(10000);
    const QStringList fields =
        QString::fromUtf8(reinterpret_cast<const char*>(data) + 4, static_cast<qsizetype>(size - 4)).split(QLatin1Char('\n'));
    const auto field = [&](int i) { return i < fields.size() ? fields[i] : QString(); };

    // The movie file's path as the program makes it: an absolute path ending in norrrbtN.jpg.
    const QString path = QStringLiteral("/home/user/norrwisp/") + movieFileName(position);
    require(isMovieFileName(movieFileName(position)));

    const QString location = field(3);
    const QString extraFlashvars = captureGameParameters(location, QStringLiteral("sid=1"));

    const QString password = passwordOf(field(4));
    GameObjectAttributes object;
    if (flags & 1) object.movie = field(0);
    if (flags & 2) object.flashvars = field(1) + (password.isEmpty() ? QString() : QStringLiteral("&key=") + password);
    if (flags & 4) object.data = field(2);

    const MovieSwapResult result = swapMovieAddresses(object, path, extraFlashvars, position, linkPort);
    const QString portTail = linkPort == 10000 ? QString() : QStringLiteral("linkPort=") + QString::number(linkPort);

    require(result.movie.has_value() == object.movie.has_value());
    require(result.data.has_value() == object.data.has_value());
    require(result.extraFlashvars ==
            (object.movie ? extraFlashvars + QStringLiteral("&") + object.flashvars.value_or(QString()) : extraFlashvars));

    if (object.movie) {
        const QString part = replacedPart(*object.movie, path);
        require(result.movie->startsWith(part));
        require(!part.contains(kLoader));
        const QString readyTail = QStringLiteral("&readyId=") + QString::number(position);
        require(result.movie->endsWith(readyTail + (portTail.isEmpty() ? QString() : QStringLiteral("&") + portTail)));
        if (fileNameOfAddress(*object.movie) == kLoader) require(fileNameOfAddress(*result.movie) == movieFileName(position));
        const QString traced = hideSecrets(*result.movie);
        if (object.flashvars && !password.isEmpty()) {
            // The password's own field, the last of the flashvars: "&key=" + password right before the
            // appended parameters, and masked there in the trace, whatever the other fields hold.
            const QString appended = readyTail + (portTail.isEmpty() ? QString() : QStringLiteral("&") + portTail);
            require(result.movie->endsWith(QStringLiteral("&key=") + password + appended));
            require(traced.endsWith(QStringLiteral("&key=***") + appended));
        }
        require(hideSecrets(traced) == traced);
    }
    if (object.data) {
        const QString part = replacedPart(*object.data, path);
        require(result.data->startsWith(part));
        require(!part.contains(kLoader));
        if (!portTail.isEmpty()) require(result.data->endsWith(portTail));
        if (fileNameOfAddress(*object.data) == kLoader) require(fileNameOfAddress(*result.data) == movieFileName(position));
    }
    return 0;
}
